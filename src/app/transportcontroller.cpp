/*
 * Drives playback from the window's transport controls and keeps the position slider, the time
 * labels and the play and mute buttons, plus the control panel's twins when one is set, in step
 * with the engine. Opening goes through the session, which answers with recordingOpened or
 * openFailed; a failed open records the file's name and queues the next row, and the gathered
 * names are shown once a later open succeeds or the list runs out. A timer started on each play
 * drives PositionTick, which also notices the end of a recording and moves on. Slider
 * notifications become seeks, rates, volume words and decoder brightness.
 */
#include "transportcontroller.h"

#include "audiooutput.h"
#include "controlpaneldlg.h"
#include "dialoghooks.h"
#include "graph/interfaces.h"
#include "imageslider.h"
#include "mainlayout.h"
#include "playgraph.h"
#include "recordingentry.h"
#include "recordinglists.h"
#include "recordingsession.h"
#include "resourceids.h"
#include "skinbutton.h"
#include "statictrans.h"
#include "videoplayer.h"

#include <QFileInfo>
#include <QTimerEvent>
#include <algorithm>
#include <climits>

using namespace ids;

namespace {

// Trackbar notification codes the handlers act on.
constexpr int kPageUp = 2;
constexpr int kPageDown = 3;
constexpr int kThumbPosition = 4;
constexpr int kThumbTrack = 5;
constexpr int kEndTrack = 8;

constexpr int kSpeedNormalPosition = 5;  // 1.0x
// Half of the volume slider's 0 to 99, and half of the volume word in both channels.
constexpr int kVolumeStartPosition = 50;
constexpr quint32 kVolumeStartWord = 0x7FFF7FFF;
// A run of unplayable recordings names at most this many of them in its notice.
constexpr int kSkippedNamesShown = 20;

// An engine with no graph counts as Empty, so callers need not check for a graph.
PlayState StateOf(const CVideoPlayer& player) {
  const CPlayGraph* graph = player.PlayGraph();
  return graph ? graph->State() : PlayState::Empty;
}

// The sliders count in int; a duration beyond that (about 24.8 days) stops at the slider's end.
int SliderValue(qint64 ms) { return static_cast<int>(std::clamp<qint64>(ms, 0, INT_MAX)); }

}  // namespace

// It has no Qt parent and is owned by the window; it listens for the session's opens and failures
// from construction on.
TransportController::TransportController(CVideoPlayer& player, AudioOutput& audio, RecordingLists& lists,
                                         RecordingSession& session, MainLayout& layout, Controls controls,
                                         PlayerDialogs& dialogs, std::function<QString(int)> loadUiString,
                                         QWidget* window)
    : QObject(nullptr),
      player_(player),
      audio_(audio),
      lists_(lists),
      session_(session),
      layout_(layout),
      controls_(controls),
      dialogs_(dialogs),
      loadUiString_(std::move(loadUiString)),
      window_(window) {
  connect(&session_, &RecordingSession::recordingOpened, this, &TransportController::OnRecordingOpened);
  connect(&session_, &RecordingSession::openFailed, this, &TransportController::OnOpenFailed);
}

TransportController::~TransportController() = default;

QString TransportController::TimeText(qint64 ms) {
  // Two digits of hours: a broken header's duration of centuries shows as the most they hold.
  constexpr qint64 kLongestShownMs = (99 * 3600 + 59 * 60 + 59) * 1000LL;
  // 99:59:59 is 359999000 ms; 3723000 ms gives s = 3723 and shows 01:02:03, and a negative value
  // shows 00:00:00.
  const qint64 s = std::clamp<qint64>(ms, 0, kLongestShownMs) / 1000;
  return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

double TransportController::RateForSpeedPosition(int position) {
  static constexpr double kRates[] = {0.2, 0.4, 0.6, 0.8, 1.0, 1.25, 1.5, 1.75, 2.0};
  // Positions 1 to 9 map to the rates in order, so the normal position 5 gives index 4, rate 1.0;
  // any position outside, such as 0, also plays at 1.0.
  if (position < 1 || position > 9) return 1.0;
  return kRates[position - 1];
}

void TransportController::SetInitialValues() {
  // Runs after the controls exist and before the panel is set; SetControlPanel gives the panel the
  // same start position.
  controls_.volume->SetRange(0, 99);
  controls_.volume->SetPos(kVolumeStartPosition);
  controls_.volume->setEnabled(true);
  // The audio starts at the level the slider shows, unmuted.
  audio_.SetVolume(kVolumeStartWord);
  controls_.mute->setEnabled(true);
  controls_.mute->SetCheck(false);

  controls_.speed->SetRange(1, 9);
  controls_.speed->SetPos(kSpeedNormalPosition);
  // Brightness starts at 0, the value OnRecordingOpened resets it to.
  controls_.brightness->SetRange(decoderparam::kMinBrightness, decoderparam::kMaxBrightness);
  controls_.brightness->SetPos(0);
}

void TransportController::SetControlPanel(CControlPanelDlg* panel) {
  panel_ = panel;
  // A null panel is accepted; every later update checks panel_ first.
  if (panel_) panel_->SetUpVolume(kVolumeStartPosition);
}

bool TransportController::IsRunningOrPaused() const {
  const PlayState state = StateOf(player_);
  return state == PlayState::Running || state == PlayState::Paused;
}

void TransportController::SetPlayLook(bool pause) {
  CSovSkinButton* play = controls_.play;
  const int image = pause ? IDB_PAUSE : IDB_PLAY;
  // Normal, disabled and focus use the same image; the two following ids are the hover and pressed
  // images.
  play->SetBitmaps(image, image + 2, image + 1, image, image);
  play->SetToolTipText(pause ? QStringLiteral("Pause") : QStringLiteral("Play"));
  play->setText(QString());
  play->update();
  if (panel_) panel_->SetPlayLook(pause);
}

void TransportController::SetMuteLook(bool muted) {
  CSovSkinButton* mute = controls_.mute;
  const int image = muted ? IDB_MUTED : IDB_UNMUTED;
  // Unlike the play button, the disabled look reuses the pressed image.
  mute->SetBitmaps(image, image + 2, image + 1, image + 2, image);
  mute->SetCheck(muted);
  mute->update();
  if (panel_) panel_->SetMuteLook(muted);
}

void TransportController::SetDuration(qint64 durationMs) {
  // The slider's range stops at INT_MAX ms while the labels and the panel get the full duration.
  controls_.position->SetRange(0, SliderValue(durationMs), false);
  controls_.duration->SetWindowText(TimeText(durationMs));
  controls_.duration->RefreshBackground();
  if (!panel_) return;
  panel_->SetPositionRange(durationMs);
  panel_->SetDurationText(TimeText(durationMs));
}

void TransportController::OnRecordingOpened(qint64 durationMs) {
  // Each successful open resets speed to 1.0x and brightness to 0, then reports the files passed
  // over on the way.
  SetDuration(durationMs);
  ResetSpeedAndBrightness();
  TellSkipped();
}

void TransportController::PlayPause() {
  // The recording being opened plays once it is open: every open is followed by play.
  if (session_.IsOpening()) return;
  const PlayState state = StateOf(player_);
  // A paused graph resumes at the speed slider's current rate, because speed changes made while
  // paused were not applied.
  if (state == PlayState::Paused) {
    SetPlayLook(true);
    player_.SetRate(RateForSpeedPosition(controls_.speed->GetPos()));
    player_.Play();
    timer_.start(kPositionTimerMs, this);
  } else if (state == PlayState::Running) {
    player_.Pause();
    SetPlayLook(false);
  } else if (lists_.RowCount() > 0) {
    const int row = lists_.FirstSelectedRow();
    if (row < 0) return;
    if (row != lists_.CurrentIndex()) {
      lists_.SetCurrent(row);
      session_.OpenRecording(lists_.PathOf(row), [this] { PlayOpened(); });
    } else {
      StartPlaying();
    }
  }
  lists_.UpdateLists();
}

void TransportController::StartPlaying() {
  // The duration is reread from the engine and the brightness slider's value applied to the graph
  // now playing.
  player_.Play();
  timer_.start(kPositionTimerMs, this);
  SetPlayLook(true);
  SetDuration(player_.GetDurationMs());
  if (player_.PlayGraph()) player_.SetBrightness(controls_.brightness->GetPos());
  layout_.UpdateControlStates(Opened);
}

void TransportController::PlayOpened() {
  StartPlaying();
  lists_.UpdateLists();
}

void TransportController::OpenAndPlay(int row) {
  const QString path = lists_.PathOf(row);
  if (path.isEmpty()) return;
  // The row is selected and scrolled into view in both lists before its open starts.
  lists_.SelectAndRevealInBoth(row);
  session_.OpenRecording(path, [this] { PlayOpened(); });
}

void TransportController::PlayPrevious() {
  const int row = lists_.RowBeforeCurrent();
  // A row before the first (-1) or past the end leaves playback as it is.
  if (row < 0 || row >= lists_.RowCount()) return;
  lists_.SetCurrent(row);
  OpenAndPlay(row);
}

void TransportController::PlayNext() {
  const int row = lists_.RowAfterCurrent();
  // Past the last row playback ends: the session closes, the display resets and any skipped names
  // are shown.
  if (row >= lists_.RowCount()) {
    StopAndReset();
    return;
  }
  lists_.SetCurrent(row);
  lists_.SetHotRow(row);
  OpenAndPlay(row);
}

void TransportController::PlayRow(int row) {
  const QString path = lists_.PathOf(row);
  if (path.isEmpty()) return;
  lists_.SetCurrent(row);
  session_.OpenRecording(path, [this] {
    // Its row may have moved meanwhile (a rescan), or be hidden by a filter (-1).
    if (lists_.CurrentIndex() >= 0) lists_.SelectInBoth(lists_.CurrentIndex());
    PlayOpened();
  });
}

void TransportController::OnOpenFailed(const QString& path) {
  // Names gather across consecutive failures and are shown together by TellSkipped.
  skipped_ << RecordingDisplayName(QFileInfo(path).fileName());
  // The next recording is tried from the event loop, not from inside this open: a card full of
  // damaged files is walked one file per turn, with the window painting in between.
  QMetaObject::invokeMethod(this, &TransportController::PlayNext, Qt::QueuedConnection);
}

void TransportController::TellSkipped() {
  if (skipped_.isEmpty()) return;
  // With 25 names, the first 20 show followed by "… (+5)"; the list is then emptied for the next
  // run.
  QStringList names = skipped_.mid(0, kSkippedNamesShown);
  if (skipped_.size() > kSkippedNamesShown) names << QStringLiteral("… (+%1)").arg(skipped_.size() - kSkippedNamesShown);
  skipped_.clear();
  dialogs_.notice(loadUiString_(IDS_CANNOT_PLAY) + '\n' + names.join('\n'));
}

void TransportController::StopAndReset() {
  // The timer stops first so no tick reads the recording being closed.
  timer_.stop();
  session_.Close();
  ResetDisplay();
  lists_.ClearCurrent();
  SetPlayLook(false);
  layout_.UpdateControlStates(Listed);
  if (window_) window_->update();
  // Reports the names left when the list ran out with no playable file after them.
  TellSkipped();
}

void TransportController::ResetDisplay() {
  controls_.position->SetPos(0, true);
  for (CSovStaticTrans* label : {controls_.elapsed, controls_.duration}) {
    label->SetWindowText(TimeText(0));
    label->RefreshBackground();
  }
  if (!panel_) return;
  panel_->SetPosition(0, true);
  panel_->SetElapsedText(TimeText(0));
  panel_->SetDurationText(TimeText(0));
}

void TransportController::ResetSpeedAndBrightness() {
  controls_.speed->SetPos(kSpeedNormalPosition, true);
  controls_.brightness->SetPos(0, true);
}

void TransportController::SetPositionSlider(qint64 positionMs, bool evenWhileDragging) {
  // During a drag the thumb stays where the user holds it, unless the caller forces it, as at the
  // end of a recording.
  if (evenWhileDragging || !controls_.position->dragging()) {
    controls_.position->SetPos(SliderValue(positionMs), true);
    controls_.position->RedrawNow();
  }
  // The panel applies the same rule through its own flag.
  if (panel_) panel_->SetPosition(positionMs, evenWhileDragging);
}

void TransportController::UpdateTimeLabels(qint64 positionMs, qint64 durationMs) {
  // Only changed texts are set: the labels sit on the skin and every set repaints the face below.
  const QString elapsedText = TimeText(positionMs);
  if (elapsedText != controls_.elapsed->GetWindowText()) {
    controls_.elapsed->SetWindowText(elapsedText);
    controls_.elapsed->RefreshBackground();
    // Only the elapsed label repaints at once, so the running clock shows on every tick; the
    // duration waits for the next paint.
    controls_.elapsed->repaint();
    if (panel_) panel_->SetElapsedText(elapsedText);
  }
  const QString durationText = TimeText(durationMs);
  if (durationText != controls_.duration->GetWindowText()) {
    controls_.duration->SetWindowText(durationText);
    controls_.duration->RefreshBackground();
    if (panel_) panel_->SetDurationText(durationText);
  }
}

void TransportController::PositionTick() {
  if (!player_.PlayGraph()) return;
  const PlayState state = StateOf(player_);
  if (state == PlayState::Running) {
    const qint64 p = player_.GetPositionMs();
    const qint64 d = player_.GetDurationMs();
    // The streams can end before the header's duration (or the duration is beyond reach).
    if (p >= d || p < 0 || player_.HasEnded()) {
      // The final position is shown even under a drag before the next row opens.
      SetPositionSlider(p, true);
      UpdateTimeLabels(p, d);
      PlayNext();
      return;
    }
    SetPositionSlider(p, false);
    UpdateTimeLabels(p, d);
    emit positionChanged(p, d);
  } else if (state == PlayState::Paused || state == PlayState::Stopped) {
    // A stopped graph is asked to pause too, and the position is still shown and sent to
    // telemetry, so a seek while not running moves slider, labels and map.
    player_.Pause();
    const qint64 p = player_.GetPositionMs();
    const qint64 d = player_.GetDurationMs();
    SetPositionSlider(p, true);
    UpdateTimeLabels(p, d);
    emit positionChanged(p, d);
  }
}

void TransportController::timerEvent(QTimerEvent* event) {
  // Only the position timer's events are handled here; others go on to QObject.
  if (event->timerId() == timer_.timerId()) {
    PositionTick();
    return;
  }
  QObject::timerEvent(event);
}

void TransportController::OnRewind() {
  // Stepping needs a running or paused graph; each press steps by 1, and the tick shows the new
  // position at once.
  if (!IsRunningOrPaused()) return;
  player_.StepBack(1);
  PositionTick();
}

void TransportController::OnForward() {
  if (!IsRunningOrPaused()) return;
  player_.StepForward(1);
  PositionTick();
  // After a forward step the picture is repainted as well.
  player_.Repaint();
}

void TransportController::ToggleMute() {
  // The button's check state decides: checked sets volume 0, unchecked restores the word for the
  // volume slider's step, which muting never moved.
  if (controls_.mute->GetCheck()) {
    audio_.SetVolume(0);
    SetMuteLook(true);
  } else {
    audio_.SetVolume(AudioOutput::WordForStep(controls_.volume->GetPos()));
    SetMuteLook(false);
  }
}

void TransportController::ApplyBrightness(int brightness) {
  CPlayGraph* graph = player_.PlayGraph();
  if (!graph) return;
  // Decoders 1 and 2 each get the brightness; a number with no decoder is skipped.
  for (int n : {1, 2}) {
    if (IDecoderParameters* decoder = graph->Decoder(n)) {
      decoder->PutParam(decoderparam::kPictureProperties, 1);
      decoder->PutParam(decoderparam::kBrightness, brightness);
    }
  }
}

void TransportController::OnSliderScroll(int sliderId, int code, int position) {
  // Page steps, thumb tracking and a thumb position count as a change for speed, volume and
  // brightness; an end of track matters only for ending a scrub.
  const bool pageOrTrack = code == kPageUp || code == kPageDown || code == kThumbTrack;
  const bool anyChange = pageOrTrack || code == kThumbPosition;
  switch (sliderId) {
    case IDC_POSITION_SLIDER:
      // The notified position, not the slider's: a tick may have moved the thumb back since.
      // While the thumb is dragged each move shows the keyframe before it at once; where the drag
      // ends, and a page step, show the exact frame.
      if (code == kThumbTrack) {
        player_.ScrubTo(static_cast<uint64_t>(std::max(position, 0)));
        scrubbing_ = true;
        PositionTick();
      } else if (code == kPageUp || code == kPageDown || code == kThumbPosition || (code == kEndTrack && scrubbing_)) {
        player_.SeekTo(static_cast<uint64_t>(std::max(position, 0)));
        scrubbing_ = false;
        PositionTick();
      }
      break;
    case IDC_SPEED_SLIDER:
      // While paused or stopped the new speed waits for the next resume.
      if (anyChange && StateOf(player_) == PlayState::Running) player_.SetRate(RateForSpeedPosition(position));
      break;
    case IDC_VOLUME_SLIDER:
      if (anyChange) {
        // A volume of 0 shows the mute look and any higher value clears it; the audio gets the
        // word for the step either way.
        SetMuteLook(position <= 0);
        audio_.SetVolume(AudioOutput::WordForStep(position));
      }
      break;
    case IDC_BRIGHTNESS_SLIDER:
      if (anyChange) ApplyBrightness(position);
      break;
    default: break;
  }
}
