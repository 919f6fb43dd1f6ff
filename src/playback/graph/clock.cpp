/*
 * Keeps media time as a base position plus the wall time elapsed since a base instant, scaled by
 * the rate, with every public method taking the mutex and reading or rebasing through
 * PositionLocked. Moving the clock with SetPosition or a new rate bumps the generation, so master
 * reports made earlier are dropped by SyncToMaster and HoldAtMaster. A hold pins the position at
 * base_ until holdUntil_, and a master report ends it early.
 */
#include "clock.h"

#include <cmath>

PlaybackClock::PlaybackClock(NowFunction now) : now_(std::move(now)) { baseWall_ = now_(); }

// While held, any moment before holdUntil_ counts as no elapsed time. After that, time counts from
// holdUntil_, not from baseWall_.
MediaTime PlaybackClock::PositionLocked() const {
  if (!running_) return base_;
  const TimePoint now = now_();
  // A hold that ran out runs on from the moment it ended.
  const TimePoint from = held_ ? holdUntil_ : baseWall_;
  if (now <= from) return base_;
  const auto elapsed = std::chrono::duration_cast<MediaTime>(now - from);
  // Elapsed time is scaled by the rate and rounded: 2 s of wall time at rate 1.5 adds 3 s.
  return base_ + MediaTime(static_cast<int64_t>(std::llround(elapsed.count() * rate_)));
}

void PlaybackClock::Start() {
  std::lock_guard lock(mutex_);
  if (running_) return;
  held_ = false;
  baseWall_ = now_();
  running_ = true;
}

void PlaybackClock::Stop() {
  std::lock_guard lock(mutex_);
  if (!running_) return;
  // The position is frozen into base_ before running_ is cleared, because a stopped clock reports
  // base_ alone.
  base_ = PositionLocked();
  held_ = false;
  running_ = false;
}

bool PlaybackClock::IsRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void PlaybackClock::SetPosition(MediaTime position) {
  std::lock_guard lock(mutex_);
  ++generation_;
  held_ = false;
  base_ = position;
  baseWall_ = now_();
}

MediaTime PlaybackClock::Position() const {
  std::lock_guard lock(mutex_);
  return PositionLocked();
}

void PlaybackClock::SetRate(double rate) {
  std::lock_guard lock(mutex_);
  // The clock is rebased at the old rate first, so time already elapsed is not rescaled by the new
  // rate.
  base_ = PositionLocked();
  held_ = false;
  baseWall_ = now_();
  // The player sets the rate at every run; only a new one moves the clock.
  if (rate != rate_) ++generation_;
  rate_ = rate;
}

double PlaybackClock::Rate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

std::optional<std::chrono::nanoseconds> PlaybackClock::WallDelayUntil(MediaTime t) const {
  std::lock_guard lock(mutex_);
  if (!running_ || rate_ <= 0) return std::nullopt;
  const MediaTime ahead = t - PositionLocked();
  if (ahead.count() <= 0) return std::chrono::nanoseconds(0);
  // MediaTime ticks are 100 ns here: 1 s ahead (10,000,000 ticks) at rate 2 waits 500,000,000 ns.
  return std::chrono::nanoseconds(static_cast<int64_t>(ahead.count() * 100 / rate_));
}

uint64_t PlaybackClock::Generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

void PlaybackClock::SyncToMaster(MediaTime masterPosition, uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (!running_ || generation != generation_) return;
  // The offset is taken before any correction, so it records the drift actually seen.
  const MediaTime own = PositionLocked();
  masterOffset_ = own - masterPosition;
  if (held_) {
    // Whatever the offset: the hold waited for exactly this position.
    held_ = false;
    base_ = masterPosition;
    baseWall_ = now_();
    return;
  }
  // The device reports its position in periods of about 10 ms; correcting below that would only
  // add jitter to the frame timing.
  if (std::abs(masterOffset_.count()) < MediaTime(std::chrono::milliseconds(10)).count()) return;
  base_ = masterPosition;
  baseWall_ = now_();
}

MediaTime PlaybackClock::LastMasterOffset() const {
  std::lock_guard lock(mutex_);
  return masterOffset_;
}

std::optional<PlaybackClock::Hold> PlaybackClock::HoldForMaster(std::chrono::nanoseconds atMost) {
  std::lock_guard lock(mutex_);
  if (!running_) return std::nullopt;
  base_ = PositionLocked();
  baseWall_ = now_();
  held_ = true;
  holdUntil_ = baseWall_ + std::chrono::duration_cast<TimePoint::duration>(atMost);
  return Hold{base_, generation_};
}

void PlaybackClock::HoldAtMaster(MediaTime masterPosition, std::chrono::nanoseconds atMost, uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (!running_ || generation != generation_) return;
  masterOffset_ = PositionLocked() - masterPosition;
  base_ = masterPosition;
  baseWall_ = now_();
  held_ = true;
  holdUntil_ = baseWall_ + std::chrono::duration_cast<TimePoint::duration>(atMost);
}

bool PlaybackClock::IsHeld() const {
  std::lock_guard lock(mutex_);
  // A hold whose time has run out reads as not held, even though held_ stays set until the next
  // rebase.
  return running_ && held_ && now_() < holdUntil_;
}
