#include "decoderfilter.h"

#include <algorithm>

DecoderFilter::DecoderFilter(const QString& threadName)
    : input_(AddPin(QStringLiteral("In"), PinDirection::Input)),
      output_(AddPin(QStringLiteral("Out"), PinDirection::Output)),
      decoder_(threadName, [this](StreamDecoder::Frame&& f) { TakeFrame(std::move(f)); },
               [this](int serial, MediaTime start) { TakeEnd(serial, start); }) {}

void DecoderFilter::StopDecoding() {
  decoder_.Abort();
  decoder_.Join();
}

void DecoderFilter::BreakConnect(Pin& pin) {
  if (&pin == &input_) {
    decoder_.Close();
    output_.SetMediaTypes({});
  }
}

void DecoderFilter::Abort() { decoder_.Abort(); }
void DecoderFilter::Join() { decoder_.Join(); }
void DecoderFilter::Receive(Pin&, MediaSample&& sample) { decoder_.Queue().Push(std::move(sample)); }

void DecoderFilter::Flush(Pin& input, int serial, MediaTime segmentStart) {
  SeekTarget target;
  target.serial = serial;
  target.position = segmentStart;
  RestartSeek(input, target);
}

void DecoderFilter::RestartSeek(Pin&, const SeekTarget& target) {
  {
    std::lock_guard lock(mutex_);
    segment_ = Segment{target.serial, target.serial, target.position, target.mode, target.keyframe, {}, false};
  }
  decoder_.Queue().Flush(target.serial);
  DeliverFlush(output_, target.serial, target.position);
}

bool DecoderFilter::ContinueSeek(Pin&, const SeekTarget& target) {
  {
    std::lock_guard lock(mutex_);
    // A decoder catching up may pass over the target itself; only a restart brings it back to
    // decoding every frame.
    if (segment_.ended || decoder_.SkippingFrames()) return false;
    if (segment_.frontier) {
      // A frame ending past the target may have been shown already, and the ones before it are
      // gone; and from behind the target's keyframe, reading again from there is shorter.
      if (*segment_.frontier > target.position) return false;
      if (target.keyframe && *segment_.frontier < *target.keyframe) return false;
    } else if (segment_.keyframe != target.keyframe || target.position < segment_.target) {
      // Nothing decoded yet: the restart's decoding begins at its keyframe, which must be the
      // new target's too (so no later one is nearer); the demuxer promises to begin at or before
      // the restart's own target only, so the new one must not lie before it.
      return false;
    }
    segment_.serial = target.serial;
    segment_.target = target.position;
    segment_.mode = target.mode;
  }
  // Downstream holds pictures of the old target only, all ending before the new one.
  DeliverFlush(output_, target.serial, target.position);
  return true;
}

int64_t DecoderFilter::FramesDecoded() const {
  std::lock_guard lock(mutex_);
  return framesDecoded_;
}

bool DecoderFilter::SinceRestart(int serial) const {
  std::lock_guard lock(mutex_);
  return ServesSegment(serial);
}

bool DecoderFilter::ServesSegment(int serial) const {
  return serial >= segment_.firstSerial && serial <= segment_.serial;
}

void DecoderFilter::TakeFrame(StreamDecoder::Frame&& f) {
  {
    std::lock_guard lock(mutex_);
    ++framesDecoded_;
    previewing_ = false;
    if (ServesSegment(f.serial)) {
      f.serial = segment_.serial;
      f.segmentStart = segment_.target;
      previewing_ = segment_.mode == SeekMode::Preview;
      const MediaTime end = f.start + std::max(f.duration, MediaTime(1));
      segment_.frontier = segment_.frontier ? std::max(*segment_.frontier, end) : end;
    }
  }
  OnFrame(std::move(f));
}

void DecoderFilter::TakeEnd(int serial, MediaTime segmentStart) {
  {
    std::lock_guard lock(mutex_);
    if (ServesSegment(serial)) {
      serial = segment_.serial;
      segmentStart = segment_.target;
      segment_.ended = true;
    }
  }
  OnEnd(serial, segmentStart);
}

Filter::Backlog DecoderFilter::InputBacklog(const Pin&) const { return decoder_.Queue().Backlog(); }

void DecoderFilter::OnEnd(int serial, MediaTime segmentStart) { DeliverEndOfStream(serial, segmentStart); }

void DecoderFilter::DeliverEndOfStream(int serial, MediaTime segmentStart) {
  MediaSample eos;
  eos.serial = serial;
  eos.segmentStart = segmentStart;
  eos.endOfStream = true;
  Deliver(output_, std::move(eos));
}
