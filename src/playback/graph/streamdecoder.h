// The decode loop one decoder filter runs on its own thread: pops compressed samples, flushes the
// codec when a seek changed the serial, decodes, and hands every frame to its filter.
#pragma once

#include "avptr.h"
#include "decodeordertimes.h"
#include "filter.h"
#include "packetqueue.h"

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

class StreamDecoder {
 public:
  struct Frame {
    AVFrameUPtr frame;
    int serial = 0;
    MediaTime segmentStart{0};
    MediaTime start{0};
    MediaTime duration{0};
  };
  // Called on the decode thread.
  using FrameHandler = std::function<void(Frame&&)>;
  using EndHandler = std::function<void(int serial, MediaTime segmentStart)>;

  StreamDecoder(QString threadName, FrameHandler onFrame, EndHandler onEnd);
  ~StreamDecoder();

  // Opens the codec for the stream type (UI thread, while connecting).
  int32_t Open(const MediaType& type, int threads);
  bool IsOpen() const { return codec_ != nullptr; }
  const AVCodecContext* Context() const { return codec_.get(); }
  void Close();

  void Start();
  void Abort();
  void Join();

  PacketQueue& Queue() { return queue_; }
  const PacketQueue& Queue() const { return queue_; }

  // Decode thread (from the frame handler): the last picture reached the renderer `lateness`
  // after the end of its display interval (negative: in time) while the clock was at
  // `clockPosition`. Behind, the codec skips frames nothing refers to; far behind, whole
  // stretches are skipped up to the next keyframe after the clock.
  void ReportLateness(MediaTime lateness, MediaTime clockPosition);

  // Any thread: the decoder skips frames to catch up (those nothing refers to, or all up to a
  // keyframe), so what it decodes next need not be what follows what it decoded last.
  bool SkippingFrames() const { return skippingFrames_.load(); }

  struct Statistics {
    int64_t packetsSkipped = 0;  // not decoded at all while catching up
    int64_t catchUps = 0;        // times it skipped ahead to a keyframe
    int64_t nonReferenceStretches = 0;  // times it began skipping non-reference frames
  };
  Statistics Stats() const;  // any thread

 private:
  void Loop();
  void DecodeAll(int serial, MediaTime segmentStart);
  bool ShouldDecode(const AVPacket& packet);
  void ResetQuality();

  // Set before Start, read-only on the decode thread.
  const QString threadName_;
  const FrameHandler onFrame_;
  const EndHandler onEnd_;
  AVCodecContextUPtr codec_;
  AVRational timeBase_{1, 1};
  MediaTime nominalDuration_{0};
  bool decodeOrderTimes_ = false;  // see MediaType::decodeOrderTimes

  // Decode thread only.
  int serial_ = -1;
  AVFrameUPtr frame_;
  DecodeOrderTimes presentationTimes_;
  bool skippingNonReference_ = false;
  std::optional<MediaTime> catchUpTo_;  // skipping packets up to a keyframe at or after this

  std::atomic<bool> skippingFrames_{false};  // set on the decode thread
  std::atomic<int64_t> packetsSkipped_{0};
  std::atomic<int64_t> catchUps_{0};
  std::atomic<int64_t> nonReferenceStretches_{0};

  PacketQueue queue_;  // its own mutex
  std::thread thread_;
};
