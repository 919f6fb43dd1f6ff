#include "colorconverter.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
// The plain format a deprecated full-range one stands for; the format itself otherwise.
AVPixelFormat WithoutJpegRange(AVPixelFormat format) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default: return format;
  }
}
}  // namespace

bool FrameScaler::IsFullRange(const AVFrame& frame) {
  const auto format = static_cast<AVPixelFormat>(frame.format);
  return frame.color_range == AVCOL_RANGE_JPEG || WithoutJpegRange(format) != format;
}

bool FrameScaler::Scale(const AVFrame& frame, QImage& image) {
  if (image.isNull() || frame.width <= 0 || frame.height <= 0) return false;
  Key key;
  key.width = frame.width;
  key.height = frame.height;
  key.format = WithoutJpegRange(static_cast<AVPixelFormat>(frame.format));
  key.fullRange = IsFullRange(frame);
  key.colorspace = frame.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame.colorspace;
  key.out = image.size();
  // The fast bilinear filter reads two neighbouring lines for each output line, but libswscale
  // still takes in every line it is given; from a much taller picture it is given only every
  // k-th line (the planes' strides multiplied), which leaves the result alike and saves most of
  // the work of a 1080p or 4K picture shown in a small window.
  int skip = 1;
  while (frame.height / (skip * 2) >= key.out.height() && skip < 16) skip *= 2;
  key.height = frame.height / skip;
  if (!sws_ || !(key == key_)) {
    sws_.reset();
    // Fast bilinear: the pictures are shown at window size, where its softness does not show,
    // and it is the cheapest filter that does not alias on the 3:1 downscale of a 1080p stream.
    SwsContextUPtr sws(sws_getContext(key.width, key.height, key.format, key.out.width(), key.out.height(),
                                      AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws) return false;
    int* inverse = nullptr;
    int* table = nullptr;
    int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(sws.get(), &inverse, &srcRange, &table, &dstRange, &brightness, &contrast,
                                 &saturation) >= 0)
      sws_setColorspaceDetails(sws.get(), sws_getCoefficients(key.colorspace), key.fullRange ? 1 : 0, table,
                               dstRange, brightness, contrast, saturation);
    sws_ = std::move(sws);
    key_ = key;
  }
  // Format_RGB32 is 0xffRRGGBB words, which is BGRA bytes on the little-endian machines we run on.
  uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
  int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
  int srcStride[AV_NUM_DATA_POINTERS];
  for (int p = 0; p < AV_NUM_DATA_POINTERS; ++p) srcStride[p] = frame.linesize[p] * skip;
  return sws_scale(sws_.get(), frame.data, srcStride, 0, key.height, dst, dstStride) > 0;
}

ColorConverter::ColorConverter()
    : input_(AddPin(QStringLiteral("Input"), PinDirection::Input)),
      output_(AddPin(QStringLiteral("Output"), PinDirection::Output)) {}

ColorConverter::~ColorConverter() = default;

int32_t ColorConverter::CheckInputType(const Pin& input, const MediaType& type) {
  return &input == &input_ && type.major == mediatype::kVideo && type.subtype == mediatype::kRawVideo
             ? hr::Ok
             : hr::TypeNotAccepted;
}

int32_t ColorConverter::CompleteConnect(Pin& pin) {
  if (&pin == &input_) {
    MediaType out = input_.ConnectionType();
    out.subtype = mediatype::kRgb32;
    output_.SetMediaTypes({out});
  }
  return hr::Ok;
}

void ColorConverter::BreakConnect(Pin& pin) {
  if (&pin == &input_) output_.SetMediaTypes({});
}

QImage ColorConverter::ToImage(const AVFrame& frame, QSize size, const PictureAdjust& adjust, FrameScaler& scaler) {
  if (size.isEmpty() || frame.width <= 0 || frame.height <= 0) return {};
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull() || !scaler.Scale(frame, image)) return {};
  Apply(adjust, FrameScaler::IsFullRange(frame), image);
  return image;
}

void ColorConverter::Apply(const PictureAdjust& adjust, bool fullRange, QImage& image) {
  if (adjust.brightness != 0) {
    // The same step of luma lifts red, green and blue alike; a limited-range step is 255/219 of
    // a full-range one.
    const int delta = fullRange ? adjust.brightness : static_cast<int>(std::lround(adjust.brightness * 255.0 / 219.0));
    std::array<uint32_t, 256> lut;
    for (int v = 0; v < 256; ++v) lut[v] = static_cast<uint32_t>(std::clamp(v + delta, 0, 255));
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = line[x];
        line[x] = 0xff000000u | lut[(p >> 16) & 0xff] << 16 | lut[(p >> 8) & 0xff] << 8 | lut[p & 0xff];
      }
    }
  }
  if (adjust.flipVertical || adjust.mirrorHorizontal) image.mirror(adjust.mirrorHorizontal, adjust.flipVertical);
}

void ColorConverter::NotifyUpstream(const SampleTiming& timing) {
  Pin* upstream = input_.ConnectedTo();
  if (auto* quality = upstream ? Query<IQualityControl>(&upstream->Owner()) : nullptr)
    quality->Notify(timing.lateness, timing.clock);
}

void ColorConverter::Receive(Pin&, MediaSample&& sample) {
  Pin* peer = output_.ConnectedTo();
  if (!peer) return;
  if (sample.frame) {
    if (auto* sink = Query<IVideoSink>(&peer->Owner())) {
      std::optional<SampleTiming> timing;
      const bool dropped = sink->TakeIfLate(sample, &timing);
      if (timing) NotifyUpstream(*timing);
      if (dropped) return;
      const AVFrame& f = *sample.frame;
      sample.image = ToImage(f, sink->PictureSize(QSize(f.width, f.height), f.sample_aspect_ratio), sample.adjust,
                             scaler_);
    }
  }
  Deliver(output_, std::move(sample));
}

void ColorConverter::Flush(Pin&, int serial, MediaTime segmentStart) {
  DeliverFlush(output_, serial, segmentStart);
}
