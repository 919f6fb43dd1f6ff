// Sound, heard: this program runs its own PulseAudio server with a null sink, so the player has
// an output device and the tests a recording of what came out of it. Every test recording beeps
// in the first quarter of each second, starting on the second; a beep's onset, put against where
// the playback clock stood at that moment, tells whether sound and clock agree.
#include "playertestfixture.h"
#include "clocknotes.h"
#include "pulseserver.h"

#include "testenvironment.h"

#include "audiooutput.h"
#include "graph/audiorenderer.h"
#include "platformservices.h"

#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <thread>

namespace {

using namespace std::chrono_literals;
using playbacktest::BaseSettings;
using playbacktest::PathFor;
using Clock = std::chrono::steady_clock;

// The server must be up before the program's application first asks Qt Multimedia for a device,
// which its start-up does: hence a static, made before main runs.
pulsetest::PulseServer& Server() {
  static pulsetest::PulseServer server;
  return server;
}
const bool kServerStarted = Server().Start();

// How far a beep may be heard from its second on the clock. Measured agreement is within about
// 15 ms on a quiet machine, but a 2-core machine building beside the tests has put single beeps
// 55 ms off; the benchmark measures the agreement itself. A missing correction (a device buffer of
// about 150 ms), a clock pulled to a later sample or a beep of the wrong second lies beyond this.
constexpr double kToleranceMs = 100;

// How far the clock may drift from the wall clock over a couple of seconds on a loaded machine.
// A clock held by the sound or waiting for a device falls behind by a second or more.
constexpr double kWallToleranceMs = 300;

// A beep is far louder than this; the silence between beeps stays well below it in every codec.
constexpr int kBeepThreshold = 600;

int64_t Ms(MediaTime t) { return mediatime::ToMs(t).count(); }

struct HeardBeep {
  double clockMs;  // where the clock stood when its onset came out
  int peak;
  // How far the clock may have stood behind the sound then because the machine kept the audio
  // thread from running: it carries what was heard forward for a while after each request of
  // the device, no further.
  double slackMs;
};

class SoundFixture : public PlayerFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kServerStarted) << Server().Error();
    PlayerFixture::SetUp();
    ASSERT_TRUE(Output().HasDevice()) << "Qt Multimedia does not see the private sound server";
    Output().SetVolume(0xFFFFFFFF);
    ASSERT_TRUE(recorder_.Start());
    // Recording: the monitor is connected, and the sink renders in its small steps.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder_.Samples() > pulsetest::kRate / 10; }, 10000));
  }
  void TearDown() override {
    track_.Stop();
    PlayerFixture::TearDown();
    recorder_.Stop();
    Output().SetVolume(0xFFFFFFFF);
  }

  static AudioOutput& Output() { return testenv::Services().Audio(); }
  AudioRenderer* Sound() const {
    if (!player_->PlayGraph() || !player_->PlayGraph()->FilterGraph()) return nullptr;
    return dynamic_cast<AudioRenderer*>(
        player_->PlayGraph()->FilterGraph()->FindFilterByName(QStringLiteral("DirectSound Audio Renderer")));
  }

  // Opens the recording and notes its clock from then on.
  bool Open(const QString& path) {
    if (!player_->Open(path)) return false;
    track_.Start(player_->PlayGraph()->FilterGraph()->Clock());
    return true;
  }
  bool Follow(const std::function<bool()>& done, int timeoutMs = 15000) {
    return QTest::qWaitFor(done, timeoutMs);
  }
  bool PlayUntil(int64_t ms) {
    return Follow([&] { return Ms(GraphPosition()) >= ms; });
  }
  // The beeps that came out while the clock was noted, once the recording has caught up. A beep
  // starts after `quietMs` of silence: the 750 ms between beeps hold that, while a device that
  // stalls for a moment inside a beep (a machine that stops the sound server) does not start
  // another.
  std::vector<HeardBeep> Heard(int quietMs = 400) {
    track_.Stop();
    const Clock::time_point last = track_.Last();
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder_.TimeOf(recorder_.Samples()) > last; }, 5000));
    const auto gaps = Sound()->Stats().longRequestGaps;
    std::vector<HeardBeep> out;
    for (const auto& b : recorder_.Beeps(kBeepThreshold, quietMs))
      if (const auto at = track_.At(b.at)) out.push_back({*at, b.peak, SlackAt(b.at, gaps)});
    return out;
  }
  static double SlackAt(Clock::time_point t, const std::vector<AudioRenderer::Statistics::RequestGap>& gaps) {
    double slack = 0;
    for (const auto& g : gaps) {
      const Clock::time_point carriedUntil = g.end - g.length + AudioRenderer::kMaxCarry;
      if (t >= carriedUntil && t <= g.end)
        slack = std::max(slack, std::chrono::duration<double, std::milli>(g.end - carriedUntil).count());
    }
    return slack;
  }
  static std::vector<double> ClockTimes(const std::vector<HeardBeep>& beeps) {
    std::vector<double> out;
    for (const HeardBeep& b : beeps) out.push_back(b.clockMs);
    return out;
  }

  pulsetest::SinkRecorder recorder_;
  ClockNotes track_;
};

// Each beep heard on its second, and nothing heard elsewhere.
void ExpectBeepsOn(const std::vector<HeardBeep>& heard, const std::vector<int>& seconds) {
  std::vector<double> heardMs;
  for (const HeardBeep& b : heard) heardMs.push_back(b.clockMs);
  ASSERT_EQ(heardMs.size(), seconds.size()) << ::testing::PrintToString(heardMs);
  for (size_t i = 0; i < seconds.size(); ++i)
    EXPECT_NEAR(heardMs[i], seconds[i] * 1000.0, kToleranceMs + heard[i].slackMs)
        << "beep of second " << seconds[i] << " (" << heard[i].slackMs << " ms of it while the audio thread waited)";
}

struct SoundCase {
  const char* name;
  Container container;
  AudioCodec codec;
  int rate;
  int channels;
};

std::string CaseName(const ::testing::TestParamInfo<SoundCase>& info) { return info.param.name; }
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

QString RecordingFor(const SoundCase& c) {
  RecordingSettings s = BaseSettings();
  s.container = c.container;
  s.cameras = 1;
  s.audio.codec = c.codec;
  s.audio.sampleRate = c.rate;
  s.audio.channels = c.channels;
  const char* extension = c.container == Container::Mp4 ? ".mp4" : ".avi";
  return PathFor(QStringLiteral("sound-%1%2").arg(c.name, extension), s);
}

// What recorders write, at rates and channel counts that make the converter work.
const SoundCase kSoundCases[] = {
    {"aac", Container::Avi, AudioCodec::Aac, 48000, 1},
    {"pcm_s16le", Container::Avi, AudioCodec::PcmS16le, 16000, 2},
    {"pcm_u8", Container::Avi, AudioCodec::PcmU8, 11025, 1},
    {"mulaw", Container::Avi, AudioCodec::PcmMulaw, 8000, 1},
    {"alaw", Container::Avi, AudioCodec::PcmAlaw, 8000, 1},
    {"ima_adpcm", Container::Avi, AudioCodec::AdpcmImaWav, 22050, 2},
    {"mp3", Container::Avi, AudioCodec::Mp3, 44100, 2},
    {"mp3_in_mp4", Container::Mp4, AudioCodec::Mp3, 32000, 1},
};

void ExpectDecoderInserted(const CPlayGraph& g) {
  QStringList links;
  for (const auto& c : g.Connections()) links << c.fromFilter + ":" + c.fromPin + " -> " + c.toFilter + ":" + c.toPin;
  EXPECT_TRUE(links.contains("Splitter:Audio (stream 1) -> AAC Audio Decoder:In")) << links.join('\n').toStdString();
  EXPECT_TRUE(links.contains("AAC Audio Decoder:Out -> DirectSound Audio Renderer:Audio Input pin (rendered)"))
      << links.join('\n').toStdString();
}

class SoundCodecTest : public SoundFixture, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundCodecTest, TheDecoderIsInsertedAndEveryBeepIsHeardOnItsSecond) {
  const SoundCase& c = GetParam();
  ASSERT_TRUE(Open(RecordingFor(c)));
  ExpectDecoderInserted(*player_->PlayGraph());
  ASSERT_TRUE(player_->Play());
  ASSERT_TRUE(PlayUntil(3500));
  ExpectBeepsOn(Heard(), {0, 1, 2, 3});
  const AudioRenderer::Statistics s = Sound()->Stats();
  EXPECT_EQ(s.sampleRate, c.rate);
  EXPECT_EQ(s.channels, c.channels);
  EXPECT_GE(s.samplesReceived, c.rate * 35 / 10);
  EXPECT_GT(s.soundFrames, pulsetest::kRate * 3);
}

INSTANTIATE_TEST_SUITE_P(Codecs, SoundCodecTest, ::testing::ValuesIn(kSoundCases), CaseName);

// Without a device the same decoded sound reaches the renderer, which drops each frame when the
// clock comes to it: the system clock keeps time, nothing holds it.
class SilentCodecTest : public SoundFixture, public ::testing::WithParamInterface<SoundCase> {
 protected:
  AudioOutput none_{AudioOutput::Presence::Absent};
};

TEST_P(SilentCodecTest, WithoutADeviceTheRendererTakesThePcmAndTheClockKeepsTime) {
  const SoundCase& c = GetParam();
  player_ = std::make_unique<CVideoPlayer>(factory_, &none_);
  player_->Attach(front_.get(), rear_.get());
  ASSERT_TRUE(Open(RecordingFor(c)));
  ExpectDecoderInserted(*player_->PlayGraph());
  const Clock::time_point started = Clock::now();
  ASSERT_TRUE(player_->Play());
  ASSERT_TRUE(PlayUntil(1500));
  const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  EXPECT_NEAR(Ms(GraphPosition()), wallMs, kWallToleranceMs);
  // Taken as the clock reached them: all of the played stretch, none of what lies ahead.
  const AudioRenderer::Statistics s = Sound()->Stats();
  EXPECT_EQ(s.sampleRate, c.rate);
  EXPECT_EQ(s.channels, c.channels);
  EXPECT_EQ(Ms(s.firstStart), 0);
  EXPECT_GE(Ms(s.lastEnd), 1400);
  EXPECT_LE(Ms(s.lastEnd), Ms(GraphPosition()) + 300);
  EXPECT_NEAR(s.samplesReceived, s.lastEnd.count() * c.rate / 1e7, c.rate / 10.0);
  EXPECT_EQ(s.soundFrames, 0);
  EXPECT_TRUE(Heard().empty());
}

INSTANTIATE_TEST_SUITE_P(Codecs, SilentCodecTest, ::testing::ValuesIn(kSoundCases), CaseName);

// Stops or starts the null sink, as a device that stalls (a wireless headset losing its link).
bool SuspendSink(bool suspend) {
  return QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("suspend-sink"),
                                                     QString::fromLatin1(pulsetest::kSinkName),
                                                     suspend ? QStringLiteral("1") : QStringLiteral("0")}) == 0;
}

TEST_F(SoundFixture, TheClockWaitsForTheDeviceToPlayAtTheStartAndWhenItStalls) {
  ASSERT_TRUE(Open(playbacktest::Path("one.avi")));
  const PlaybackClock& clock = player_->PlayGraph()->FilterGraph()->Clock();
  ASSERT_TRUE(player_->Play());
  // Until the device plays, the pictures stay where the sound will start.
  EXPECT_TRUE(clock.IsHeld());
  ASSERT_TRUE(Follow([&] { return Sound()->HeardPosition().has_value(); }));
  ASSERT_TRUE(Follow([&] { return !clock.IsHeld(); }));
  ASSERT_TRUE(PlayUntil(1400));
  ASSERT_TRUE(SuspendSink(true));
  const MediaTime stalled = GraphPosition();
  const Clock::time_point since = Clock::now();
  ASSERT_TRUE(Follow([&] { return Clock::now() - since > 800ms; }));
  // The clock stands with the sound once the device is seen to ask for nothing; seeing it takes
  // longer on a loaded machine, but a clock that ran on would be 800 ms further.
  EXPECT_LT(Ms(GraphPosition() - stalled), kWallToleranceMs);
  ASSERT_TRUE(SuspendSink(false));
  ASSERT_TRUE(PlayUntil(3500));
  ExpectBeepsOn(Heard(), {0, 1, 2, 3});
}

TEST_F(SoundFixture, SoundThatStartsLateIsHeardOnItsSecondWhileThePicturesPlayFromTheStart) {
  RecordingSettings s = BaseSettings();
  s.cameras = 1;
  s.audio.startMs = 1000;
  ASSERT_TRUE(Open(PathFor("late-sound.avi", s)));
  ASSERT_TRUE(player_->Play());
  // The first second's pictures are shown in their time, not skipped for the sound's start.
  ASSERT_TRUE(Follow([&] {
    const auto mark = Shown(front_.get());
    return mark && mark->frameNumber == playbacktest::kFps / 2;
  }));
  EXPECT_LT(Ms(GraphPosition()), 800);
  ASSERT_TRUE(PlayUntil(2500));
  ExpectBeepsOn(Heard(), {1, 2});
}

TEST_F(SoundFixture, TheVolumeWordScalesWhatIsHeardAndMuteSilencesIt) {
  ASSERT_TRUE(Open(playbacktest::Path("one.avi")));
  // What the transport's slider and mute button set: full, half way, muted, then the slider's 99.
  const quint32 half = AudioOutput::WordForStep(50);
  const quint32 top = AudioOutput::WordForStep(99);
  ASSERT_TRUE(player_->Play());
  // Each change half a second before a beep: the device's buffer holds less than that.
  ASSERT_TRUE(PlayUntil(500));
  Output().SetVolume(half);
  ASSERT_TRUE(PlayUntil(1500));
  Output().SetVolume(0);
  ASSERT_TRUE(PlayUntil(2500));
  Output().SetVolume(top);
  ASSERT_TRUE(PlayUntil(3500));
  const std::vector<HeardBeep> heard = Heard();
  ASSERT_EQ(ClockTimes(heard).size(), 3u) << ::testing::PrintToString(ClockTimes(heard));
  EXPECT_NEAR(heard[0].clockMs, 0, kToleranceMs + heard[0].slackMs);
  EXPECT_NEAR(heard[1].clockMs, 1000, kToleranceMs + heard[1].slackMs);
  EXPECT_NEAR(heard[2].clockMs, 3000, kToleranceMs + heard[2].slackMs) << "muted: nothing of second 2";
  const double full = heard[0].peak;
  EXPECT_NEAR(heard[1].peak / full, (half & 0xFFFF) / 65535.0, 0.05);
  EXPECT_NEAR(heard[2].peak / full, (top & 0xFFFF) / 65535.0, 0.05);
}

TEST_F(SoundFixture, TheSoundKeepsToItsSecondsThroughAPauseASeekAndAnotherRate) {
  ASSERT_TRUE(Open(playbacktest::Path("one.avi")));
  ASSERT_TRUE(player_->Play());
  ASSERT_TRUE(PlayUntil(1400));
  player_->Pause();
  const Clock::time_point paused = Clock::now();
  ASSERT_TRUE(Follow([&] { return Clock::now() - paused > 400ms; }));
  ASSERT_TRUE(player_->Play());
  ASSERT_TRUE(PlayUntil(2400));
  // Back while running: what the device held of 2.4 s is dropped, second 1 is heard on time.
  ASSERT_TRUE(player_->SeekTo(700));
  ASSERT_TRUE(PlayUntil(1600));
  // At double speed the sound stops; back at 1.0 it comes again with the pictures.
  player_->SetRate(2.0f);
  ASSERT_TRUE(PlayUntil(2600));
  player_->SetRate(1.0f);
  ASSERT_TRUE(PlayUntil(3500));
  // Back from 2.4 s to 0.7 s leaves at least 300 ms of silence before second 1 sounds again.
  ExpectBeepsOn(Heard(200), {0, 1, 2, 1, 3});
}

// Audio decoding that cannot keep up: every frame reaches the renderer late.
class SlowAudioRenderer : public AudioRenderer {
 public:
  void Receive(Pin& input, MediaSample&& sample) override {
    if (sample.frame) std::this_thread::sleep_for(2 * sample.duration);
    AudioRenderer::Receive(input, std::move(sample));
  }
};

TEST_F(SoundFixture, SoundThatDecodesTooSlowlyNeitherHoldsNorLeavesThePictures) {
  factory_.Register(clsid::DSoundRenderer, [] { return std::make_unique<SlowAudioRenderer>(); });
  ASSERT_TRUE(Open(playbacktest::Path("one.avi")));
  ASSERT_TRUE(player_->Play());
  ASSERT_TRUE(Follow([&] { return Sound()->HeardPosition().has_value(); }));
  const Clock::time_point started = Clock::now();
  const MediaTime from = GraphPosition();
  ASSERT_TRUE(Follow([&] { return Clock::now() - started > 2s; }));
  // The clock runs in real time: the late sound is cut and silence keeps its place.
  const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  EXPECT_NEAR(Ms(GraphPosition() - from), wallMs, kWallToleranceMs);
  const auto heard = Sound()->HeardPosition();
  ASSERT_TRUE(heard);
  EXPECT_NEAR(Ms(*heard), Ms(GraphPosition()), 30);
  EXPECT_GT(Sound()->Stats().lateFrames, 0);
  const auto mark = Shown(front_.get());
  ASSERT_TRUE(mark);
  EXPECT_NEAR(mark->frameNumber, Ms(GraphPosition()) * playbacktest::kFps / 1000, 2);
}

}  // namespace
