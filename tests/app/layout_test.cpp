// Where the main window's controls are in its three arrangements, and the keys it takes before
// its controls see them.
#include "appfixture.h"

#include "configlistctrl.h"
#include "imageslider.h"
#include "maincontrols.h"
#include "playgraph.h"
#include "recordinglists.h"
#include "resourceids.h"
#include "skinbitmap.h"
#include "skinbutton.h"
#include "videoplayer.h"

#include <QScreen>
#include <QSet>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace ids;

namespace {

// One control the arrangement expects: its resource id and the geometry it must have, in window
// coordinates because geometry() is relative to the parent.
struct Expected {
  int id;
  QRect rect;
};

// Every button, slider and label of the window.
QList<int> AllControls(const CTavroPlayerDlg& w) {
  // Each id is also checked to exist as a child named by ControlName, so a control missing from
  // the window fails here by its id.
  QList<int> ids;
  for (const ButtonSpec& b : MainButtons()) ids << b.id;
  for (const SliderSpec& s : MainSliders()) ids << s.id;
  ids << IDC_ELAPSED_LABEL << IDC_DURATION_LABEL << IDC_FILE_NAME_LABEL;
  for (int id : ids) EXPECT_TRUE(w.findChild<QWidget*>(ControlName(id))) << id;
  return ids;
}

// Checks the places of the expected controls and that exactly those of them are visible.
void ExpectArrangement(const CTavroPlayerDlg& w, const std::vector<Expected>& expected) {
  // Ids the arrangement lists; every other control from AllControls must be hidden, so a layout
  // that leaves an extra control showing fails as well as one that misplaces a control.
  QSet<int> shown;
  for (const Expected& e : expected) {
    QWidget* c = w.findChild<QWidget*>(ControlName(e.id));
    ASSERT_TRUE(c) << e.id;
    EXPECT_EQ(c->geometry(), e.rect) << e.id;
    shown << e.id;
  }
  // isVisibleTo the window rather than isVisible, so the check means the same whether or not the
  // window has been shown; the normal-view test never shows it.
  for (int id : AllControls(w))
    EXPECT_EQ(w.findChild<QWidget*>(ControlName(id))->isVisibleTo(&w), shown.contains(id)) << id;
}

}  // namespace

TEST(Layout, NormalViewPlacesEveryControl) {
  MainWindowFixture f;
  ASSERT_TRUE(f.window->OnInitDialog());
  ExpectArrangement(*f.window, {
      {IDC_INFORMATION, {150, 12, 37, 28}},     {IDC_MINIMIZE, {937, 12, 36, 28}},
      {IDC_CLOSE, {973, 12, 37, 28}},           {IDC_VIEW_FRONT, {431, 53, 36, 22}},
      {IDC_VIEW_REAR, {467, 53, 36, 22}},       {IDC_VIEW_BOTH, {501, 53, 36, 22}},
      {IDC_FLIP_VERTICAL, {543, 53, 36, 22}},   {IDC_FLIP_HORIZONTAL, {579, 53, 34, 22}},
      {IDC_CAPTURE, {613, 53, 34, 22}},         {IDC_EXTEND, {647, 53, 36, 22}},
      {IDC_FOLDER, {871, 53, 36, 22}},          {IDC_CALENDAR, {907, 53, 36, 22}},
      {IDC_SAVE, {940, 53, 34, 22}},            {IDC_DELETE, {974, 53, 36, 22}},
      {IDC_CHECK_ALL, {963, 107, 39, 19}},      {IDC_TYPE_ALL, {695, 78, 81, 29}},
      {IDC_TYPE_NORMAL, {776, 78, 81, 29}},     {IDC_TYPE_EVENT, {857, 78, 81, 29}},
      {IDC_TYPE_MOTION, {938, 78, 82, 29}},     {IDC_REWIND, {450, 475, 36, 28}},
      {IDC_FORWARD, {486, 475, 37, 28}},        {IDC_PLAY, {535, 475, 37, 28}},
      {IDC_PREVIOUS, {584, 475, 36, 28}},       {IDC_NEXT, {620, 475, 37, 28}},
      {IDC_MAP_LARGER, {937, 639, 36, 22}},     {IDC_MAP_SHOW, {973, 639, 37, 22}},
      {IDC_SPEED_ICON, {450, 544, 22, 16}},     {IDC_MUTE, {450, 581, 22, 16}},
      {IDC_BRIGHTNESS_ICON, {450, 617, 22, 21}}, {IDC_POSITION_SLIDER, {30, 474, 391, 20}},
      {IDC_SPEED_SLIDER, {477, 544, 179, 15}},  {IDC_VOLUME_SLIDER, {477, 582, 179, 15}},
      {IDC_BRIGHTNESS_SLIDER, {477, 620, 179, 15}}, {IDC_ELAPSED_LABEL, {40, 494, 50, 13}},
      {IDC_DURATION_LABEL, {364, 494, 50, 13}}, {IDC_FILE_NAME_LABEL, {121, 57, 290, 15}},
  });
  EXPECT_TRUE(f.window->RecordingList()->isVisibleTo(f.window.get()));
  // The normal view gives the map view no area at all.
  EXPECT_EQ(f.window->findChild<QWidget*>(ControlName(IDC_MAP_VIEW))->geometry(), QRect(0, 0, 0, 0));
}

TEST(Layout, ExtendedViewPlacesTheBottomControlsByTheWindowsSize) {
  MainWindowFixture f;
  ASSERT_TRUE(f.window->OnInitDialog());
  CTavroPlayerDlg& w = *f.window;
  w.show();
  w.OnExtend();
  // OnExtend maximizes the window, and the expected rectangles depend on its final size, so the
  // test waits until the size equals the screen's available geometry.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.isMaximized() && w.size() == w.screen()->availableGeometry().size(); }, 5000));
  const int W = w.width();
  const int H = w.height();
  // The position slider is W - 599 wide, so a narrower screen would give it no width; with W =
  // 1920 it is 1321 wide and Play sits at x = 1455.
  ASSERT_GT(W, 599);
  // The bottom controls hang from the right and bottom edges: with H = 1040, Play's row starts at
  // y = 1004 and the volume slider at y = 1009.
  ExpectArrangement(w, {
      {IDC_INFORMATION, {W - 94, H - 36, 37, 28}}, {IDC_EXTEND, {W - 56, 7, 36, 22}},
      {IDC_REWIND, {W - 550, H - 36, 36, 28}},     {IDC_FORWARD, {W - 514, H - 36, 37, 28}},
      {IDC_PLAY, {W - 465, H - 36, 37, 28}},       {IDC_PREVIOUS, {W - 416, H - 36, 36, 28}},
      {IDC_NEXT, {W - 380, H - 36, 37, 28}},       {IDC_POSITION_SLIDER, {20, H - 39, W - 599, 20}},
      {IDC_VOLUME_SLIDER, {W - 291, H - 31, 181, 15}},
  });
  EXPECT_FALSE(w.RecordingList()->isVisibleTo(&w));

  // Escape leaves it as the extend button does.
  QTest::keyClick(w.RecordingList(), Qt::Key_Escape);
  // Escape returns to the normal view with the fixed normal size and the title buttons back in
  // their normal places.
  EXPECT_EQ(w.CurrentViewMode(), CTavroPlayerDlg::ViewNormal);
  EXPECT_EQ(w.size(), kNormalWindowSize);
  EXPECT_EQ(w.Button(IDC_CLOSE)->geometry(), QRect(973, 12, 37, 28));
  EXPECT_TRUE(w.RecordingList()->isVisibleTo(&w));
}

TEST(Layout, LargeMapLeavesTheTitleButtonsTheWayBackAndTheMap) {
  MainWindowFixture f;
  ASSERT_TRUE(f.window->OnInitDialog());
  // LayoutForView is called directly; the large-map layout leaves CurrentViewMode at ViewNormal,
  // as the check below shows.
  f.window->LayoutForView(CTavroPlayerDlg::ViewLargeMap);
  ExpectArrangement(*f.window, {
      {IDC_INFORMATION, {150, 12, 37, 28}}, {IDC_MINIMIZE, {937, 12, 36, 28}},
      {IDC_CLOSE, {973, 12, 37, 28}},       {IDC_MAP_LARGER, {897, 12, 37, 28}},
  });
  EXPECT_FALSE(f.window->RecordingList()->isVisibleTo(f.window.get()));
  // In the large-map layout the map fills the body below the title buttons.
  EXPECT_EQ(f.window->findChild<QWidget*>(ControlName(IDC_MAP_VIEW))->geometry(), QRect(2, 48, 1017, 615));
  EXPECT_EQ(f.window->CurrentViewMode(), CTavroPlayerDlg::ViewNormal);

  // The larger-map button leads back with its own images and no tooltip, until the normal layout.
  CSovSkinButton* larger = f.window->Button(IDC_MAP_LARGER);
  // Both images are converted to RGB32 so that a difference in format or alpha alone does not make
  // equal pixels compare unequal.
  auto shows = [larger](int id) {
    return larger->grab().toImage().convertToFormat(QImage::Format_RGB32) ==
           skin::LoadSkinBitmap(id).convertToFormat(QImage::Format_RGB32);
  };
  EXPECT_TRUE(shows(IDB_REDUCE));
  EXPECT_TRUE(larger->toolTip().isEmpty());
  // Back in the normal layout the button takes its own image and its normal place again.
  f.window->LayoutForView(CTavroPlayerDlg::ViewNormal);
  EXPECT_TRUE(shows(IDB_MAP_LARGER));
  EXPECT_EQ(larger->geometry(), QRect(937, 639, 36, 22));
}

TEST(Keys, TheWindowTakesItsKeysBeforeAnyControl) {
  ASSERT_FALSE(SampleCard().isEmpty()) << "the sample card fixture did not run";
  MainWindowFixture f;
  const QString root = f.AddCard(SampleCard(), "QX5");
  f.AnswerDriveWith(root);
  ASSERT_TRUE(f.window->OnInitDialog());
  ASSERT_TRUE(f.Listed([&] { EXPECT_TRUE(f.window->SelectDriveAndScan()); }));
  CTavroPlayerDlg& w = *f.window;
  w.show();
  // Row 1 is played so that both Page Down and Page Up have a neighbouring row to move to.
  ASSERT_TRUE(f.Opened([&] { w.PlayRow(1); }));
  CVideoPlayer& player = w.Player();
  ASSERT_TRUE(player.PlayGraph());
  // Reports Empty while there is no play graph, so the waits can poll the state across a change of
  // row.
  auto state = [&] { return player.PlayGraph() ? player.PlayGraph()->State() : PlayState::Empty; };

  // The keys act in sequence on one playback: Right first pauses and seeks to 1000 ms, then
  // expects 2000 ms, so one arrow step is 1000 ms, and Left brings it back to 1000 ms.
  const struct {
    Qt::Key key;
    std::function<void()> before;
    std::function<bool()> done;
    const char* what;
  } keys[] = {
      {Qt::Key_Space, [] {}, [&] { return state() == PlayState::Paused; }, "space pauses"},
      {Qt::Key_Space, [] {}, [&] { return state() == PlayState::Running; }, "space plays"},
      {Qt::Key_Right, [&] { w.PlayPause(); player.SeekTo(1000); }, [&] { return player.GetPositionMs() == 2000; },
       "right steps forward"},
      {Qt::Key_Left, [] {}, [&] { return player.GetPositionMs() == 1000; }, "left steps back"},
      {Qt::Key_PageDown, [] {}, [&] { return w.CurrentIndex() == 2 && state() == PlayState::Running; },
       "page down plays the next row"},
      {Qt::Key_PageUp, [] {}, [&] { return w.CurrentIndex() == 1 && state() == PlayState::Running; },
       "page up plays the previous row"},
      {Qt::Key_Return, [] {}, [&] { return w.isVisible() && w.result() == 0 && w.CurrentIndex() == 1; },
       "enter changes nothing"},
  };
  // The keys reach the window whichever control has the focus: the list, a slider, a button.
  QWidget* targets[] = {w.RecordingList(), w.Slider(IDC_SPEED_SLIDER), w.Button(IDC_SAVE)};
  int n = 0;
  for (const auto& k : keys) {
    k.before();
    // The focus rotates over the three targets by key index: Space goes to the list, the second
    // Space and Page Down to the speed slider, Right and Page Up to the Save button.
    QWidget* target = targets[n++ % 3];
    target->setFocus();
    QTest::keyClick(target, k.key);
    // Polls for up to 5 seconds, because playback state and position change after the key event
    // rather than within it.
    EXPECT_TRUE(QTest::qWaitFor(k.done, 5000)) << k.what;
  }
  // The slider never moved by the keys it would otherwise take.
  EXPECT_EQ(w.Slider(IDC_SPEED_SLIDER)->GetPos(), 5);
}
