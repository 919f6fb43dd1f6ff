#include "audiorenderer.h"

#include "audiooutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <utility>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {
using namespace std::chrono_literals;

constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;
constexpr int kFrameBytes = kChannels * 2;
constexpr AVRational kDeviceTimeBase{1, kSampleRate};
// Decoded audio held ahead of the device: enough to cover a late decoder, short enough that a
// pause or a seek is heard at once.
constexpr MediaTime kMaxBuffered = 300ms;
// A silent renderer waits for the clock in slices this long so it notices a pause or a seek.
constexpr auto kPaceSlice = 50ms;
// Sound this close to its place on the timeline is taken as in place: the times of contiguous
// audio wobble by a sample or two through resampling and rounding, and cutting or padding by
// that little would only click.
constexpr MediaTime kPlaceTolerance = 4ms;
// The longest the clock waits at a new start for the device to play. The device starts within a
// few tens of milliseconds; one that takes longer is in trouble, and the pictures must not wait
// on it.
constexpr auto kMaxHold = 1s;
// What the server has taken is heard at most this much later: a period not yet requested again
// and the device's own latency.
constexpr MediaTime kMaxSinkLatency = 40ms;
// A device that has asked for nothing this long has stalled (the sink asks every 20 ms): the
// clock waits with the sound. When the sound comes back this far behind the clock, the wait ran
// out and the pictures went on; the sound then starts again at the pictures' place.
constexpr auto kStallAfter = 60ms;
// Long waits between the device's requests remembered for the statistics.
constexpr size_t kGapsKept = 64;
constexpr MediaTime kLostAfter = 250ms;

MediaTime FramesToTime(int64_t frames) { return mediatime::FromStreamTicks(frames, kDeviceTimeBase); }
int64_t TimeToFrames(MediaTime t) { return mediatime::ToStreamTicks(t, kDeviceTimeBase); }

}  // namespace

// Owns the sink on the audio thread and feeds it from the renderer's queue, laying what it writes
// on the media timeline, and reports what the device plays to the clock.
class AudioRenderer::Feeder : public QObject {
 public:
  explicit Feeder(AudioRenderer& renderer) : renderer_(renderer) {
    watchdog_.setInterval(20);
    connect(&watchdog_, &QTimer::timeout, this, &Feeder::Watch);
  }

  // Audio thread, all of them.
  void Open(const QAudioDevice& device, double gain);
  void Apply(SinkState wanted, PlaybackClock* clock);
  // Stops the sink: what the device still holds is dropped.
  void Drop() { Stop(); }
  void SetVolume(double gain) {
    if (sink_) sink_->setVolume(gain);
  }
  // Ends the sink and then the thread.
  void Shutdown() {
    Stop();
    sink_.reset();
    device_.reset();
    QThread::currentThread()->quit();
  }
  qint64 Read(char* data, qint64 maxSize);

 private:
  // Hands the sink's reads to the feeder.
  class Device : public QIODevice {
   public:
    explicit Device(Feeder& feeder) : feeder_(feeder) {}
    bool isSequential() const override { return true; }

   protected:
    qint64 readData(char* data, qint64 maxSize) override { return feeder_.Read(data, maxSize); }
    qint64 writeData(const char*, qint64) override { return -1; }

   private:
    Feeder& feeder_;
  };

  void Start();
  void Stop();
  // Forgets the timeline of the last run: nothing written, heard or waited for.
  void ResetTimeline();
  void Watch();
  void Publish(std::optional<MediaTime> heard, bool moving);
  std::optional<MediaTime> Heard() const;
  // Lays the next `frames` device frames of the timeline into `data` (renderer's mutex held).
  void FillLocked(char* data, qint64 frames);

  AudioRenderer& renderer_;
  // Audio thread only.
  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<Device> device_;
  QTimer watchdog_{this};  // a child: it moves to the audio thread with the feeder
  PlaybackClock* clock_ = nullptr;
  // The timeline of the running sink: frames handed to it since it started, and from frame
  // anchorFrame_ on, device frame n plays media time anchor_ + (n - anchorFrame_) / rate.
  int64_t written_ = 0;
  int64_t pulled_ = 0;    // frames the server had taken at the last read
  bool playing_ = false;  // the device has been heard playing the timeline
  bool anchored_ = false;
  int64_t anchorFrame_ = 0;
  MediaTime anchor_{0};
  uint64_t anchorGeneration_ = 0;
  int anchorSerial_ = 0;
  // What was heard at the last read, and when; whether the clock waits for a stalled device.
  std::optional<MediaTime> lastHeard_;
  std::chrono::steady_clock::time_point lastReadAt_;
  bool stalled_ = false;
};

void AudioRenderer::Feeder::Open(const QAudioDevice& device, double gain) {
  QAudioFormat format;
  format.setSampleRate(kSampleRate);
  format.setChannelCount(kChannels);
  format.setSampleFormat(QAudioFormat::Int16);
  sink_ = std::make_unique<QAudioSink>(device, format);
  sink_->setVolume(gain);
  device_ = std::make_unique<Device>(*this);
  // Unbuffered: every byte read is one the sink plays, which the timeline counts on.
  device_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  // A device that fails (its server gone) must not hold decoding: the renderer goes silent.
  connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
    if (state != QAudio::StoppedState) return;
    const QAudio::Error e = sink_->error();
    if (e != QAudio::OpenError && e != QAudio::FatalError) return;
    {
      std::lock_guard lock(renderer_.mutex_);
      renderer_.deviceFailed_ = true;
      renderer_.toSink_ = false;
      renderer_.chunks_.clear();
      renderer_.bufferedBytes_ = 0;
    }
    renderer_.changed_.notify_all();
  });
}

void AudioRenderer::Feeder::Apply(SinkState wanted, PlaybackClock* clock) {
  clock_ = clock;
  if (!sink_) return;
  switch (wanted) {
    case SinkState::Stopped:
      Stop();
      break;
    case SinkState::Paused:
      // A pause keeps what the device holds, to go on where it stopped.
      if (sink_->state() == QAudio::ActiveState || sink_->state() == QAudio::IdleState) sink_->suspend();
      watchdog_.stop();
      Publish(Heard(), false);
      break;
    case SinkState::Playing:
      if (sink_->state() == QAudio::StoppedState) {
        Start();
      } else if (sink_->state() == QAudio::SuspendedState) {
        sink_->resume();
        lastReadAt_ = std::chrono::steady_clock::now();
        watchdog_.start();
      }
      break;
  }
}

void AudioRenderer::Feeder::ResetTimeline() {
  written_ = 0;
  pulled_ = 0;
  playing_ = false;
  anchored_ = false;
  lastHeard_.reset();
  stalled_ = false;
  Publish(std::nullopt, false);
}

void AudioRenderer::Feeder::Start() {
  ResetTimeline();
  sink_->start(device_.get());
  lastReadAt_ = std::chrono::steady_clock::now();
  watchdog_.start();
  // The UI thread made the clock wait when it asked for sound; it waits on from here (or from
  // wherever the pictures went while a lost device was away) until the device plays.
  if (clock_) clock_->HoldForMaster(kMaxHold);
}

void AudioRenderer::Feeder::Stop() {
  watchdog_.stop();
  ResetTimeline();
  if (sink_ && sink_->state() != QAudio::StoppedState) sink_->stop();
}

void AudioRenderer::Feeder::Watch() {
  if (stalled_ || !lastHeard_ || !clock_) return;
  if (std::chrono::steady_clock::now() - lastReadAt_ < kStallAfter) return;
  stalled_ = true;
  clock_->HoldAtMaster(*lastHeard_, kMaxHold, anchorGeneration_);
  Publish(lastHeard_, false);
}

void AudioRenderer::Feeder::Publish(std::optional<MediaTime> heard, bool moving) {
  std::lock_guard lock(renderer_.mutex_);
  const bool current = anchored_ && anchorSerial_ == renderer_.serial_;
  renderer_.heard_ = current ? heard : std::nullopt;
  renderer_.heardAt_ = std::chrono::steady_clock::now();
  renderer_.heardMoving_ = moving;
}

qint64 AudioRenderer::Feeder::Read(char* data, qint64 maxSize) {
  const qint64 frames = maxSize / kFrameBytes;
  // What the server has taken of what was written: all but what its stream buffer still holds.
  const qint64 held = std::max<qint64>(sink_->bufferSize() - sink_->bytesFree(), 0) / kFrameBytes;
  pulled_ = std::max<int64_t>(written_ - held, 0);
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(renderer_.mutex_);
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastReadAt_);
    if (playing_ && gap > kMaxCarry) {
      auto& gaps = renderer_.stats_.longRequestGaps;
      if (gaps.size() >= kGapsKept) gaps.erase(gaps.begin());
      gaps.push_back({now, gap});
    }
    FillLocked(data, frames);
  }
  renderer_.changed_.notify_all();
  written_ += frames;
  const std::optional<MediaTime> heard = Heard();
  lastReadAt_ = now;
  lastHeard_ = heard;
  Publish(heard, heard.has_value());
  if (heard) {
    playing_ = true;
    if (std::exchange(stalled_, false) && clock_ && clock_->Position() - *heard > kLostAfter) {
      // Not from inside the sink's own call.
      QMetaObject::invokeMethod(
          this,
          [this] {
            Stop();
            Start();
          },
          Qt::QueuedConnection);
    } else if (clock_) {
      clock_->SyncToMaster(*heard, anchorGeneration_);
    }
  }
  return frames * kFrameBytes;
}

std::optional<MediaTime> AudioRenderer::Feeder::Heard() const {
  if (!sink_ || !anchored_ || sink_->state() == QAudio::StoppedState) return std::nullopt;
  int64_t played = sink_->processedUSecs() * kSampleRate / 1'000'000;
  // The sink's own count runs ahead while its stream starts: it counts from when the stream was
  // made, not from when the device began to play. Until then, nothing counts as heard that the
  // server has not taken yet. Later the server's share, known only as of its last request, is
  // the coarser measure, but the sink's count can fall behind it for seconds after an underrun
  // (it averages the device's latency over its last reports): it is kept within reach of it.
  if (!playing_)
    played = std::min(played, pulled_);
  else
    played = std::max(played, pulled_ - TimeToFrames(kMaxSinkLatency));
  if (played <= anchorFrame_) return std::nullopt;
  return anchor_ + FramesToTime(played - anchorFrame_);
}

void AudioRenderer::Feeder::FillLocked(char* data, qint64 frames) {
  AudioRenderer& r = renderer_;
  qint64 done = 0;
  const auto silence = [&](qint64 n) {
    std::memset(data + done * kFrameBytes, 0, static_cast<size_t>(n) * kFrameBytes);
    done += n;
    r.stats_.silenceFrames += n;
  };
  // A seek came and the device is about to be stopped: what is written now is never heard.
  if (anchored_ && anchorSerial_ != r.serial_) {
    silence(frames);
    return;
  }
  while (done < frames) {
    if (!anchored_) {
      // Nothing of the current position yet: keep the device running with silence that stands
      // for no time, and start the timeline when there is sound to put on it (or the stream
      // has ended, and silence is all there is).
      const auto hold = (!r.chunks_.empty() || r.ended_) && clock_ ? clock_->HoldForMaster(kMaxHold) : std::nullopt;
      if (!hold) {
        silence(frames - done);
        break;
      }
      anchored_ = true;
      anchorFrame_ = written_ + done;
      anchor_ = hold->at;
      anchorGeneration_ = hold->generation;
      anchorSerial_ = r.serial_;
    }
    const MediaTime cursor = anchor_ + FramesToTime(written_ + done - anchorFrame_);
    // Sound whose time has passed is cut, so what follows keeps its place.
    while (!r.chunks_.empty()) {
      Chunk& c = r.chunks_.front();
      const MediaTime at = c.start + FramesToTime(c.offset / kFrameBytes);
      if (cursor - at <= kPlaceTolerance) break;
      const qint64 cut = std::min<qint64>(TimeToFrames(cursor - at), (c.bytes.size() - c.offset) / kFrameBytes);
      c.offset += cut * kFrameBytes;
      r.bufferedBytes_ -= cut * kFrameBytes;
      r.stats_.lateFrames += cut;
      if (c.offset >= c.bytes.size()) r.chunks_.pop_front();
    }
    // Decoding behind, a gap in the stream or its end: the timeline goes on in silence, so the
    // clock, which follows it, never waits on decoding.
    if (r.chunks_.empty()) {
      silence(frames - done);
      break;
    }
    Chunk& c = r.chunks_.front();
    const MediaTime at = c.start + FramesToTime(c.offset / kFrameBytes);
    if (at - cursor > kPlaceTolerance) {
      silence(std::min<qint64>(frames - done, TimeToFrames(at - cursor)));
      continue;
    }
    const qint64 n = std::min<qint64>(frames - done, (c.bytes.size() - c.offset) / kFrameBytes);
    std::memcpy(data + done * kFrameBytes, c.bytes.constData() + c.offset, static_cast<size_t>(n) * kFrameBytes);
    c.offset += n * kFrameBytes;
    r.bufferedBytes_ -= n * kFrameBytes;
    done += n;
    r.stats_.soundFrames += n;
    if (c.offset >= c.bytes.size()) r.chunks_.pop_front();
  }
}

AudioRenderer::AudioRenderer() { AddPin(QStringLiteral("Audio Input pin (rendered)"), PinDirection::Input); }

AudioRenderer::~AudioRenderer() {
  Abort();
  if (thread_) {
    Post([](Feeder& f) { f.Shutdown(); });
    thread_->wait();
    delete feeder_;
  }
  av_channel_layout_uninit(&swrLayout_);
}

void AudioRenderer::Post(std::function<void(Feeder&)> call) {
  if (!feeder_) return;
  QMetaObject::invokeMethod(
      feeder_, [feeder = feeder_, call = std::move(call)] { call(*feeder); }, Qt::QueuedConnection);
}

void AudioRenderer::SetAudioOutput(AudioOutput* output) {
  if (output_) disconnect(output_, nullptr, this, nullptr);
  output_ = output;
  if (output_)
    connect(output_, &AudioOutput::volumeChanged, this,
            [this](double gain) { Post([gain](Feeder& f) { f.SetVolume(gain); }); });
}

AudioRenderer::Statistics AudioRenderer::Stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

std::optional<MediaTime> AudioRenderer::HeardPosition() const {
  std::lock_guard lock(mutex_);
  if (!heard_ || !heardMoving_) return heard_;
  const auto carried = std::min<std::chrono::steady_clock::duration>(std::chrono::steady_clock::now() - heardAt_,
                                                                     kMaxCarry);
  return *heard_ + std::chrono::duration_cast<MediaTime>(carried);
}

int32_t AudioRenderer::CheckInputType(const Pin&, const MediaType& type) {
  return type.major == mediatype::kAudio && type.subtype == mediatype::kPcm ? hr::Ok : hr::TypeNotAccepted;
}

void AudioRenderer::StartStreaming(const StreamingContext& context) {
  clock_ = context.clock;
  unthrottled_ = context.unthrottled;
  {
    std::lock_guard lock(mutex_);
    aborted_ = false;
  }
  if (!thread_ && output_ && output_->HasDevice() && !unthrottled_) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(kChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isNull() && device.isFormatSupported(format)) {
      thread_ = std::make_unique<QThread>();
      thread_->setObjectName(QStringLiteral("audio out"));
      feeder_ = new Feeder(*this);
      feeder_->moveToThread(thread_.get());
      thread_->start(QThread::TimeCriticalPriority);
      Post([device, gain = output_->Gain()](Feeder& f) { f.Open(device, gain); });
    }
  }
  UpdateSink();
}

void AudioRenderer::Abort() {
  {
    std::lock_guard lock(mutex_);
    aborted_ = true;
  }
  changed_.notify_all();
}

void AudioRenderer::Join() {
  Post([](Feeder& f) { f.Drop(); });
  sinkStarted_ = false;
  std::lock_guard lock(mutex_);
  chunks_.clear();
  bufferedBytes_ = 0;
}

void AudioRenderer::ClockChanged() { UpdateSink(); }

void AudioRenderer::UpdateSink() {
  bool usable = thread_ && clock_ && clock_->Rate() == 1.0;
  {
    std::lock_guard lock(mutex_);
    usable = usable && !deviceFailed_;
    toSink_ = usable;
    // Muted for another rate: what is buffered would sound, and set the clock, behind the
    // pictures once the rate is 1.0 again.
    if (!usable) {
      chunks_.clear();
      bufferedBytes_ = 0;
    }
  }
  changed_.notify_all();
  if (!thread_) return;
  const SinkState wanted = !usable ? SinkState::Stopped
                           : clock_->IsRunning() ? SinkState::Playing
                                                 : SinkState::Paused;
  // Sound starts afresh: the clock waits from this moment, not from when the audio thread gets
  // to it.
  if (wanted == SinkState::Playing && !sinkStarted_) clock_->HoldForMaster(kMaxHold);
  if (wanted != SinkState::Paused) sinkStarted_ = wanted == SinkState::Playing;
  Post([wanted, clock = clock_](Feeder& f) { f.Apply(wanted, clock); });
}

void AudioRenderer::Receive(Pin&, MediaSample&& sample) {
  {
    std::lock_guard lock(mutex_);
    if (aborted_ || sample.serial != serial_) return;
    if (sample.endOfStream) {
      stats_.endOfStream = true;
      ended_ = true;
      return;
    }
    if (!sample.frame) return;
    ++stats_.framesReceived;
    stats_.samplesReceived += sample.frame->nb_samples;
    stats_.sampleRate = sample.frame->sample_rate;
    stats_.channels = sample.frame->ch_layout.nb_channels;
    if (stats_.firstStart.count() < 0) stats_.firstStart = sample.start;
    stats_.lastEnd = std::max(stats_.lastEnd, sample.start + sample.duration);
  }
  if (unthrottled_) return;
  if (Pace(sample)) Queue(std::move(sample));
}

bool AudioRenderer::Pace(const MediaSample& sample) {
  std::unique_lock lock(mutex_);
  while (!aborted_ && sample.serial == serial_) {
    if (toSink_) return true;
    const auto delay = clock_ ? clock_->WallDelayUntil(sample.start) : std::nullopt;
    if (delay && delay->count() == 0) return false;
    const auto slice = delay ? std::min<std::chrono::nanoseconds>(*delay, kPaceSlice) : kPaceSlice;
    changed_.wait_for(lock, slice);
  }
  return false;
}

void AudioRenderer::Queue(MediaSample&& sample) {
  QByteArray bytes;
  MediaTime start{0};
  if (!Convert(*sample.frame, sample.serial, sample.start, &bytes, &start)) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    return aborted_ || sample.serial != serial_ || !toSink_ || BufferedLocked() < kMaxBuffered;
  });
  if (aborted_ || sample.serial != serial_ || !toSink_) return;
  bufferedBytes_ += bytes.size();
  chunks_.push_back({start, std::move(bytes), 0});
}

bool AudioRenderer::Convert(const AVFrame& f, int serial, MediaTime frameStart, QByteArray* bytes,
                            MediaTime* start) {
  AVChannelLayout in{};
  // PCM in AVI often says how many channels but not which; take the usual ones for that count.
  if (f.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&in, f.ch_layout.nb_channels);
  } else if (av_channel_layout_copy(&in, &f.ch_layout) < 0) {
    return false;
  }
  // A new converter for another input, and after a seek: the old one still holds samples from
  // before it.
  const bool reuse = swr_ && serial == swrSerial_ && f.sample_rate == swrRate_ && f.format == swrFormat_ &&
                     av_channel_layout_compare(&in, &swrLayout_) == 0;
  if (reuse) {
    av_channel_layout_uninit(&in);
  } else {
    swr_.reset();
    av_channel_layout_uninit(&swrLayout_);
    AVChannelLayout out{};
    av_channel_layout_default(&out, kChannels);
    SwrContext* raw = nullptr;
    const int made = swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_S16, kSampleRate, &in,
                                         static_cast<AVSampleFormat>(f.format), f.sample_rate, 0, nullptr);
    SwrContextUPtr converter(raw);
    if (made < 0 || !converter || swr_init(converter.get()) < 0) {
      av_channel_layout_uninit(&in);
      return false;
    }
    swr_ = std::move(converter);
    swrLayout_ = in;  // takes over what `in` holds
    swrRate_ = f.sample_rate;
    swrFormat_ = f.format;
    swrSerial_ = serial;
  }
  // The converter's output starts with what it still holds of the frames before.
  const int64_t held = swr_get_delay(swr_.get(), kSampleRate);
  const int capacity = swr_get_out_samples(swr_.get(), f.nb_samples);
  if (capacity <= 0) return false;
  bytes->resize(static_cast<qsizetype>(capacity) * kFrameBytes);
  uint8_t* out[1] = {reinterpret_cast<uint8_t*>(bytes->data())};
  const int got =
      swr_convert(swr_.get(), out, capacity, const_cast<const uint8_t**>(f.extended_data), f.nb_samples);
  if (got <= 0) return false;
  bytes->resize(static_cast<qsizetype>(got) * kFrameBytes);
  *start = frameStart - FramesToTime(held);
  return true;
}

MediaTime AudioRenderer::BufferedLocked() const { return FramesToTime(bufferedBytes_ / kFrameBytes); }

void AudioRenderer::Flush(Pin&, int serial, MediaTime) {
  {
    std::lock_guard lock(mutex_);
    serial_ = serial;
    chunks_.clear();
    bufferedBytes_ = 0;
    heard_.reset();
    ended_ = false;
    stats_.firstStart = MediaTime(-1);
    stats_.lastEnd = MediaTime(0);
    stats_.endOfStream = false;
  }
  changed_.notify_all();
  // What the device still holds belongs to the old position; a new stream drops it.
  Post([](Feeder& f) { f.Drop(); });
  sinkStarted_ = false;
  UpdateSink();
}

int32_t AudioRenderer::put_Balance(long balance) {
  if (balance < -10000 || balance > 10000) return hr::InvalidArg;
  balance_ = balance;
  return hr::Ok;
}

int32_t AudioRenderer::get_Balance(long* balance) const {
  if (!balance) return hr::Pointer;
  *balance = balance_;
  return hr::Ok;
}
