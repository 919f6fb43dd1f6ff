// The main window's playback commands: channel views, rear flips and capture.
#include "appfixture.h"

#include "configlistctrl.h"
#include "graph/interfaces.h"
#include "mainlayout.h"
#include "playgraph.h"
#include "recordinglists.h"
#include "recordingsession.h"
#include "resourceids.h"
#include "skinbutton.h"
#include "staticview.h"
#include "videoplayer.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ids;

// The 16:9 rectangle is centred in the client area: 1920x1200 keeps the full width, 1080 tall,
// with (1200 - 1080) / 2 = 60 above it, and an area already 16:9 is filled whole. The other rows
// pin what the fit gives for shapes that do not divide evenly.
TEST(PlaybackCommands, Fit16x9KeepsTheShapeInsideTheClientArea) {
  const struct {
    QSize client;
    QRect expected;
  } cases[] = {{{1920, 1200}, {0, 60, 1920, 1080}},
               {{1600, 800}, {96, 0, 1408, 800}},
               {{1920, 1080}, {0, 0, 1920, 1080}},
               {{1022, 682}, {0, 57, 1022, 567}}};
  for (const auto& c : cases) EXPECT_EQ(MainLayout::Fit16x9(c.client.width(), c.client.height()), c.expected);
}

TEST(PlaybackCommands, CaptureNamesFollowTheRecordingName) {
  // A name in the card's layout keeps its date and time; here EVT becomes IMG and AB becomes CB. A
  // name without that layout gets _IMG_C.jpg appended whole.
  EXPECT_EQ(RecordingSession::CaptureInitialName("20140512_134500_EVT_AB.AVI"), QString("20140512_134500_IMG_CB.jpg"));
  EXPECT_EQ(RecordingSession::CaptureInitialName("short.AVI"), QString("short.AVI_IMG_C.jpg"));
  // CaptureBasePath strips a .jpg ending in either case and leaves any other extension, so
  // trip.png stays in the base and later yields trip.png_front.jpg.
  const struct {
    const char* chosen;
    const char* base;
  } bases[] = {{"/shots/trip.jpg", "/shots/trip"},
               {"/shots/trip.JPG", "/shots/trip"},
               {"/shots/trip", "/shots/trip"},
               {"/shots/trip.png", "/shots/trip.png"}};
  for (const auto& b : bases) EXPECT_EQ(RecordingSession::CaptureBasePath(b.chosen), QString(b.base)) << b.chosen;
}

namespace {

// Opens the first recording of the sample card with the given number of cameras.
bool OpenWithCameras(MainWindowFixture& f, int cameras) {
  // The card is scanned only when no card is listed yet, so a second call reuses the rows. Rows
  // are opened in order and the first with the asked number of video streams is left open; false
  // if none matches or the scan fails.
  const QString root = f.AddCard(SampleCard(), "QX5");
  f.AnswerDriveWith(root);
  if (f.window->CardRoot().isEmpty() && !f.Listed([&] { f.window->SelectDriveAndScan(); })) return false;
  CConfigListCtrl* list = f.window->RecordingList();
  for (int row = 0; row < list->GetItemCount(); ++row) {
    f.window->Lists().SetCurrent(row);
    // A row that fails to open is skipped.
    if (!f.Opened([&] { f.window->OpenRecording(list->GetItemText(row, 4)); })) continue;
    if (f.window->Player().PlayGraph()->VideoStreamCount() == cameras) return true;
  }
  return false;
}

// Video windows are found by object name, window1 for the front and window2 for the rear.
QWidget* Video(MainWindowFixture& f, const char* name) { return f.window->findChild<QWidget*>(name); }

}  // namespace

TEST(PlaybackCommands, ChannelViewsPlaceTheVideoWindows) {
  ASSERT_FALSE(SampleCard().isEmpty()) << "the sample card fixture did not run";
  MainWindowFixture f;
  ASSERT_TRUE(f.window->OnInitDialog());
  ASSERT_TRUE(OpenWithCameras(f, 2));
  QWidget* front = Video(f, "Video window1");
  QWidget* rear = Video(f, "Video window2");

  // View 4 puts the two 344 x 194 windows side by side, the rear starting at 3 + 344 = 347.
  f.window->OnViewBoth();
  EXPECT_EQ(f.window->CurrentChannelView(), 4);
  EXPECT_EQ(front->geometry(), QRect(3, 175, 344, 194));
  EXPECT_EQ(rear->geometry(), QRect(347, 175, 344, 194));
  EXPECT_TRUE(f.window->Button(IDC_VIEW_BOTH)->GetCheck());
  EXPECT_FALSE(f.window->Button(IDC_VIEW_FRONT)->GetCheck());

  // Rear alone takes the whole 688 x 387 picture area and the front window is hidden.
  f.window->OnViewRear();
  EXPECT_EQ(rear->geometry(), QRect(3, 78, 688, 387));
  EXPECT_FALSE(front->isVisibleTo(f.window.get()));

  // A one-camera recording opens in the front view, whatever was chosen before, and refuses rear.
  ASSERT_TRUE(OpenWithCameras(f, 1));
  EXPECT_EQ(f.window->CurrentChannelView(), 1);
  EXPECT_EQ(front->geometry(), QRect(3, 78, 688, 387));
  // The button is checked first, as a click would leave it; the refusal must undo that check and
  // keep view 1.
  f.window->Button(IDC_VIEW_REAR)->SetCheck(true);
  f.window->OnViewRear();
  EXPECT_EQ(f.window->CurrentChannelView(), 1);
  EXPECT_FALSE(f.window->Button(IDC_VIEW_REAR)->GetCheck());
}

TEST(PlaybackCommands, RearFlipsNeedAPlayingRecordingAndSurviveTheNextOpen) {
  ASSERT_FALSE(SampleCard().isEmpty()) << "the sample card fixture did not run";
  MainWindowFixture f;
  ASSERT_TRUE(f.window->OnInitDialog());
  ASSERT_TRUE(OpenWithCameras(f, 2));
  // Stopped (cued): the flip unchecks its button and changes nothing.
  f.window->Button(IDC_FLIP_VERTICAL)->SetCheck(true);
  f.window->OnFlipVertical();
  EXPECT_FALSE(f.window->Button(IDC_FLIP_VERTICAL)->GetCheck());
  EXPECT_EQ(f.window->FlipVertical(), 0);

  // Once playing, the flip applies to decoder 2, the rear camera, only; decoder 1 keeps 0.
  f.window->Player().Play();
  f.window->OnFlipVertical();
  EXPECT_EQ(f.window->FlipVertical(), 1);
  EXPECT_TRUE(f.window->Button(IDC_FLIP_VERTICAL)->GetCheck());
  IDecoderParameters* rearDecoder = f.window->Player().PlayGraph()->Decoder(2);
  ASSERT_TRUE(rearDecoder);
  EXPECT_EQ(rearDecoder->GetParam(decoderparam::kFlipVertical), 1);
  ASSERT_TRUE(f.window->Player().PlayGraph()->Decoder(1));
  EXPECT_EQ(f.window->Player().PlayGraph()->Decoder(1)->GetParam(decoderparam::kFlipVertical), 0);

  // The next two-camera recording starts with the rear image as the user left it.
  const int row = f.window->CurrentIndex();
  ASSERT_TRUE(f.Opened([&] { f.window->OpenRecording(f.window->RecordingList()->GetItemText(row, 4)); }));
  EXPECT_EQ(f.window->Player().PlayGraph()->Decoder(2)->GetParam(decoderparam::kFlipVertical), 1);
}

TEST(PlaybackCommands, CaptureWritesTheCameraImagesAndKeepsThePlayState) {
  ASSERT_FALSE(SampleCard().isEmpty()) << "the sample card fixture did not run";
  MainWindowFixture f;
  ASSERT_TRUE(f.window->OnInitDialog());
  ASSERT_TRUE(OpenWithCameras(f, 2));
  QTemporaryDir shots;

  // Stopped: nothing happens.
  f.captureAnswer = shots.filePath("never.jpg");
  f.window->OnCapture();
  EXPECT_TRUE(QDir(shots.path()).isEmpty());

  // Playing then pausing gives a paused picture to capture; the capture must leave it paused and
  // write one JPEG per camera, named base_front and base_rear.
  f.window->Player().Play();
  f.window->Player().Pause();
  f.captureAnswer = shots.filePath("trip.jpg");
  f.window->OnCapture();
  EXPECT_EQ(f.window->Player().PlayGraph()->State(), PlayState::Paused);
  for (const char* name : {"trip_front.jpg", "trip_rear.jpg"}) {
    QImageReader reader(shots.filePath(name));
    EXPECT_EQ(reader.format(), QByteArray("jpeg")) << name;
    EXPECT_GT(reader.size().width(), 0) << name;
  }
  // The chosen folder is remembered for the next capture.
  EXPECT_EQ(f.window->CaptureFolder(), shots.path());

  // Running before the dialog: running again after it, also when cancelled.
  f.window->Player().Play();
  // An empty answer acts as a cancelled dialog, and the state from before it is restored.
  f.captureAnswer.clear();
  f.window->OnCapture();
  EXPECT_EQ(f.window->Player().PlayGraph()->State(), PlayState::Running);

  // An earlier capture beside the chosen name is replaced only when the user agrees.
  f.window->DialogHooks().confirmReplace = [](const QString&) { return false; };
  const QDateTime before = QFileInfo(shots.filePath("trip_rear.jpg")).lastModified();
  f.captureAnswer = shots.filePath("trip.png");
  f.window->OnCapture();
  EXPECT_TRUE(QFileInfo::exists(shots.filePath("trip.png_front.jpg")));
  f.captureAnswer = shots.filePath("trip.jpg");
  f.window->OnCapture();
  EXPECT_EQ(QFileInfo(shots.filePath("trip_rear.jpg")).lastModified(), before);
}
