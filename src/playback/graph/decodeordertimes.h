// The presentation times of a stream whose container keeps decode times only (AVI). Such a
// container stores a picture's time as its place in decode order, so a decoder with B-frames
// hands out picture N-2 with picture N's time. The decoder returns pictures in presentation
// order, one per packet, so the k-th picture out is shown at the k-th smallest time put in: the
// times in, sorted, are the times out. Decode thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

struct AVFrame;

class DecodeOrderTimes {
 public:
  // A packet with this decode time goes into the decoder.
  void Sent(int64_t decodeTime);
  // The time of the next picture out, in the stream's ticks; false when nothing is pending. The
  // picture's own pts is the decode time of the packet it came from, which puts the times right
  // again at a keyframe after a packet that gave no picture.
  bool Next(const AVFrame& picture, int64_t* time);
  // After a seek or at the end of the stream.
  void Clear() { pending_.clear(); }

 private:
  // A decoder holds a few pictures; beyond this the stream gives no pictures at all and the
  // oldest times are dropped.
  static constexpr size_t kMaxPending = 64;
  std::multiset<int64_t> pending_;
};
