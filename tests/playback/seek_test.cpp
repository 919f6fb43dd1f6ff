// Seeking in recordings with long groups of pictures: bursts of steps and seeks end on the same
// exact frame in both windows, a newer seek takes over a pending one, a preview shows the keyframe
// first, a step forward decodes on instead of starting over, and the open does not wait long for
// pictures that are slow to come. The frame gate decides when decoded pictures may come.
#include "framegate.h"
#include "playertestfixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <variant>

namespace {

using playbacktest::kFps;

// 8 s at 15 fps with a keyframe every 45 frames (3 s): keyframes at frames 0, 45 and 90.
constexpr int kGop = 45;
constexpr int kLastFrame = 8 * kFps - 1;

QString LongGopRecording(bool mp4) {
  RecordingSettings s = playbacktest::BaseSettings();
  s.container = mp4 ? Container::Mp4 : Container::Avi;
  s.durationMs = 8000;
  s.video.gopFrames = kGop;
  return playbacktest::PathFor(mp4 ? "longgop.mp4" : "longgop.avi", s);
}

int FrameAt(int ms) { return std::min(ms * kFps / 1000, kLastFrame); }
MediaTime StartOf(int frame) { return mediatime::FromStreamTicks(frame, AVRational{1, kFps}); }

class SeekFixture : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    gate_ = InstallFrameGate(factory_);
  }
  void TearDown() override {
    gate_->Release();
    PlayerFixture::TearDown();
  }
  // Both windows show the frame, each its own camera's.
  bool BothShow(int frame) {
    if (!ShowsFrame(front_.get(), frame) || !ShowsFrame(rear_.get(), frame)) return false;
    return Shown(front_.get())->camera == 0 && Shown(rear_.get())->camera == 1;
  }
  void OpenPausedAt(bool mp4, int ms) {
    ASSERT_TRUE(player_->Open(LongGopRecording(mp4)));
    player_->Pause();
    ASSERT_TRUE(player_->SeekTo(ms));
    ASSERT_TRUE(BothShow(FrameAt(ms))) << ms;
  }

  std::shared_ptr<FrameGate> gate_;
};

struct Seek {
  int ms;
};
struct Scrub {
  int ms;
};
struct Step {
  int seconds;  // forward when positive
};
using Operation = std::variant<Seek, Scrub, Step>;

struct Burst {
  const char* name;
  int startMs;
  std::vector<Operation> operations;
  int endMs;  // the position the burst leaves
};

const Burst kBursts[] = {
    {"steps_forward_within_a_group", 200, {Step{1}, Step{1}}, 2200},
    {"step_forward_across_a_keyframe", 2500, {Step{1}}, 3500},
    {"steps_both_ways", 4000, {Step{-1}, Step{-1}, Step{1}}, 3000},
    {"seeks_taking_over_each_other", 1000, {Seek{7000}, Seek{500}, Seek{5100}}, 5100},
    {"drag_then_its_end", 400, {Scrub{1000}, Scrub{4500}, Scrub{6300}, Seek{6300}}, 6300},
    {"drag_back_within_a_group_then_its_end", 5900, {Scrub{5200}, Scrub{4700}, Seek{4700}}, 4700},
    {"step_past_the_end", 7500, {Step{1}}, -1},
};

struct BurstCase {
  Burst burst;
  bool mp4;
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.burst.name << (c.mp4 ? " (MP4)" : " (AVI)"); }

class BurstTest : public SeekFixture, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(BurstTest, EndsOnTheExactFrameInBothWindows) {
  const Burst& b = GetParam().burst;
  OpenPausedAt(GetParam().mp4, b.startMs);
  // One call after the other, none waiting for the pictures of the one before.
  for (const Operation& op : b.operations) {
    bool done = false;
    if (auto* s = std::get_if<Seek>(&op)) done = player_->SeekTo(s->ms);
    if (auto* s = std::get_if<Scrub>(&op)) done = player_->ScrubTo(s->ms);
    if (auto* s = std::get_if<Step>(&op)) done = s->seconds > 0 ? player_->StepForward(s->seconds) : player_->StepBack(-s->seconds);
    ASSERT_TRUE(done);
  }
  const uint64_t end = b.endMs < 0 ? player_->GetDurationMs() : static_cast<uint64_t>(b.endMs);
  EXPECT_EQ(player_->GetPositionMs(), end);
  EXPECT_TRUE(BothShow(FrameAt(static_cast<int>(end))));
  EXPECT_EQ(player_->State(), PlayState::Paused);
}

std::vector<BurstCase> BurstCases() {
  std::vector<BurstCase> cases;
  for (bool mp4 : {false, true})
    for (const Burst& b : kBursts) cases.push_back({b, mp4});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Bursts, BurstTest, ::testing::ValuesIn(BurstCases()), [](const auto& info) {
  return std::string(info.param.burst.name) + (info.param.mp4 ? "_mp4" : "_avi");
});

TEST_F(SeekFixture, WhilePlayingABurstLeavesBothWindowsOnTheSameMoment) {
  ASSERT_TRUE(player_->Open(LongGopRecording(false)));
  ASSERT_TRUE(player_->Play());
  ASSERT_TRUE(player_->SeekTo(5000));
  ASSERT_TRUE(player_->StepBack(1));
  ASSERT_TRUE(player_->StepForward(1));
  ASSERT_TRUE(player_->StepBack(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player_->GetPositionMs() > 4300; }, 10000)) << "playback goes on";
  player_->Pause();
  // Paused, the pictures settle on the frame of the position, whichever decoder was behind.
  EXPECT_TRUE(BothShow(FrameAtGraphPosition()));
}

TEST_F(SeekFixture, ANewerSeekTakesOverAndThePendingTargetIsNeverDecoded) {
  OpenPausedAt(false, 500);
  // Frames from the group of the first target on wait; those read ahead of 500 ms pass.
  gate_->Hold(StartOf(kGop - 1));
  // The first seek's decoding is under way: both decoders hold its keyframe at the gate.
  const int pending = 84;  // 5.6 s, 39 frames past the keyframe at frame 45
  ASSERT_TRUE(player_->SeekTo(5600));
  for (const QString decoder : {"FFDShow Decoder1", "FFDShow Decoder2"}) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return gate_->Reached([&](const FrameGate::Frame& f) { return f.decoder == decoder && f.start == StartOf(kGop); }); },
        10000))
        << qPrintable(decoder);
  }
  ASSERT_TRUE(player_->SeekTo(1300));
  gate_->Release();
  EXPECT_TRUE(BothShow(FrameAt(1300)));
  EXPECT_FALSE(gate_->Reached([&](const FrameGate::Frame& f) { return f.start >= StartOf(pending); }))
      << "the superseded target was decoded";
}

TEST_F(SeekFixture, APreviewShowsTheKeyframeAtOnceAndTheTargetWhenDecodingGetsThere) {
  OpenPausedAt(false, 500);
  // Nothing past the keyframe may come yet.
  gate_->Hold(StartOf(kGop));
  ASSERT_TRUE(player_->ScrubTo(5600));
  EXPECT_TRUE(BothShow(kGop));
  EXPECT_EQ(player_->GetPositionMs(), 5600u) << "the position is the target, as the thumb shows it";
  gate_->Release();
  EXPECT_TRUE(BothShow(FrameAt(5600)));
  // The exact seek where the drag ends finds the work done.
  ASSERT_TRUE(player_->SeekTo(5600));
  EXPECT_TRUE(BothShow(FrameAt(5600)));
}

TEST_F(SeekFixture, AFlipAfterAPreviewThatReachedItsTargetShowsAtOnce) {
  OpenPausedAt(false, 500);
  // A drag whose end never came (the slider lost the focus): the preview decoded on to the
  // target by itself, and the flip must not be taken for the work already done.
  ASSERT_TRUE(player_->ScrubTo(5600));
  ASSERT_TRUE(BothShow(FrameAt(5600)));
  player_->SetRearFlip(1112, 1);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const auto rear = Shown(rear_.get());
        return rear && rear->flippedVertically && rear->frameNumber == FrameAt(5600);
      },
      10000));
}

struct StepCase {
  const char* name;
  int startMs;
  int seconds;
  bool decodesTheKeyframeAgain;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class StepDecodingTest : public SeekFixture, public ::testing::WithParamInterface<StepCase> {};

// A step forward within the group decodes on from where the decoders are; a step back can only
// start over at the keyframe.
TEST_P(StepDecodingTest, DecodesOnlyWhatTheTargetNeeds) {
  const StepCase& c = GetParam();
  OpenPausedAt(false, c.startMs);
  const size_t before = gate_->Frames().size();
  ASSERT_TRUE(c.seconds > 0 ? player_->StepForward(c.seconds) : player_->StepBack(-c.seconds));
  const int target = c.startMs + c.seconds * 1000;
  ASSERT_TRUE(BothShow(FrameAt(target)));
  const std::vector<FrameGate::Frame> frames = gate_->Frames();
  const MediaTime keyframe = StartOf(FrameAt(target) / kGop * kGop);
  for (const QString decoder : {"FFDShow Decoder1", "FFDShow Decoder2"}) {
    const bool again = std::any_of(frames.begin() + static_cast<std::ptrdiff_t>(before), frames.end(),
                                   [&](const FrameGate::Frame& f) { return f.decoder == decoder && f.start == keyframe; });
    EXPECT_EQ(again, c.decodesTheKeyframeAgain) << qPrintable(decoder);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, StepDecodingTest,
                         ::testing::Values(StepCase{"forward_within_a_group", 3300, 1, false},
                                           StepCase{"back_within_a_group", 4300, -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeekFixture, AStepWhileTheDecodersCatchUpStartsOverRatherThanSkipPastItsTarget) {
  // Reading ahead of a pause at frame 49, each decoder hears that its pictures came 600 ms late:
  // it skips everything up to the next keyframe after 3.3 s, the one at frame 90.
  gate_->RunOnDecodeThread(StartOf(50), [](VideoDecoder& decoder) {
    decoder.Notify(std::chrono::milliseconds(600), mediatime::FromMs(3300));
  });
  gate_->Hold(StartOf(50));
  OpenPausedAt(false, 3300);
  for (const QString decoder : {"FFDShow Decoder1", "FFDShow Decoder2"})
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate_->ActionRan(decoder); }, 10000)) << qPrintable(decoder);
  ASSERT_TRUE(player_->StepForward(1));
  gate_->Release();
  EXPECT_TRUE(BothShow(FrameAt(4300)));
}

TEST_F(SeekFixture, OpenReturnsWithinItsBoundWhenThePicturesAreSlowAndShowsThemWhenTheyCome) {
  const QString path = LongGopRecording(false);
  gate_->Hold();
  QElapsedTimer t;
  t.start();
  ASSERT_TRUE(player_->Open(path));
  // The bound is 250 ms; anything near the old two seconds means the open waited them out.
  EXPECT_LT(t.elapsed(), 1500);
  EXPECT_EQ(player_->State(), PlayState::Stopped);
  EXPECT_FALSE(Shown(front_.get()));
  EXPECT_FALSE(Shown(rear_.get()));
  gate_->Release();
  EXPECT_TRUE(BothShow(0)) << "the first pictures show when they come, without another call";
}

TEST_F(SeekFixture, ASeekWhilePlayingGoesOnWithoutAStreamThatStopsDecoding) {
  ASSERT_TRUE(player_->Open(LongGopRecording(false)));
  ASSERT_TRUE(player_->Play());
  gate_->Hold(MediaTime::min(), "FFDShow Decoder2");
  ASSERT_TRUE(player_->SeekTo(4000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return player_->GetPositionMs() > 4300; }, 15000))
      << "the front goes on once the rear decoder has stopped getting anywhere";
  const auto front = Shown(front_.get());
  ASSERT_TRUE(front);
  EXPECT_GE(front->frameNumber, FrameAt(4000));
}

}  // namespace
