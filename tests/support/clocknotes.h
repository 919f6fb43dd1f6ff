// Where a playback clock stood at each moment, noted on a thread of its own every millisecond, so
// a busy UI thread leaves no gap: tells the media time at the wall time a sound came out or a
// picture was painted. For the sound tests and the playback benchmark.
#pragma once

#include "graph/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class ClockNotes {
 public:
  using Clock = std::chrono::steady_clock;

  ClockNotes() = default;
  ~ClockNotes() { Stop(); }
  ClockNotes(const ClockNotes&) = delete;
  ClockNotes& operator=(const ClockNotes&) = delete;

  // Notes `clock`, which must outlive the noting, until Stop.
  void Start(const PlaybackClock& clock) {
    Stop();
    stop_ = false;
    thread_ = std::thread([this, &clock] {
      while (!stop_) {
        const double ms = clock.Position().count() / 1e4;
        {
          std::lock_guard lock(mutex_);
          notes_.push_back({Clock::now(), ms});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Milliseconds at `t`, between the notes around it; none outside the notes.
  std::optional<double> At(Clock::time_point t) const {
    std::lock_guard lock(mutex_);
    const auto after = std::lower_bound(notes_.begin(), notes_.end(), t,
                                        [](const Note& n, Clock::time_point x) { return n.at < x; });
    if (after == notes_.begin() || after == notes_.end()) return std::nullopt;
    const Note& a = *(after - 1);
    const double span = std::chrono::duration<double>(after->at - a.at).count();
    return a.ms + (span > 0 ? (after->ms - a.ms) * std::chrono::duration<double>(t - a.at).count() / span : 0);
  }
  // When the last note was taken.
  Clock::time_point Last() const {
    std::lock_guard lock(mutex_);
    return notes_.empty() ? Clock::time_point{} : notes_.back().at;
  }

 private:
  struct Note {
    Clock::time_point at;
    double ms;
  };
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;  // guards notes_ (noting thread and the measuring thread)
  std::vector<Note> notes_;
};
