// "Color Space Convertor": turns decoded frames of any pixel format into display-ready RGB
// pictures at the size the downstream renderer will draw them (inside its window, in the
// picture's own shape), on the decoder's thread, with the decoder's brightness and flips applied.
// It passes the decoded frame along so the renderer can still give the picture at its native
// size. Pictures the renderer would only drop are not converted at all.
#pragma once

#include "avptr.h"
#include "filter.h"
#include "interfaces.h"

#include <QSize>
#include <optional>

// How late a picture reaches the renderer: `lateness` past the end of its display interval
// (negative while it is still in time), with the clock at `clock`.
struct SampleTiming {
  MediaTime lateness{0};
  MediaTime clock{0};
};

// What a video renderer tells the converter upstream; decode thread.
class IVideoSink {
 public:
  virtual ~IVideoSink() = default;
  // The size the renderer draws a picture of this native size and sample aspect ratio at; empty
  // when it has nowhere to draw.
  virtual QSize PictureSize(QSize native, AVRational sampleAspect) const = 0;
  // Before conversion: takes `sample` (and counts it dropped) when it comes too late to be worth
  // showing. `timing` is set while pictures are timed (running, throttled, not the first
  // picture of a seek).
  virtual bool TakeIfLate(MediaSample& sample, std::optional<SampleTiming>* timing) = 0;
};

// One scaler for one kind of frame and one output size, made again only when either changes.
// The deprecated full-range "yuvj" formats are taken as the plain formats tagged full range:
// libswscale rewrites them so itself, so a cache keyed on the frame's own format would never
// match and would build a new scaler, with a warning on stderr, for every frame.
class FrameScaler {
 public:
  // Converts `frame` into `image` (Format_RGB32, of the output size); false when it cannot.
  bool Scale(const AVFrame& frame, QImage& image);
  // Whether the frame's luma spans the full 0..255 range rather than 16..235.
  static bool IsFullRange(const AVFrame& frame);

 private:
  struct Key {
    int width = 0, height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    bool fullRange = false;
    int colorspace = 0;
    QSize out;
    friend bool operator==(const Key&, const Key&) = default;
  };
  Key key_;
  SwsContextUPtr sws_;
};

class ColorConverter : public Filter {
 public:
  ColorConverter();
  ~ColorConverter() override;

  int32_t CheckInputType(const Pin& input, const MediaType& type) override;
  int32_t CompleteConnect(Pin& pin) override;
  void BreakConnect(Pin& pin) override;
  void Receive(Pin& input, MediaSample&& sample) override;
  void Flush(Pin& input, int serial, MediaTime segmentStart) override;

  // The display conversion, also used by the renderer for the native-size picture: `frame` at
  // `size`, then `adjust` applied. Null when the size is empty or the format unknown.
  static QImage ToImage(const AVFrame& frame, QSize size, const PictureAdjust& adjust, FrameScaler& scaler);
  // Brightness (in the luma's 8-bit code values) and flips on a converted picture.
  static void Apply(const PictureAdjust& adjust, bool fullRange, QImage& image);

 private:
  void NotifyUpstream(const SampleTiming& timing);

  Pin& input_;
  Pin& output_;
  // Decode thread of the upstream decoder only.
  FrameScaler scaler_;
};
