// The shape both decoder filters share: one input pin, one output pin and a StreamDecoder that
// decodes on its own thread; samples are queued in, flushes and the end of the stream passed on.
// A seek either restarts the stream (queue dropped, codec flushed when the packets of the new
// serial arrive) or continues it: the packets keep coming as they were read, and only the target
// the frames are measured against moves.
#pragma once

#include "filter.h"
#include "graph.h"
#include "streamdecoder.h"

#include <mutex>
#include <optional>

class DecoderFilter : public Filter, public ISeekableInput {
 public:
  void BreakConnect(Pin& pin) override;
  void Abort() override;
  void Join() override;
  void Receive(Pin& input, MediaSample&& sample) override;
  // A restart towards `segmentStart` without knowing its keyframe.
  void Flush(Pin& input, int serial, MediaTime segmentStart) override;
  Backlog InputBacklog(const Pin& input) const override;

  void RestartSeek(Pin& input, const SeekTarget& target) override;
  bool ContinueSeek(Pin& input, const SeekTarget& target) override;
  int64_t FramesDecoded() const override;

 protected:
  explicit DecoderFilter(const QString& threadName);
  // Ends the decode thread; the derived filters call it first in their destructors, because the
  // thread calls their OnFrame and OnEnd until it has ended.
  void StopDecoding();

  // Decode thread. The frame's serial and segment start are those of the latest seek it serves.
  virtual void OnFrame(StreamDecoder::Frame&& f) = 0;
  virtual void OnEnd(int serial, MediaTime segmentStart);
  void DeliverEndOfStream(int serial, MediaTime segmentStart);
  // Decode thread, during OnFrame: the frame's seek wants the first picture it meets at once.
  bool Previewing() const { return previewing_; }
  // Whether a frame handed over with `serial` was decoded since the stream's last restart.
  bool SinceRestart(int serial) const;

  Pin& input_;
  Pin& output_;
  StreamDecoder decoder_;

 private:
  // What the decoder has done since the stream was last restarted.
  struct Segment {
    int firstSerial = 0;  // the restart's serial, which its packets carry
    int serial = 0;       // the latest seek served, a continuation of the restart or the restart
    MediaTime target{0};
    SeekMode mode = SeekMode::Exact;
    std::optional<MediaTime> keyframe;  // where the restart begins decoding, when known
    std::optional<MediaTime> frontier;  // end of the last frame decoded; none before the first
    bool ended = false;                 // the end of the stream was decoded: the codec is drained
  };
  void TakeFrame(StreamDecoder::Frame&& f);
  void TakeEnd(int serial, MediaTime segmentStart);
  // Applies the segment's latest seek to what decoding produced for it (with mutex_ held).
  bool ServesSegment(int serial) const;

  // Decode thread only.
  bool previewing_ = false;

  mutable std::mutex mutex_;  // guards segment_ and framesDecoded_ (UI thread and decode thread)
  Segment segment_;
  int64_t framesDecoded_ = 0;
};
