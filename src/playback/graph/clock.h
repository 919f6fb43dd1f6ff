// The playback clock: media time advancing with the wall clock at the playback rate while
// running. "Now" is injectable so tests can drive it; the audio renderer, when it plays, corrects
// it to the position actually heard (audio is the master), otherwise the system clock rules.
// When sound starts at a new place, the audio renderer holds the clock there until the device
// plays it, so pictures and sound leave together instead of the pictures running ahead.
#pragma once

#include "mediatime.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

class PlaybackClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using NowFunction = std::function<TimePoint()>;

  explicit PlaybackClock(NowFunction now = [] { return std::chrono::steady_clock::now(); });

  void Start();
  void Stop();
  bool IsRunning() const;
  void SetPosition(MediaTime position);
  MediaTime Position() const;
  void SetRate(double rate);
  double Rate() const;
  // Wall time until the clock reaches `t`: zero when already there, none while stopped.
  std::optional<std::chrono::nanoseconds> WallDelayUntil(MediaTime t) const;
  // Changes whenever the clock is moved to another position or rate. The master's reports name
  // the generation they were made for, so none that was under way while the graph moved the
  // clock (a seek, a new rate) can pull it back.
  uint64_t Generation() const;
  // The audio master's position; small drifts are corrected, and the difference is kept for
  // those who measure synchronisation. A hold ends here, at the master's position. Ignored while
  // stopped or when the clock has been moved since `generation`.
  void SyncToMaster(MediaTime masterPosition, uint64_t generation);
  MediaTime LastMasterOffset() const;
  // While running: keeps the position where it is until the master reports or `atMost` has
  // passed, whichever comes first; then it runs on from there. Start, Stop, SetPosition and
  // SetRate end the hold: whoever moves the clock takes it over. Tells where it holds, and for
  // which generation; none while stopped.
  struct Hold {
    MediaTime at{0};
    uint64_t generation = 0;
  };
  std::optional<Hold> HoldForMaster(std::chrono::nanoseconds atMost);
  // The master stopped at `masterPosition` (its device stalls): the clock holds there, as above.
  // Ignored while stopped or when the clock has been moved since `generation`.
  void HoldAtMaster(MediaTime masterPosition, std::chrono::nanoseconds atMost, uint64_t generation);
  bool IsHeld() const;

 private:
  MediaTime PositionLocked() const;

  const NowFunction now_;
  mutable std::mutex mutex_;  // guards everything below; taken from the UI and streaming threads
  bool running_ = false;
  MediaTime base_{0};  // position at baseWall_ (or at holdUntil_ while held)
  TimePoint baseWall_{};
  double rate_ = 1.0;
  MediaTime masterOffset_{0};
  bool held_ = false;  // at base_ until holdUntil_, running on from there
  TimePoint holdUntil_{};
  uint64_t generation_ = 0;
};
