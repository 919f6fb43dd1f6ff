// "DirectSound Audio Renderer": plays decoded audio of any sample format, rate and channel layout
// through Qt Multimedia at the process volume, converted with libswresample to the device's
// format, and as the master clock corrects the playback clock to what is being heard. Without an
// output device, or at a rate other than 1.0 (where pitch-correct stretching is not offered), it
// stays silent: it takes each frame when the clock reaches it and drops it, so the graph keeps
// time.
//
// What goes to the device is laid on the media timeline from the clock's position when sound
// starts (at a run, after a seek or a rate change): silence fills the time before the first
// sample and any gap or shortfall of decoding, sound that comes too late for its place is cut.
// So the device plays each sample when it is due and never pulls the clock to a sample that is
// not; the clock waits at that position only until the device plays it.
//
// The device is fed on a thread of its own ("audio out"), so a busy UI thread does not starve it.
#pragma once

#include "avptr.h"
#include "filter.h"
#include "graph.h"
#include "interfaces.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class AudioOutput;

class AudioRenderer : public QObject, public Filter, public IRenderer, public IBasicAudio {
  Q_OBJECT
 public:
  AudioRenderer();
  ~AudioRenderer() override;

  // The process's output and volume; none or no device means silent.
  void SetAudioOutput(AudioOutput* output);

  struct Statistics {
    // Decoded frames that reached the renderer, and their samples per channel.
    int64_t framesReceived = 0;
    int64_t samplesReceived = 0;
    // Of the last frame received.
    int sampleRate = 0;
    int channels = 0;
    // The span of media time the frames received covered, since streaming or a seek started.
    MediaTime firstStart{-1};
    MediaTime lastEnd{0};
    bool endOfStream = false;
    // Device frames handed to the sink: decoded sound, and silence laid in or padding an underrun.
    int64_t soundFrames = 0;
    int64_t silenceFrames = 0;
    // Decoded device frames dropped because their time had passed when their turn came.
    int64_t lateFrames = 0;
    // The latest waits between two requests of a playing device that were longer than the
    // clock carries the position heard forward. The clock learns what is heard only at a
    // request: through such a wait (a machine too busy to run the audio thread) it stood while
    // the device played on.
    struct RequestGap {
      std::chrono::steady_clock::time_point end;
      std::chrono::milliseconds length;
    };
    std::vector<RequestGap> longRequestGaps;
  };
  // The sink asks for data every 20 ms; between its requests the position heard is carried
  // forward, at most this far.
  static constexpr std::chrono::milliseconds kMaxCarry{40};
  Statistics Stats() const;
  // The media time the device plays now, as of its last request and carried forward since; none
  // while it plays nothing of the current position (no device, silent rate, nothing started yet
  // or only what came before a seek). Any thread.
  std::optional<MediaTime> HeardPosition() const;

  int32_t CheckInputType(const Pin& input, const MediaType& type) override;
  void StartStreaming(const StreamingContext& context) override;
  void Abort() override;
  void Join() override;
  void ClockChanged() override;
  void Receive(Pin& input, MediaSample&& sample) override;
  void Flush(Pin& input, int serial, MediaTime segmentStart) override;

  bool WaitUntilCued(std::chrono::steady_clock::time_point) override { return true; }
  bool Cued() const override { return true; }

  int32_t put_Balance(long balance) override;
  int32_t get_Balance(long* balance) const override;

 private:
  class Feeder;
  enum class SinkState { Stopped, Paused, Playing };
  struct Chunk {
    MediaTime start{0};  // of the first device frame in `bytes`
    QByteArray bytes;    // device format
    qsizetype offset = 0;
  };
  void UpdateSink();
  // Queued to the feeder on the audio thread, in order.
  void Post(std::function<void(Feeder&)> call);
  // Decode thread: waits while the device is not used and the clock has not reached `sample`.
  // True when the sample is for the device after all.
  bool Pace(const MediaSample& sample);
  void Queue(MediaSample&& sample);
  // Decode thread: the frame in the device's format, and the media time that starts with.
  bool Convert(const AVFrame& frame, int serial, MediaTime frameStart, QByteArray* bytes, MediaTime* start);
  MediaTime BufferedLocked() const;

  // UI thread only.
  QPointer<AudioOutput> output_;
  long balance_ = 0;
  std::unique_ptr<QThread> thread_;  // "audio out", while there is a device
  Feeder* feeder_ = nullptr;         // lives on thread_; deleted after it ends
  bool sinkStarted_ = false;  // the feeder was asked to play, and not to stop since

  // Set when streaming starts.
  PlaybackClock* clock_ = nullptr;
  bool unthrottled_ = false;

  // Decode thread only: the converter and what it was made for.
  SwrContextUPtr swr_;
  AVChannelLayout swrLayout_{};
  int swrRate_ = 0;
  int swrFormat_ = -1;
  int swrSerial_ = -1;

  mutable std::mutex mutex_;  // guards the fields below (UI, audio decode and audio out threads)
  std::condition_variable changed_;
  std::deque<Chunk> chunks_;  // of serial_
  qint64 bufferedBytes_ = 0;
  int serial_ = 0;
  bool aborted_ = false;
  bool toSink_ = false;  // decoded audio goes to the device: one exists and the rate is 1.0
  bool ended_ = false;   // the stream's end of serial_ came
  bool deviceFailed_ = false;
  Statistics stats_;
  // What the feeder last found the device playing, and when.
  std::optional<MediaTime> heard_;
  std::chrono::steady_clock::time_point heardAt_;
  bool heardMoving_ = false;  // the device plays on from there
};
