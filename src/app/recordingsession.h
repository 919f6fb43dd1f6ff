// RecordingSession: the recording in the player. It opens a recording into the engine (reading
// the file on a worker, so a slow card or a damaged file never stops the window), shows its name,
// carries out the channel views and the rear image flips, captures the current images to JPEG
// files and closes the recording; it tells the others when a recording opened or closed.
#pragma once

#include "busycursor.h"
#include "playerstates.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QString>
#include <functional>
#include <memory>

class CControlTopDlg;
class JobRunner;
class CSovSkinButton;
class CSovStaticTrans;
class CVideoPlayer;
class MainLayout;
struct PlayerDialogs;

class RecordingSession : public QObject {
  Q_OBJECT
 public:
  struct Controls {
    CSovStaticTrans* fileName;
    CSovSkinButton* flipVertical;
    CSovSkinButton* flipHorizontal;
    CSovSkinButton* viewRear;
    CSovSkinButton* viewBoth;
  };

  RecordingSession(CVideoPlayer& player, MainLayout& layout, Controls controls, PlayerDialogs& dialogs,
                   std::function<QString(int)> loadUiString, QObject* parent = nullptr);
  ~RecordingSession() override;

  // The top bar of the extended view, whose name and flip buttons are twins of the window's.
  void SetTopBar(CControlTopDlg* topBar);
  // Whether recordings are listed from a card or a folder; flips and capture need a listing.
  void SetListingActive(std::function<bool()> listingActive) { listingActive_ = std::move(listingActive); }

  // Closes the recording in the player and opens path in its place. The file is read on a worker
  // thread with the busy cursor shown; then, on this thread and in one step, the recording is
  // shown, recordingOpened is emitted and `opened` runs. When it cannot be played, openFailed is
  // emitted instead. A new open, or Close, before that supersedes this one: nothing of it is
  // shown then.
  void OpenRecording(const QString& path, std::function<void()> opened = {});
  // An open was asked for and has not ended yet.
  bool IsOpening() const;
  // Gives up an open under way, leaving the rest as it is (the window is closing).
  void CancelOpen();
  // Stops and closes the engine, forgets the channel view and empties the file name.
  void Close();

  void OnViewFront();
  void OnViewRear();
  void OnViewBoth();
  // The command of the current channel view again (after a relayout).
  void RunChannelCommand();
  void OnFlipVertical();
  void OnFlipHorizontal();
  // Both flips off and their buttons unchecked (the card went away).
  void ResetFlips();
  void OnCapture();

  bool IsRunningOrPaused() const;
  int StreamCount() const;
  QString LoadedPath() const { return loadedPath_; }
  quint8 FlipVertical() const { return flipVertical_; }
  quint8 FlipHorizontal() const { return flipHorizontal_; }
  QString CaptureFolder() const { return captureFolder_; }

  // "%s_IMG_C%s.jpg" of the name's first 15 characters and its character at position 21.
  static QString CaptureInitialName(const QString& recordingName);
  // The chosen path without a ".jpg" extension (compared upper-cased); any other extension stays.
  static QString CaptureBasePath(const QString& chosen);

 signals:
  void recordingOpened(qint64 durationMs);
  void recordingClosed();
  void openFailed(const QString& path);

 private:
  // The file was read: the graph is built, and its first pictures are awaited without blocking.
  void Built(const QString& path, std::function<void()> opened, bool built);
  void WatchCue();
  // The opened recording in the window.
  void FinishOpen(const QString& path, const std::function<void()>& opened);
  void ToggleRearFlip(quint8& flag, int parameter);
  // The one place each twin is written: the window's control and the top bar's.
  void ShowFileName(const QString& name);
  void ShowFlips();

  CVideoPlayer& player_;
  MainLayout& layout_;
  Controls controls_;
  PlayerDialogs& dialogs_;
  std::function<QString(int)> loadUiString_;
  std::function<bool()> listingActive_;
  QPointer<CControlTopDlg> topBar_;

  std::unique_ptr<JobRunner> opener_;
  // The last stage of an open: its first pictures on their way from the decoders.
  QTimer cueWatch_;
  QElapsedTimer cueing_;
  QString cuePath_;
  std::function<void()> cueOpened_;
  BusyCursor busyCursor_;
  QString loadedPath_;
  quint8 flipVertical_ = 0;
  quint8 flipHorizontal_ = 0;
  QString captureFolder_;
};
