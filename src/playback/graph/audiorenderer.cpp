#include "audiorenderer.h"

#include "audiooutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {
using namespace std::chrono_literals;

constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;
constexpr int kFrameBytes = kChannels * 2;
constexpr AVRational kDeviceTimeBase{1, kSampleRate};
// Decoded audio held ahead of the device: enough to cover a busy UI thread, short enough that
// a pause or a seek is heard at once.
constexpr MediaTime kMaxBuffered = 300ms;
// A silent renderer waits for the clock in slices this long so it notices a pause or a seek.
constexpr auto kPaceSlice = 50ms;
// Sound this close to its place on the timeline is taken as in place: the times of contiguous
// audio wobble by a sample or two through resampling and rounding, and cutting or padding by
// that little would only click.
constexpr MediaTime kPlaceTolerance = 4ms;
// The longest the clock waits at a new start for the device to play. The device starts within a
// buffer's length (about 150 ms); one that takes longer is in trouble, and the pictures must not
// wait on it.
constexpr auto kMaxHold = 1s;

MediaTime FramesToTime(int64_t frames) { return mediatime::FromStreamTicks(frames, kDeviceTimeBase); }
int64_t TimeToFrames(MediaTime t) { return mediatime::ToStreamTicks(t, kDeviceTimeBase); }

// Hands the sink's reads to the renderer.
class SinkDevice : public QIODevice {
 public:
  explicit SinkDevice(AudioRenderer& renderer) : renderer_(renderer) {}
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override { return renderer_.ReadAudio(data, maxSize); }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  AudioRenderer& renderer_;
};
}  // namespace

AudioRenderer::AudioRenderer() { AddPin(QStringLiteral("Audio Input pin (rendered)"), PinDirection::Input); }

AudioRenderer::~AudioRenderer() {
  Abort();
  StopSink();
  av_channel_layout_uninit(&swrLayout_);
}

void AudioRenderer::SetAudioOutput(AudioOutput* output) {
  if (output_) disconnect(output_, nullptr, this, nullptr);
  output_ = output;
  if (output_)
    connect(output_, &AudioOutput::volumeChanged, this, [this](double gain) {
      if (sink_) sink_->setVolume(gain);
    });
}

bool AudioRenderer::IsAudible() const {
  return sink_ && (sink_->state() == QAudio::ActiveState || sink_->state() == QAudio::IdleState);
}

AudioRenderer::Statistics AudioRenderer::Stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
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
  if (!sink_ && output_ && output_->HasDevice() && !unthrottled_) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(kChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isNull() && device.isFormatSupported(format)) {
      sink_ = std::make_unique<QAudioSink>(device, format);
      sink_->setVolume(output_->Gain());
      device_ = std::make_unique<SinkDevice>(*this);
      // Unbuffered: every byte read is one the sink plays, which the timeline counts on.
      device_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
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
  StopSink();
  std::lock_guard lock(mutex_);
  chunks_.clear();
  bufferedBytes_ = 0;
}

void AudioRenderer::ClockChanged() { UpdateSink(); }

void AudioRenderer::UpdateSink() {
  const bool usable = sink_ && clock_ && clock_->Rate() == 1.0;
  {
    std::lock_guard lock(mutex_);
    toSink_ = usable;
    // Muted for another rate: what is buffered would sound, and set the clock, behind the
    // pictures once the rate is 1.0 again.
    if (!usable) {
      chunks_.clear();
      bufferedBytes_ = 0;
    }
  }
  changed_.notify_all();
  if (!sink_) return;
  if (!usable) {
    StopSink();
  } else if (clock_->IsRunning()) {
    if (sink_->state() == QAudio::StoppedState)
      StartSink();
    else if (sink_->state() == QAudio::SuspendedState)
      sink_->resume();
  } else if (sink_->state() == QAudio::ActiveState || sink_->state() == QAudio::IdleState) {
    // A pause keeps what the device holds, to go on where it stopped.
    sink_->suspend();
  }
}

void AudioRenderer::StartSink() {
  written_ = 0;
  anchored_ = false;
  sink_->start(device_.get());
  // The device asks for its first sound a period from now; the clock waits for it from here, so
  // the sound starts with the pictures instead of a period after them.
  if (clock_ && clock_->IsRunning()) clock_->HoldForMaster(clock_->Position(), kMaxHold);
}

void AudioRenderer::StopSink() {
  written_ = 0;
  anchored_ = false;
  if (sink_ && sink_->state() != QAudio::StoppedState) sink_->stop();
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

qint64 AudioRenderer::ReadAudio(char* data, qint64 maxSize) {
  const qint64 frames = maxSize / kFrameBytes;
  {
    std::lock_guard lock(mutex_);
    FillLocked(data, frames);
  }
  changed_.notify_all();
  written_ += frames;
  if (clock_ && clock_->IsRunning()) {
    if (const auto heard = HeardPosition()) clock_->SyncToMaster(*heard);
  }
  return frames * kFrameBytes;
}

qint64 AudioRenderer::FillLocked(char* data, qint64 frames) {
  qint64 done = 0;
  const auto silence = [&](qint64 n) {
    std::memset(data + done * kFrameBytes, 0, static_cast<size_t>(n) * kFrameBytes);
    done += n;
    stats_.silenceFrames += n;
  };
  while (done < frames) {
    if (!anchored_) {
      // Nothing of the current position yet: keep the device running with silence that stands
      // for no time, and start the timeline when there is sound to put on it (or the stream
      // has ended, and silence is all there is).
      if ((chunks_.empty() && !ended_) || !clock_ || !clock_->IsRunning()) {
        silence(frames - done);
        break;
      }
      anchored_ = true;
      anchorFrame_ = written_ + done;
      anchor_ = clock_->Position();
      anchorSerial_ = serial_;
      clock_->HoldForMaster(anchor_, kMaxHold);
    }
    const MediaTime cursor = anchor_ + FramesToTime(written_ + done - anchorFrame_);
    // Sound whose time has passed is cut, so what follows keeps its place.
    while (!chunks_.empty()) {
      Chunk& c = chunks_.front();
      const MediaTime at = c.start + FramesToTime(c.offset / kFrameBytes);
      if (cursor - at <= kPlaceTolerance) break;
      const qint64 cut = std::min<qint64>(TimeToFrames(cursor - at), (c.bytes.size() - c.offset) / kFrameBytes);
      c.offset += cut * kFrameBytes;
      bufferedBytes_ -= cut * kFrameBytes;
      stats_.lateFrames += cut;
      if (c.offset >= c.bytes.size()) chunks_.pop_front();
    }
    // Decoding behind, a gap in the stream or its end: the timeline goes on in silence, so the
    // clock, which follows it, never waits on decoding.
    if (chunks_.empty()) {
      silence(frames - done);
      break;
    }
    Chunk& c = chunks_.front();
    const MediaTime at = c.start + FramesToTime(c.offset / kFrameBytes);
    if (at - cursor > kPlaceTolerance) {
      silence(std::min<qint64>(frames - done, TimeToFrames(at - cursor)));
      continue;
    }
    const qint64 n = std::min<qint64>(frames - done, (c.bytes.size() - c.offset) / kFrameBytes);
    std::memcpy(data + done * kFrameBytes, c.bytes.constData() + c.offset, static_cast<size_t>(n) * kFrameBytes);
    c.offset += n * kFrameBytes;
    bufferedBytes_ -= n * kFrameBytes;
    done += n;
    stats_.soundFrames += n;
    if (c.offset >= c.bytes.size()) chunks_.pop_front();
  }
  return done;
}

std::optional<MediaTime> AudioRenderer::HeardPosition() const {
  if (!sink_ || !anchored_ || sink_->state() == QAudio::StoppedState) return std::nullopt;
  {
    std::lock_guard lock(mutex_);
    if (anchorSerial_ != serial_) return std::nullopt;
  }
  const int64_t played = sink_->processedUSecs() * kSampleRate / 1'000'000;
  if (played <= anchorFrame_) return std::nullopt;
  return anchor_ + FramesToTime(played - anchorFrame_);
}

void AudioRenderer::Flush(Pin&, int serial, MediaTime) {
  {
    std::lock_guard lock(mutex_);
    serial_ = serial;
    chunks_.clear();
    bufferedBytes_ = 0;
    stats_.firstStart = MediaTime(-1);
    stats_.lastEnd = MediaTime(0);
    stats_.endOfStream = false;
    ended_ = false;
  }
  changed_.notify_all();
  // What the device still holds belongs to the old position; a new stream drops it.
  StopSink();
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
