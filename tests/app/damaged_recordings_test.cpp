// Recordings that play only in part, in the window: a front header whose frame lasts decades still
// ends and hands over to the next recording; a front camera no decoder takes leaves the rear
// playing in its window, the front window on its "no video" picture, and a notice names the file.
#include "appfixture.h"

#include "playgraph.h"
#include "recordingwriter.h"
#include "resourceids.h"
#include "skinbitmap.h"
#include "statictrans.h"
#include "videoplayer.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Recorder-named recordings (two cameras) in a folder of their own; the second a healthy one.
struct Folder {
  explicit Folder(const RecordingSettings& damaged) {
    RecordingSettings healthy;
    healthy.durationMs = 2000;
    const RecordingSettings* settings[] = {&damaged, &healthy};
    for (int i = 0; i < 2; ++i)
      written = written && bool(WriteRecording(dir.filePath(names[i]).toStdString(), *settings[i]));
  }
  QTemporaryDir dir;
  const QString names[2] = {"20200101_000000_NOR_2R.AVI", "20200101_000100_NOR_2R.AVI"};
  bool written = true;
};

TEST(DamagedRecordings, AFrontHeaderOfDecadesPerFrameEndsAndTheNextRecordingPlays) {
  RecordingSettings damaged;
  damaged.durationMs = 2000;
  damaged.absurdTimeBase = true;
  Folder folder(damaged);
  ASSERT_TRUE(folder.written);
  MainWindowFixture f;
  ASSERT_TRUE(f.window->OnInitDialog());
  ASSERT_TRUE(f.Listed([&] { f.window->ListFolderMode(folder.dir.path()); }));
  ASSERT_TRUE(f.Opened([&] { f.window->PlayRow(0); }));
  ASSERT_EQ(f.window->CurrentIndex(), 0);
  EXPECT_EQ(f.window->Label(ids::IDC_DURATION_LABEL)->GetWindowText(), QString("00:00:02"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.window->CurrentIndex() == 1; }, 20000));
  EXPECT_TRUE(f.notices.isEmpty());
}

TEST(DamagedRecordings, AFrontCameraNoDecoderTakesIsNamedAndTheRearPlays) {
  RecordingSettings damaged;
  damaged.durationMs = 2000;
  damaged.frontCodecTag = "XXXX";
  Folder folder(damaged);
  ASSERT_TRUE(folder.written);
  MainWindowFixture f;
  ASSERT_TRUE(f.window->OnInitDialog());
  ASSERT_TRUE(f.Listed([&] { f.window->ListFolderMode(folder.dir.path()); }));
  ASSERT_TRUE(f.Opened([&] { f.window->PlayRow(0); }));
  ASSERT_EQ(f.window->CurrentIndex(), 0);
  CVideoPlayer& player = f.window->Player();
  ASSERT_TRUE(player.PlayGraph());
  EXPECT_EQ(player.PlayGraph()->State(), PlayState::Running);
  EXPECT_TRUE(player.CameraUndecodable(0));
  EXPECT_FALSE(player.CameraUndecodable(1));
  ASSERT_EQ(f.notices.size(), 1);
  EXPECT_TRUE(f.notices.first().contains(folder.names[0]));
  // The front window shows the skin's picture of an empty video area, stretched to it.
  QWidget* front = f.window->findChild<QWidget*>("Video window1");
  ASSERT_TRUE(front);
  const QImage skin = skin::LoadSkinBitmap(ids::IDB_EMPTY_VIDEO);
  const QImage shown = front->grab().toImage();
  const QPoint middle(shown.width() / 2, shown.height() / 2);
  const QColor expected = skin.pixelColor(skin.width() / 2, skin.height() / 2);
  EXPECT_LT(std::abs(shown.pixelColor(middle).red() - expected.red()) +
                std::abs(shown.pixelColor(middle).green() - expected.green()) +
                std::abs(shown.pixelColor(middle).blue() - expected.blue()),
            24);
  // A recording whose cameras both decode tells nothing.
  ASSERT_TRUE(f.Opened([&] { f.window->PlayRow(1); }));
  EXPECT_FALSE(player.CameraUndecodable(0));
  EXPECT_EQ(f.notices.size(), 1);
}

}  // namespace
