// The folder given at start: a copy of a whole card (it has its "Recordings" folder) is listed as
// a card, any other folder as a folder of recordings. Whether it is a card is found off the
// window's thread, so the listing and its control states come with the rows, and --play waits
// for them.
#include "appfixture.h"

#include "configlistctrl.h"
#include "fakecard.h"
#include "reviewrun.h"
#include "resourceids.h"
#include "skinbutton.h"
#include "videoplayer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(StartFolder, ACopyOfAWholeCardIsListedAsACardAnyOtherFolderAsAFolder) {
  FakeCard card;
  card.AddRecording("20261209_080000_NOR_1F.AVI", 4096);
  card.AddRecording("20261209_080100_EVT_1F.AVI", 4096);
  card.AddFile("20261209_090000_NOR_1F.AVI", 4096);  // beside "Recordings": listed only as a folder
  struct Case {
    const char* what;
    QString folder;
    bool folderMode;
    QStringList names;
  };
  const Case cases[] = {
      {"card copy", card.Root(), false, {"20261209_080000_NOR_1F.AVI", "20261209_080100_EVT_1F.AVI"}},
      {"folder", card.RecordingsPath(), true, {"20261209_080000_NOR_1F.AVI", "20261209_080100_EVT_1F.AVI"}},
  };
  for (const Case& c : cases) {
    MainWindowFixture f;
    ASSERT_TRUE(f.window->OnInitDialog());
    ASSERT_TRUE(f.Listed([&] { f.window->ListFolderMode(c.folder); })) << c.what;
    QStringList names;
    for (int row = 0; row < f.window->RecordingList()->GetItemCount(); ++row)
      names << f.window->RecordingList()->GetItemText(row, 0);
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(f.window->FolderMode(), c.folderMode) << c.what;
    EXPECT_EQ(f.window->CardRoot(), c.folder.endsWith('/') ? c.folder : c.folder + '/') << c.what;
    EXPECT_EQ(f.window->Button(ids::IDC_FOLDER)->GetCheck(), c.folderMode) << c.what;
    EXPECT_TRUE(f.window->Button(ids::IDC_TYPE_ALL)->GetCheck()) << c.what;
    EXPECT_EQ(f.window->CurrentControlState(), CTavroPlayerDlg::Listed) << c.what;
  }
}

// --play with a folder: the first recording is asked for once the folder's rows are in, however
// late they come (a slow card, a busy machine), then the view is switched and the window is
// photographed.
TEST(ReviewRun, PlaysTheFolderOnceItsRowsAreInHoweverLateTheyCome) {
  ASSERT_FALSE(SampleCard().isEmpty()) << "the sample card fixture did not run";
  QTemporaryDir shots;
  MainWindowFixture f;
  ASSERT_TRUE(f.window->OnInitDialog());
  f.window->show();
  PlayerOptions options;
  options.folder = SampleCard();
  options.play = true;
  options.view = QStringLiteral("both");
  options.extended = true;
  options.screenshot = shots.filePath("review.png");
  auto* review = new ReviewRun(*f.window, options);  // the window's child
  review->Start();
  // The listing starts well after any fixed wait of the review would have run out.
  QTimer::singleShot(1500, f.window.get(), [&] { f.window->ListFolderMode(SampleCard()); });

  CTavroPlayerDlg& w = *f.window;
  // The recordings are opened on a worker: the view switches once a two-camera one plays.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.CurrentViewMode() == CTavroPlayerDlg::ViewExtended; }, 60000));
  EXPECT_GE(w.CurrentIndex(), 0);
  EXPECT_EQ(w.Player().VideoStreamCount(), 2);
  EXPECT_EQ(w.CurrentChannelView(), ChannelBoth);
  // The listing's own last step must not have closed what the review opened.
  EXPECT_EQ(w.CurrentControlState(), CTavroPlayerDlg::Opened);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(options.screenshot); }, 60000));
  EXPECT_FALSE(w.isVisible());  // done
}
