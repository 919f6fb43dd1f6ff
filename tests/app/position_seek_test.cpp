// The window's position slider on a recording with a keyframe every 3 s: while the thumb is
// dragged the pictures show the keyframe before it at once, where the drag ends and on a page step
// the exact frame. The frame gate holds the decoders after the keyframe, so what shows meanwhile
// is decided by the seek alone.
#include "appfixture.h"

#include "framegate.h"
#include "framestripe.h"
#include "graph/videorenderer.h"
#include "imageslider.h"
#include "platformservices.h"
#include "playgraph.h"
#include "recordingwriter.h"
#include "resourceids.h"
#include "videoplayer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ids;

namespace {

constexpr int kFps = 15;
constexpr int kGop = 45;  // frames 0, 45 and 90 are keyframes

int FrameAt(int ms) { return ms * kFps / 1000; }
MediaTime StartOf(int frame) { return mediatime::FromStreamTicks(frame, AVRational{1, kFps}); }

class PositionSeek : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingSettings s;
    s.cameras = 2;
    s.durationMs = 8000;
    s.video.fps = kFps;
    s.video.gopFrames = kGop;
    ASSERT_TRUE(WriteRecording(folder.filePath("20200101_120000_NOR_2F.AVI").toStdString(), s));
    gate = InstallFrameGate(f.services->Components());
    ASSERT_TRUE(f.window->OnInitDialog());
    ASSERT_TRUE(f.Listed([&] { f.window->ListFolderMode(folder.path()); }));
    f.window->PlayRow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Graph() && Graph()->State() == PlayState::Running; }, 10000));
    f.window->PlayPause();
    ASSERT_EQ(Graph()->State(), PlayState::Paused);
  }
  void TearDown() override { gate->Release(); }

  CPlayGraph* Graph() const { return f.window->Player().PlayGraph(); }
  // The frame renderer 1 (front) or 2 (rear) presents now, -1 for none or another camera's.
  int Presented(int renderer) const {
    const auto* r = dynamic_cast<VideoRenderer*>(Graph()->Renderer(renderer));
    const auto mark = r ? ReadFrameMark(r->CurrentPicture()) : std::nullopt;
    return mark && mark->camera == renderer - 1 ? mark->frameNumber : -1;
  }
  bool BothPresent(int frame) const {
    return QTest::qWaitFor([&] { return Presented(1) == frame && Presented(2) == frame; }, 10000);
  }
  // Paused at 500 ms, then the decoders held after the keyframe of the next group.
  void StartFromTheFirstGroup() {
    f.window->Player().SeekTo(500);
    ASSERT_TRUE(BothPresent(FrameAt(500)));
    gate->Hold(StartOf(kGop));
    framesBefore = gate->Frames().size();
  }
  // Both decoders hold the frame after the keyframe: whatever the keyframe led to was delivered,
  // and its presentation is in the event queue.
  bool HeldAfterTheKeyframe() {
    const bool held = QTest::qWaitFor(
        [&] {
          const std::vector<FrameGate::Frame> frames = gate->Frames();
          int decoders = 0;
          for (size_t i = framesBefore; i < frames.size(); ++i)
            if (frames[i].start == StartOf(kGop + 1)) ++decoders;
          return decoders == 2;
        },
        10000);
    QCoreApplication::processEvents();
    return held;
  }

  MainWindowFixture f;
  QTemporaryDir folder;
  std::shared_ptr<FrameGate> gate;
  size_t framesBefore = 0;
};

TEST_F(PositionSeek, ThumbTrackPreviewsTheKeyframeAndPageStepsShowOnlyTheExactFrame) {
  const struct {
    int code;
    int ms;
    bool previews;
  } cases[] = {{TB_THUMBTRACK, 4700, true}, {TB_PAGEUP, 5100, false}, {TB_PAGEDOWN, 3900, false}};
  for (const auto& c : cases) {
    StartFromTheFirstGroup();
    f.window->OnSliderScroll(IDC_POSITION_SLIDER, c.code, c.ms);
    EXPECT_EQ(f.window->Player().GetPositionMs(), static_cast<uint64_t>(c.ms)) << c.code;
    ASSERT_TRUE(HeldAfterTheKeyframe()) << c.code;
    EXPECT_EQ(Presented(1) == kGop && Presented(2) == kGop, c.previews) << c.code;
    gate->Release();
    EXPECT_TRUE(BothPresent(FrameAt(c.ms))) << c.code;
  }
}

TEST_F(PositionSeek, DraggingTheThumbShowsTheKeyframeThenTheExactFrameWhereTheDragEnds) {
  StartFromTheFirstGroup();
  CSovImageSlider* slider = f.window->Slider(IDC_POSITION_SLIDER);
  f.window->show();
  // Three fifths along: in the second group of pictures, past its keyframe.
  const QPoint point(slider->width() * 3 / 5, slider->height() / 2);
  QTest::mousePress(slider, Qt::LeftButton, {}, point);
  const int target = slider->GetPos();
  ASSERT_GT(FrameAt(target), kGop);
  ASSERT_LT(FrameAt(target), 2 * kGop);
  ASSERT_TRUE(HeldAfterTheKeyframe());
  EXPECT_TRUE(BothPresent(kGop)) << "the keyframe shows while the thumb is held";
  QTest::mouseRelease(slider, Qt::LeftButton, {}, point);
  gate->Release();
  EXPECT_TRUE(BothPresent(FrameAt(target)));
  EXPECT_EQ(f.window->Player().GetPositionMs(), static_cast<uint64_t>(target));
  EXPECT_EQ(slider->GetPos(), target);
}

}  // namespace
