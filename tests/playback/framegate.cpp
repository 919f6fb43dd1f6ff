/*
 * Each frame a gated decoder produces goes through one shared FrameGate before it leaves the
 * decoder. The gate records the frame and may run a one-time action on the decoder's thread. It
 * then blocks that thread while a hold applies. All gate state sits under one mutex, and Release
 * and SetAborted wake blocked threads through one condition variable. Abort and destruction mark
 * the decoder aborted, so a held thread returns false and its frame is dropped; StartStreaming
 * clears the mark.
 */
#include "framegate.h"

#include "componentfactory.h"

#include <algorithm>

class GatedVideoDecoder : public VideoDecoder {
 public:
  explicit GatedVideoDecoder(std::shared_ptr<FrameGate> gate) : gate_(std::move(gate)) {}
  ~GatedVideoDecoder() override {
    // The decode thread may wait at the gate; it must end before this part of the object goes.
    gate_->SetAborted(this, true);
    StopDecoding();
  }

  void StartStreaming(const StreamingContext& context) override {
    // Clears a mark left by an earlier Abort; while the mark stays, Pass returns false and every
    // later frame of this decoder would be dropped.
    gate_->SetAborted(this, false);
    VideoDecoder::StartStreaming(context);
  }
  void Abort() override {
    gate_->SetAborted(this, true);
    VideoDecoder::Abort();
  }

 protected:
  void OnFrame(StreamDecoder::Frame&& f) override {
    // A frame the gate reports as aborted never reaches the base class.
    if (gate_->Pass(*this, f)) VideoDecoder::OnFrame(std::move(f));
  }

 private:
  std::shared_ptr<FrameGate> gate_;
};

void FrameGate::Hold(MediaTime after, const QString& decoder) {
  std::lock_guard lock(mutex_);
  held_ = true;
  after_ = after;
  decoder_ = decoder;
}

void FrameGate::Release() {
  {
    std::lock_guard lock(mutex_);
    held_ = false;
  }
  // Notified after the lock is gone, so woken threads can take the mutex at once to recheck their
  // hold.
  changed_.notify_all();
}

std::vector<FrameGate::Frame> FrameGate::Frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

bool FrameGate::Reached(const std::function<bool(const Frame&)>& match) const {
  std::lock_guard lock(mutex_);
  return std::any_of(frames_.begin(), frames_.end(), match);
}

void FrameGate::RunOnDecodeThread(MediaTime after, std::function<void(VideoDecoder&)> action) {
  std::lock_guard lock(mutex_);
  actionAfter_ = after;
  action_ = std::move(action);
  // Clearing both sets lets every decoder run the new action once, even one that already ran an
  // earlier action.
  actionStarted_.clear();
  actionDone_.clear();
}

bool FrameGate::ActionRan(const QString& decoder) const {
  std::lock_guard lock(mutex_);
  return actionDone_.count(decoder) > 0;
}

bool FrameGate::Pass(VideoDecoder& decoder, const StreamDecoder::Frame& frame) {
  std::unique_lock lock(mutex_);
  // insert's second is true only for a decoder name not yet in the set, so each decoder runs the
  // action on its first frame after actionAfter_ only; with actionAfter_ at max no frame
  // qualifies.
  if (action_ && frame.start > actionAfter_ && actionStarted_.insert(decoder.Name()).second) {
    // A copy, so a RunOnDecodeThread replacing action_ meanwhile cannot destroy the function being
    // run.
    const auto action = action_;
    // The mutex is not recursive: an action that calls Frames, Hold or Release would block forever
    // if the lock were kept.
    lock.unlock();
    action(decoder);
    lock.lock();
    actionDone_.insert(decoder.Name());
  }
  // Recorded before any wait, so Frames and Reached see a frame while it is still held.
  frames_.push_back({decoder.Name(), frame.serial, frame.start});
  // Held only while all four hold; Hold() with its defaults holds every frame of every decoder,
  // and an abort ends the wait.
  const auto waits = [&] {
    return held_ && frame.start > after_ && (decoder_.isEmpty() || decoder_ == decoder.Name()) &&
           !aborted_.count(&decoder);
  };
  changed_.wait(lock, [&] { return !waits(); });
  // False both when the decoder was aborted before the frame came and when it was aborted during
  // the wait.
  return !aborted_.count(&decoder);
}

void FrameGate::SetAborted(const VideoDecoder* decoder, bool aborted) {
  {
    std::lock_guard lock(mutex_);
    if (aborted)
      aborted_.insert(decoder);
    else
      aborted_.erase(decoder);
  }
  changed_.notify_all();
}

std::shared_ptr<FrameGate> InstallFrameGate(ComponentFactory& factory) {
  auto gate = std::make_shared<FrameGate>();
  // The creator holds the shared pointer, so the gate lives as long as the factory keeps the
  // creator or any decoder exists.
  factory.Register(clsid::VideoDecoder, [gate] { return std::make_unique<GatedVideoDecoder>(gate); });
  return gate;
}
