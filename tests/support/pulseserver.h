// A private PulseAudio server for the sound tests and the playback benchmark: a null sink as the
// only, default output, and its monitor to record what came out. The machines they run on have
// no sound device; this gives Qt Multimedia one, and the tests an ear. Needs no test framework.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pulsetest {

inline constexpr char kSinkName[] = "tavro_test";
inline constexpr int kRate = 48000;

class PulseServer {
 public:
  PulseServer() = default;
  ~PulseServer();
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // Starts the server in a folder of its own and points this process, and what it starts, at
  // it (PULSE_SERVER). Must run before Qt Multimedia first looks for a device. On failure the
  // reason is kept and nothing is pointed anywhere.
  bool Start();
  void Stop();
  bool IsRunning() const { return pid_ > 0; }
  const std::string& Error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string folder_;
  std::string error_;
};

// Records the sink's monitor (left channel, 48 kHz) through parec on a thread of its own, which
// notes when each piece arrived, so a sample's wall time can be told.
class SinkRecorder {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  SinkRecorder() = default;
  ~SinkRecorder();
  SinkRecorder(const SinkRecorder&) = delete;
  SinkRecorder& operator=(const SinkRecorder&) = delete;

  bool Start();
  void Stop();
  // Samples recorded so far.
  int64_t Samples() const;

  struct Beep {
    int64_t sample = 0;  // of its onset
    TimePoint at;        // when its onset came out of the sink
    int peak = 0;        // largest magnitude in its first 100 ms
  };
  // Sounds that start after at least `quietMs` below `threshold`.
  std::vector<Beep> Beeps(int threshold = 600, int quietMs = 200) const;
  // Largest magnitude between two samples.
  int Peak(int64_t from, int64_t to) const;
  // When sample `n` came out of the sink: reads arrive a little after their samples, so the
  // earliest arrival, less the samples it carried, marks when recording began. A sink that was
  // suspended sent nothing meanwhile; the samples after such a gap are timed from then on.
  TimePoint TimeOf(int64_t sample) const;

 private:
  void Read(int fd);
  TimePoint TimeOfLocked(int64_t sample) const;

  pid_t pid_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;  // guards the fields below (reader thread and test thread)
  std::vector<int16_t> left_;
  std::vector<uint8_t> partial_;  // bytes of an incomplete frame
  struct Stretch {
    int64_t first = 0;  // sample
    TimePoint origin;   // wall time the stretch's sample 0 would have had
  };
  std::vector<Stretch> stretches_;  // without a gap each, in order
};

}  // namespace pulsetest
