/*
 * Builds and runs the player's main window. The constructor makes the engine and the shared
 * recording lists; OnInitDialog sizes the frameless window, resolves the interface language,
 * creates the skinned controls from their spec tables, creates and wires the controllers, hands
 * them the extended view's panels and queues the search for a card. Afterwards each button click,
 * slider scroll, list click and taken key arrives here by control id and is forwarded to the
 * layout, session, transport, library or telemetry controller. The getters that may run before
 * CreateControllers fall back to defaults, and StopEngine runs from the destructor, the close
 * event and the close button.
 */
#include "tavroplayerdlg.h"

#include "audiooutput.h"
#include "configlistctrl.h"
#include "decodersettings.h"
#include "extendedviewbars.h"
#include "paneldialog.h"
#include "recordinglist.h"
#include "imageslider.h"
#include "librarycontroller.h"
#include "mainlayout.h"
#include "platformservices.h"
#include "recordinglists.h"
#include "recordingsession.h"
#include "removabledrives.h"
#include "resourceids.h"
#include "skinbitmap.h"
#include "skinbutton.h"
#include "staticview.h"
#include "statictrans.h"
#include "stringtable.h"
#include "telemetrycontroller.h"
#include "transportcontroller.h"
#include "uilanguage.h"
#include "videoplayer.h"
#include "windowtelemetryhost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

using namespace ids;

namespace {

const char kWindowTitle[] = "TAVRO Roadcask QX5";
// Where the face shows its pictures of an empty video area and of the map buttons' strip.
constexpr QPoint kEmptyVideoAt(3, 77);
constexpr QPoint kMapStripSmallAt(695, 437);
constexpr QPoint kMapStripHiddenAt(695, 635);

// Decodes the skin bitmap anew on each call; painting goes through CachedSkin instead.
QPixmap SkinPixmap(int id) { return QPixmap::fromImage(skin::LoadSkinBitmap(id)); }

}  // namespace

// The frameless window has no platform caption, so mousePressEvent drags it by its face. lists_ is
// a Qt child and is deleted with the window; the language starts at kLangKorean and is replaced in
// OnInitDialog.
CTavroPlayerDlg::CTavroPlayerDlg(PlatformServices& services, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      services_(services),
      uiLanguage_(kLangKorean),
      player_(std::make_unique<CVideoPlayer>(services.Components(), &services.Audio())),
      lists_(new RecordingLists(this)) {
  setObjectName(ControlName(kMainDialogTemplate));
  // The whole face is painted from the skin; nothing of the platform's background shows.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The string loader captures this and reads uiLanguage_ at call time, so the default dialogs
  // follow the language resolved later in OnInitDialog.
  InstallDefaultDialogs(dialogs_, this, services_, [this](int id) { return LoadUiString(id); });
}

CTavroPlayerDlg::~CTavroPlayerDlg() {
  // The filter was installed on the whole application; removing it first keeps key presses from
  // reaching eventFilter while the controllers are being destroyed.
  qApp->removeEventFilter(this);
  // StopEngine checks each controller, so it also runs when start-up ended before
  // CreateControllers.
  StopEngine();
}

// The position timer stops first so no tick reads the graph while it closes; the session's pending
// open is cancelled before the player it opens into is closed.
void CTavroPlayerDlg::StopEngine() {
  if (transport_) transport_->StopTimer();
  if (telemetry_) telemetry_->Shutdown();
  if (session_) session_->CancelOpen();
  player_->Close();
}

QString CTavroPlayerDlg::LoadUiString(int id) const { return services_.Strings().Load(id, uiLanguage_); }

bool CTavroPlayerDlg::OnInitDialog() {
  setWindowIcon(QIcon(SkinPixmap(IDI_MAIN)));
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  ApplyDecoderSettings(services_.Registry());

  // The size is fixed after the resize, so the frame cannot be dragged to another size.
  resize(kNormalWindowSize);
  setFixedSize(kNormalWindowSize);

  // Resolved from the registry and the system locale before any control, list or dialog string is
  // made.
  uiLanguage_ = ResolveUiLanguage(services_.Registry(), QLocale());

  CreateControls();
  // LayoutForView forwards to layout_, which CreateControls has just made; called earlier it would
  // reach a null controller.
  LayoutForView(ViewNormal);

  ApplyDecoderSettings(services_.Registry());
  // The start-up test of the outside components; a missing one shows up when a recording fails
  // to open, which moves on to the next recording and says which one could not be played.
  player_->CheckFilters();

  // Drives() may return null, and then no removal is watched. The removal is queued, so
  // OnDriveRemoved runs from the event loop and not inside the watcher's own notification.
  if (RemovableDrives* drives = services_.Drives()) {
    connect(drives, &RemovableDrives::volumeRemoved, this, &CTavroPlayerDlg::OnDriveRemoved, Qt::QueuedConnection);
    drives->StartWatching();
  }

  // Panels come after the controllers because CreatePanels hands them to the layout, session,
  // transport and library; on failure start-up ends before the key filter and the card search are
  // set up.
  if (!CreatePanels()) return false;

  UpdateControlStates(NoRecordings);
  // Installed on the application, the filter sees key presses aimed at any widget, so the player
  // keys work whichever control has focus.
  qApp->installEventFilter(this);
  // Queued, so the card search runs from the event loop only after OnInitDialog has returned.
  QMetaObject::invokeMethod(this, &CTavroPlayerDlg::OnDetectCard, Qt::QueuedConnection);
  return true;
}

bool CTavroPlayerDlg::CreatePanels() {
  // The setters below receive the panels even when one is null; the result only reports afterwards
  // whether all three were made.
  bars_ = std::make_unique<ExtendedViewBars>(*this, this, &services_.Audio());
  // The controllers write the panels' twins from now on.
  layout_->SetBars(bars_.get());
  session_->SetTopBar(bars_->TopBar());
  transport_->SetControlPanel(bars_->ControlPanel());
  library_->SetFileListPanel(bars_->FileListPanel());
  return bars_->TopBar() && bars_->ControlPanel() && bars_->FileListPanel();
}

void CTavroPlayerDlg::CreateControls() {
  controls_.frontVideo = new CStaticView(QStringLiteral("Video window1"), this);
  // A QRect built from two corners includes both, so the front view is 321 x 143 pixels with its
  // top left at 2, 175.
  controls_.frontVideo->setGeometry(QRect(QPoint(2, 175), QPoint(322, 317)));
  controls_.frontVideo->show();
  controls_.rearVideo = new CStaticView(QStringLiteral("Video window2"), this);
  controls_.rearVideo->setGeometry(QRect(QPoint(348, 174), QPoint(668, 414)));
  // The rear view starts hidden; only the front view shows in the start-up layout.
  controls_.rearVideo->hide();

  // The player draws into these two views, so both must exist before it is attached.
  player_->Attach(controls_.frontVideo, controls_.rearVideo);

  CreateButtons();
  CreateSlidersAndLabels();
  controls_.recordingList = new CConfigListCtrl(IDC_RECORDING_LIST, this);
  controls_.recordingList->setGeometry(695, 126, 308, 508);
  controls_.recordingList->CreateScrollbar();
  controls_.recordingList->UpdateLayout();
  // lists_ owns the model shared by this list and by the panel's twin list, so a change made
  // through one shows in both.
  SetUpRecordingList(*controls_.recordingList, &lists_->Model());
  lists_->SetMainList(controls_.recordingList);

  // The controllers take the controls made above, so they come after them; commands are connected
  // once the controllers they forward to exist, and the initial slider values are set last.
  CreateControllers();
  ConnectCommands();
  transport_->SetInitialValues();
}

void CTavroPlayerDlg::CreateButtons() {
  for (const ButtonSpec& spec : MainButtons()) {
    // Check buttons keep a checked state that handlers such as ToggleMute read; push buttons only
    // click.
    auto* button = new CSovSkinButton(spec.id, spec.check ? ButtonKind::Check : ButtonKind::Push, this);
    button->SetBitmaps(spec.normal, spec.pressed, spec.hover, spec.disabled, spec.focus);
    // The text is cleared so only the skin bitmaps show.
    button->setText(QString());
    button->SetToolTipText(QString::fromUtf8(spec.tooltip));
    // Stored by command id: DispatchCommand and the controllers' Controls find each button by that
    // same id.
    controls_.buttons.insert(spec.id, button);
  }
}

void CTavroPlayerDlg::CreateSlidersAndLabels() {
  for (const SliderSpec& spec : MainSliders()) {
    auto* slider = new CSovImageSlider(spec.id, this);
    slider->SetBitmaps(spec.channel, spec.fill, spec.thumb, spec.drag, spec.focus);
    // With the wheel off, scrolling over the face never moves a slider.
    slider->SetWheelEnabled(false);
    controls_.sliders.insert(spec.id, slider);
  }
  controls_.Slider(IDC_POSITION_SLIDER)->setGeometry(39, 477, 371, 20);

  struct LabelSpec {
    int id;
    int image;
    QColor colour;
    const char* text;
  };
  const LabelSpec specs[] = {
      {IDC_ELAPSED_LABEL, IDB_ELAPSED_LABEL, QColor(33, 34, 36), "00:00:00"},
      {IDC_DURATION_LABEL, IDB_DURATION_LABEL, QColor(33, 34, 36), "00:00:00"},
      {IDC_FILE_NAME_LABEL, IDB_FILE_NAME_LABEL, QColor(146, 146, 146), ""},
  };
  for (const LabelSpec& spec : specs) {
    auto* label = new CSovStaticTrans(spec.id, this);
    label->SetBackgroundImage(spec.image);
    label->bkColour.reset();
    label->textColour = spec.colour;
    label->SetWindowText(QString::fromUtf8(spec.text));
    // The file name label keeps the default font and alignment; only the two time labels are
    // shrunk and centred.
    if (spec.id != IDC_FILE_NAME_LABEL) {
      // The time fits inside the rounded ends of its 50 x 13 background only a size smaller.
      label->SetFontHeight(14);
      label->SetAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    label->RefreshBackground();
    controls_.labels.insert(spec.id, label);
  }
}

void CTavroPlayerDlg::CreateControllers() {
  // One loader shared by the three controllers that show notices.
  const auto loadUiString = [this](int id) { return LoadUiString(id); };
  // The order follows the constructors' arguments: the layout is needed by all that follow, the
  // session by the transport and library, and the transport by the library.
  layout_ = std::make_unique<MainLayout>(*this, controls_, *player_, services_.Audio());
  session_ = std::make_unique<RecordingSession>(
      *player_, *layout_,
      RecordingSession::Controls{controls_.Label(IDC_FILE_NAME_LABEL), controls_.Button(IDC_FLIP_VERTICAL),
                                 controls_.Button(IDC_FLIP_HORIZONTAL), controls_.Button(IDC_VIEW_REAR),
                                 controls_.Button(IDC_VIEW_BOTH)},
      dialogs_, loadUiString);
  transport_ = std::make_unique<TransportController>(
      *player_, services_.Audio(), *lists_, *session_, *layout_,
      TransportController::Controls{controls_.Button(IDC_PLAY), controls_.Button(IDC_MUTE),
                                    controls_.Slider(IDC_POSITION_SLIDER), controls_.Slider(IDC_SPEED_SLIDER),
                                    controls_.Slider(IDC_VOLUME_SLIDER), controls_.Slider(IDC_BRIGHTNESS_SLIDER),
                                    controls_.Label(IDC_ELAPSED_LABEL), controls_.Label(IDC_DURATION_LABEL)},
      dialogs_, loadUiString, this);
  library_ = std::make_unique<LibraryController>(
      services_, *lists_, *transport_, *session_, *layout_,
      LibraryController::Controls{{controls_.Button(IDC_TYPE_ALL), controls_.Button(IDC_TYPE_NORMAL),
                                   controls_.Button(IDC_TYPE_EVENT), controls_.Button(IDC_TYPE_MOTION)},
                                  controls_.Button(IDC_CALENDAR),
                                  controls_.Button(IDC_FOLDER),
                                  controls_.Button(IDC_CHECK_ALL)},
      dialogs_, loadUiString, this);

  telemetryHost_ = std::make_unique<WindowTelemetryHost>(*this, controls_, *layout_, *lists_, *session_, dialogs_);
  // The host wraps the window's controls, layout, lists and session for telemetry; telemetry_ is
  // declared after telemetryHost_, so it is destroyed first and never outlives its host.
  telemetry_ = std::make_unique<TelemetryController>(*telemetryHost_, *player_);
  // The map control 1068 is the telemetry's; the layout places it.
  controls_.mapView = telemetry_->MapView();
  // Zero size until the layout gives the map its place.
  controls_.mapView->setGeometry(0, 0, 0, 0);

  // These callbacks are set only now, because the layout is made before the session and the
  // telemetry exist.
  layout_->SetChannelCommand([this] { session_->RunChannelCommand(); });
  layout_->SetGraphDrawing([this] { telemetry_->DrawGSensorGraph(); });
  // Each position tick from the transport moves the telemetry along with the picture.
  connect(transport_.get(), &TransportController::positionChanged, telemetry_.get(),
          &TelemetryController::OnPositionChanged);
  connect(session_.get(), &RecordingSession::recordingOpened, telemetry_.get(),
          &TelemetryController::OnRecordingOpened);
  connect(session_.get(), &RecordingSession::recordingClosed, this, [this] {
    // The map goes with the recording; its telemetry is emptied and the graph drawn bare.
    if (layout_->MapState() == MapSmall) {
      telemetry_->OnMapShow();
    } else if (layout_->MapState() == MapLarge) {
      layout_->SetMapState(MapHidden);
      layout_->LayoutForView(layout_->ViewMode());
    }
    telemetry_->OnRecordingClosed();
  });
  connect(library_.get(), &LibraryController::cardRemoved, telemetry_.get(), &TelemetryController::OnRecordingClosed);
  // A seek from the telemetry is dropped when no graph is open; otherwise the tick updates slider,
  // labels and telemetry at once, also while paused.
  connect(telemetry_.get(), &TelemetryController::seekRequested, this, [this](qint64 positionMs) {
    if (!player_->PlayGraph()) return;
    SeekTo(positionMs);
    PositionTick();
  });
  // A lambda, since the library is made after the session and the session must ask it later.
  session_->SetListingActive([this] { return library_->HasListing(); });
  // The start folder must already be set, before OnInitDialog, for the library to receive it here.
  library_->SetStartFolder(startFolder_);
}

void CTavroPlayerDlg::ConnectCommands() {
  // Every button is connected, including those DispatchCommand ignores; the id is captured by
  // value so each click names its own button.
  for (auto it = controls_.buttons.cbegin(); it != controls_.buttons.cend(); ++it) {
    const int id = it.key();
    connect(it.value(), &CSovSkinButton::clicked, this, [this, id] { DispatchCommand(id); });
  }
  for (auto it = controls_.sliders.cbegin(); it != controls_.sliders.cend(); ++it) {
    const int id = it.key();
    // The trackbar code and the notified position pass through unchanged to the transport.
    connect(it.value(), &CSovImageSlider::hScroll, this,
            [this, id](int code, int position) { OnSliderScroll(id, code, position); });
  }
  // A double click plays the row; a single click goes to the library's OnListClick.
  connect(controls_.recordingList, &CConfigListCtrl::itemDoubleClicked, this, &CTavroPlayerDlg::PlayRow);
  connect(controls_.recordingList, &CConfigListCtrl::itemClicked, this, &CTavroPlayerDlg::OnListClick);
}

void CTavroPlayerDlg::DispatchCommand(int id) {
  switch (id) {
    case IDC_MINIMIZE: OnMinimize(); break;
    case IDC_CLOSE: OnClose(); break;
    case IDC_INFORMATION: OnInformation(); break;
    case IDC_CALENDAR: OnCalendar(); break;
    case IDC_SAVE: OnSave(); break;
    case IDC_DELETE: OnDelete(); break;
    case IDC_FLIP_VERTICAL: OnFlipVertical(); break;
    case IDC_FLIP_HORIZONTAL: OnFlipHorizontal(); break;
    case IDC_CAPTURE: OnCapture(); break;
    case IDC_EXTEND: OnExtend(); break;
    case IDC_TYPE_ALL: OnTypeFilter(TypeAll); break;
    case IDC_TYPE_NORMAL: OnTypeFilter(TypeNormal); break;
    case IDC_TYPE_EVENT: OnTypeFilter(TypeEvent); break;
    case IDC_TYPE_MOTION: OnTypeFilter(TypeMotion); break;
    case IDC_REWIND: OnRewind(); break;
    case IDC_FORWARD: OnForward(); break;
    case IDC_PLAY: PlayPause(); break;
    // The previous and next buttons and the Page Up and Page Down keys share a case, so both
    // routes behave the same.
    case IDC_PREVIOUS:
    case ID_PREVIOUS_RECORDING: PlayPrevious(); break;
    case IDC_NEXT:
    case ID_NEXT_RECORDING: PlayNext(); break;
    case IDC_MAP_LARGER: OnMapLarger(); break;
    case IDC_MAP_SHOW: OnMapShow(); break;
    case IDC_MUTE: ToggleMute(); break;
    case IDC_VIEW_FRONT: OnViewFront(); break;
    case IDC_VIEW_REAR: OnViewRear(); break;
    case IDC_VIEW_BOTH: OnViewBoth(); break;
    case IDC_FOLDER: OnFolder(); break;
    case IDC_CHECK_ALL: OnCheckAll(); break;
    default: break;  // the speed and brightness icons have no command
  }
}

// Each skin id is decoded once and kept for the window's lifetime; the returned reference is drawn
// at once, before the next lookup can insert.
const QPixmap& CTavroPlayerDlg::CachedSkin(int id) {
  // The face is large; decoding it on every paint would make dragging the window stutter.
  auto it = skinCache_.find(id);
  if (it == skinCache_.end()) it = skinCache_.insert(id, SkinPixmap(id));
  return *it;
}

void CTavroPlayerDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Before the controllers exist, and in the extended view, only black is painted.
  if (!layout_ || layout_->ViewMode() == ViewExtended) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.drawPixmap(0, 0, CachedSkin(IDB_FACE));
  // With no channel shown, the empty video picture covers the video area.
  if (layout_->ChannelView() == ChannelNone) painter.drawPixmap(kEmptyVideoAt, CachedSkin(IDB_EMPTY_VIDEO));
  // The map strip is drawn at its small or hidden position; a large map draws no strip.
  if (layout_->MapState() == MapSmall) painter.drawPixmap(kMapStripSmallAt, CachedSkin(IDB_MAP_STRIP));
  else if (layout_->MapState() == MapHidden) painter.drawPixmap(kMapStripHiddenAt, CachedSkin(IDB_MAP_STRIP));
  // Telemetry paints last, over the face; telemetry_ exists whenever layout_ does, since both come
  // from CreateControllers.
  telemetry_->Paint(painter);
}

void CTavroPlayerDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Skipped for the resize made in OnInitDialog before CreateControls; afterwards the layout
  // places the controls for the new size.
  if (layout_) layout_->OnResize();
}

bool CTavroPlayerDlg::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes the key before the focused control sees it.
  if (event->type() == QEvent::KeyPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // A panel's keys are its own (a slider's arrows, a button's Space); Escape still reaches the
    // window from there.
    if (widget && widget->window() == this && !CPanelDialog::Contains(watched) &&
        PreTranslateKey(static_cast<QKeyEvent*>(event)->key()))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool CTavroPlayerDlg::PreTranslateKey(int key) {
  switch (key) {
    case Qt::Key_Return:
    // Swallowed so QDialog's default-button handling never fires on Enter.
    case Qt::Key_Enter: return true;
    case Qt::Key_Escape:
      // Escape is taken in every view, so QDialog's own Escape handling never rejects and closes
      // the window; only the extended view acts on it, through OnExtend.
      if (CurrentViewMode() == ViewExtended) OnExtend();
      return true;
    // Space, the arrows and the page keys run the same commands as the play, rewind, forward and
    // previous or next buttons.
    case Qt::Key_Space: DispatchCommand(IDC_PLAY); return true;
    case Qt::Key_Left: DispatchCommand(IDC_REWIND); return true;
    case Qt::Key_Right: DispatchCommand(IDC_FORWARD); return true;
    case Qt::Key_PageUp: DispatchCommand(ID_PREVIOUS_RECORDING); return true;
    case Qt::Key_PageDown: DispatchCommand(ID_NEXT_RECORDING); return true;
    default: return false;
  }
}

void CTavroPlayerDlg::keyPressEvent(QKeyEvent* event) {
  if (!PreTranslateKey(event->key())) QDialog::keyPressEvent(event);
}

void CTavroPlayerDlg::mousePressEvent(QMouseEvent* event) {
  // A click on the G-sensor graph plays from there; anywhere else on the free face of the normal
  // window is its caption: pressing on it drags the window.
  if (telemetry_ && event->button() == Qt::LeftButton && telemetry_->HandleFaceClick(event->position().toPoint()))
    return;
  // Only a left press the telemetry did not take reaches here; dragging by the face works in the
  // normal view only.
  if (CurrentViewMode() != ViewExtended && drag_.Press(*this, *event)) return;
  QDialog::mousePressEvent(event);
}

void CTavroPlayerDlg::mouseMoveEvent(QMouseEvent* event) {
  // While a drag is under way, moves go only to it.
  if (drag_.Move(*this, *event)) return;
  // Moves over the picture or the bands of the extended view show and hide its bars.
  if (bars_) bars_->OnMouseMove(event->position().toPoint());
  QDialog::mouseMoveEvent(event);
}

void CTavroPlayerDlg::mouseReleaseEvent(QMouseEvent* event) {
  // A release that ends a drag is not passed on.
  if (!drag_.Release(*event)) QDialog::mouseReleaseEvent(event);
}

void CTavroPlayerDlg::OnMinimize() { showMinimized(); }

void CTavroPlayerDlg::OnClose() {
  // Playback is stopped before the engine is torn down; done(Accepted) then ends the dialog.
  if (player_->PlayGraph()) player_->Stop();
  StopEngine();
  done(QDialog::Accepted);
}

void CTavroPlayerDlg::closeEvent(QCloseEvent* event) {
  // Also covers a close that does not come through the close button.
  StopEngine();
  QDialog::closeEvent(event);
}

// ---- Forwarders to the controllers ----

void CTavroPlayerDlg::UpdateControlStates(ControlState state) { layout_->UpdateControlStates(state); }
void CTavroPlayerDlg::LayoutForView(int mode) { layout_->LayoutForView(mode); }
void CTavroPlayerDlg::OnExtend() { layout_->OnExtend(); }

void CTavroPlayerDlg::PlayPause() { transport_->PlayPause(); }
void CTavroPlayerDlg::PlayPrevious() { transport_->PlayPrevious(); }
void CTavroPlayerDlg::PlayNext() { transport_->PlayNext(); }
void CTavroPlayerDlg::PlayRow(int row) { transport_->PlayRow(row); }
void CTavroPlayerDlg::StopAndReset() { transport_->StopAndReset(); }
void CTavroPlayerDlg::PositionTick() { transport_->PositionTick(); }
void CTavroPlayerDlg::OnRewind() { transport_->OnRewind(); }
void CTavroPlayerDlg::OnForward() { transport_->OnForward(); }
void CTavroPlayerDlg::ToggleMute() { transport_->ToggleMute(); }
void CTavroPlayerDlg::OnSliderScroll(int sliderId, int code, int position) {
  transport_->OnSliderScroll(sliderId, code, position);
}

void CTavroPlayerDlg::OpenRecording(const QString& path) { session_->OpenRecording(path); }
void CTavroPlayerDlg::OnViewFront() { session_->OnViewFront(); }
void CTavroPlayerDlg::OnViewRear() { session_->OnViewRear(); }
void CTavroPlayerDlg::OnViewBoth() { session_->OnViewBoth(); }
void CTavroPlayerDlg::OnFlipVertical() { session_->OnFlipVertical(); }
void CTavroPlayerDlg::OnFlipHorizontal() { session_->OnFlipHorizontal(); }
void CTavroPlayerDlg::OnCapture() { session_->OnCapture(); }

bool CTavroPlayerDlg::HasRemovableDrive() const { return library_->HasRemovableDrive(); }
bool CTavroPlayerDlg::SelectDriveAndScan() { return library_->SelectDriveAndScan(); }
void CTavroPlayerDlg::OnDetectCard() { library_->OnDetectCard(); }
void CTavroPlayerDlg::OnDriveRemoved(const QString& root) { library_->OnDriveRemoved(root); }
void CTavroPlayerDlg::OnInformation() { library_->OnInformation(); }
bool CTavroPlayerDlg::ScanRecordings(int typeFilter, bool dateFilter) {
  return library_->ScanRecordings(typeFilter, dateFilter);
}
void CTavroPlayerDlg::OnTypeFilter(int typeFilter) { library_->OnTypeFilter(typeFilter); }
void CTavroPlayerDlg::OnCalendar() { library_->OnCalendar(); }
void CTavroPlayerDlg::OnFolder() { library_->OnFolder(); }
void CTavroPlayerDlg::OnCheckAll() { library_->OnCheckAll(); }
void CTavroPlayerDlg::OnSave() { library_->OnSave(); }
void CTavroPlayerDlg::OnDelete() { library_->OnDelete(); }
void CTavroPlayerDlg::OnListClick(int row) { library_->OnListClick(row); }
void CTavroPlayerDlg::ListFolderMode(const QString& folder) { library_->ListFolderMode(folder); }

void CTavroPlayerDlg::OnMapLarger() { telemetry_->OnMapLarger(); }
void CTavroPlayerDlg::OnMapShow() { telemetry_->OnMapShow(); }

// ---- For the panels ----

void CTavroPlayerDlg::SeekTo(qint64 positionMs) { player_->SeekTo(static_cast<uint64_t>(std::max<qint64>(positionMs, 0))); }
// The position is clamped at 0 before the unsigned cast, so -500 ms goes to the start instead of
// wrapping to a huge value.
void CTavroPlayerDlg::ScrubTo(qint64 positionMs) { player_->ScrubTo(static_cast<uint64_t>(std::max<qint64>(positionMs, 0))); }
// The panel's double click: a row that cannot be played moves on to the next one, as from the
// window's own list; the row found playable stays the current one.
void CTavroPlayerDlg::PlayRowFromPanel(int row) { transport_->PlayRow(row); }
// The check mark came through the rows model already; the selection is the panel's.
void CTavroPlayerDlg::OnPanelListClick(int row) { lists_->SelectInBoth(row); }
RecordingModel* CTavroPlayerDlg::RecordingRows() { return &lists_->Model(); }
void CTavroPlayerDlg::AttachTwinList(CConfigListCtrl* list) { lists_->SetTwinList(list); }
void CTavroPlayerDlg::SetMuteLook(bool muted) { transport_->SetMuteLook(muted); }
bool CTavroPlayerDlg::IsExtendedView() const { return CurrentViewMode() == ViewExtended; }
void CTavroPlayerDlg::RepaintVideo() { player_->Repaint(); }

// ---- Access ----

CConfigListCtrl* CTavroPlayerDlg::PanelList() const { return lists_->TwinList(); }
RecordingModel& CTavroPlayerDlg::Rows() const { return lists_->Model(); }
// These getters may run before CreateControllers, from panels or tests, so those that read a
// controller check it first and return the start-up value: not running, no recordings, normal
// view, hidden map, no channel.
bool CTavroPlayerDlg::TimerRunning() const { return transport_ && transport_->TimerRunning(); }
int CTavroPlayerDlg::CurrentControlState() const { return layout_ ? layout_->CurrentControlState() : NoRecordings; }
int CTavroPlayerDlg::CurrentIndex() const { return lists_->CurrentIndex(); }
QString CTavroPlayerDlg::CardRoot() const { return library_ ? library_->CardRoot() : QString(); }
bool CTavroPlayerDlg::FolderMode() const { return library_ && library_->FolderMode(); }
int CTavroPlayerDlg::CurrentViewMode() const { return layout_ ? layout_->ViewMode() : ViewNormal; }
int CTavroPlayerDlg::CurrentMapState() const { return layout_ ? layout_->MapState() : MapHidden; }
int CTavroPlayerDlg::CurrentChannelView() const { return layout_ ? layout_->ChannelView() : ChannelNone; }
int CTavroPlayerDlg::FlipVertical() const { return session_ ? session_->FlipVertical() : 0; }
QString CTavroPlayerDlg::CaptureFolder() const { return session_ ? session_->CaptureFolder() : QString(); }
