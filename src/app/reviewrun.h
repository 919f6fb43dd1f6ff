// ReviewRun: what the review options of the command line do once the window shows: play the
// first recording (the first with two cameras when a two-camera view is asked for), switch the
// view, show the map once the recording's fixes are in, and save a picture of the window before
// ending.
#pragma once

#include "commandline.h"

#include <QObject>

class CTavroPlayerDlg;

class ReviewRun : public QObject {
  Q_OBJECT
 public:
  ReviewRun(CTavroPlayerDlg& window, PlayerOptions options);
  void Start();

 private:
  void PlayFirst();
  // A recording opened: the one to show, or one to pass over.
  void Opened();
  // The recording to show plays, or the list ended without one.
  void Played();
  void ShowMap();
  void MapSettled();
  void ScreenshotDue();
  void SaveScreenshot();

  CTavroPlayerDlg& window_;
  PlayerOptions options_;
  // The picture waits for its time and for the map (when one was asked for) to have drawn.
  bool screenshotDue_ = false;
  bool mapSettled_ = true;
  bool played_ = false;
};
