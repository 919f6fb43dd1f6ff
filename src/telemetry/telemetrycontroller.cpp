/*
 * Drives the telemetry side of the player window. It loads a recording's telemetry on a worker,
 * then draws the G-sensor graph, the speed digits and the route on an embedded map, and follows
 * each playback position. Every load carries a generation number, so a finished load's callback is
 * ignored once another load or a stop has begun. Layout changes for the map go through the host,
 * which owns the list, buttons and map state; the controller only sizes the map view and decides
 * whether its page loads. After start-up it exports its scriptable slots on the session bus.
 */
#include "telemetrycontroller.h"

#include "gsensorgraph.h"
#include "platformservices.h"
#include "resourceids.h"
#include "skinbitmap.h"
#include "videoplayer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QNetworkInformation>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <charconv>
#include <string>
#include <optional>

namespace {

// Passed as the third argument of the page's DrawCurrent call on every position tick.
constexpr int kMapZoom = 9;
constexpr QRect kSmallMap{695, 466, 324, 197};
// With no connection the small map gets a zero-size rectangle, and so does a hidden map.
constexpr QRect kOfflineSmallMap{676, 71, 0, 0};
constexpr QRect kNoMap{0, 0, 0, 0};
// These come in pairs: each without-map value is the with-map one plus 198 (508 = 310 + 198, 639 =
// 441 + 198).
constexpr int kListHeightWithMap = 310;
constexpr int kListHeightWithoutMap = 508;
constexpr int kButtonsTopWithMap = 441;
constexpr int kButtonsTopWithoutMap = 639;
constexpr QRgb kPositionLine = 0xC0FFFFFF;
// Object path and well-known name that RegisterReloadService uses on the session bus.
const QString kDBusPath = QStringLiteral("/org/tavro/RoadcaskPlayer");
const QString kDBusService = QStringLiteral("org.tavro.RoadcaskPlayer");

// Index of the first fix at or after the position (times compared unsigned), or -1.
qsizetype FirstFixAtOrAfter(const std::vector<CGPSData>& gps, qint64 positionMs) {
  // Example: with fixes at 0, 1000 and 2000 ms, position 1500 gives index 2, and a position past
  // the last fix gives -1.
  const auto position = static_cast<uint64_t>(positionMs);
  for (std::size_t i = 0; i < gps.size(); ++i)
    if (gps[i].timestamp >= position) return static_cast<qsizetype>(i);
  return -1;
}

}  // namespace

// The map is created as a child of the host's face and starts hidden at zero size. Its settings
// come from the platform registry, or are defaults when no services exist. Its seek requests are
// forwarded unchanged.
TelemetryController::TelemetryController(TelemetryHost& host, CVideoPlayer& player, QObject* parent)
    : QObject(parent), host_(host), player_(player) {
  const PlatformServices* services = PlatformServices::Of();
  auto* map = new CMapView(host_.Face(), ReadMapSettings(services ? &services->Registry() : nullptr));
  map->setObjectName(QString::number(ids::IDC_MAP_VIEW));
  map->setGeometry(kNoMap);
  mapView_ = map;
  connect(map, &CMapView::seekRequested, this, &TelemetryController::seekRequested);
  // After start-up: connecting to the bus is no work for the first paint.
  QTimer::singleShot(0, this, [this] { RegisterReloadService(QDBusConnection::sessionBus()); });
}

// StopLoad ends and releases the worker before the members it writes into are destroyed.
TelemetryController::~TelemetryController() { Shutdown(); }

void TelemetryController::Shutdown() { StopLoad(); }

// ---- Loading ----

void TelemetryController::OnRecordingOpened() {
  // Stop before clearing: the worker writes into telemetry_, so a running load could otherwise add
  // fixes from the old recording after the clear.
  StopLoad();
  telemetry_.Clear();
  StartLoad();
}

void TelemetryController::ReloadTelemetry() {
  // Read again on a worker rather than on this thread: a long recording must not freeze the
  // window, and the load is the same one an open starts.
  StopLoad();
  telemetry_.Clear();
  StartLoad();
}

void TelemetryController::StartLoad() {
  // The callback captures this generation, which lets AfterLoad drop the result of a load that has
  // since been stopped or replaced.
  const unsigned generation = ++loadGeneration_;
  loading_ = true;
  if (QWidget* face = host_.Face()) face->setCursor(Qt::WaitCursor);
  worker_ = std::make_unique<TelemetryWorker>(player_, host_.CurrentRecordingPath(), telemetry_, this,
                                              [this, generation](LoadOutcome outcome, LoadTiming timing) {
                                                AfterLoad(generation, outcome, timing);
                                              });
}

// Callable when nothing is loading: each step checks first, and the generation still moves on.
void TelemetryController::StopLoad() {
  if (worker_) {
    worker_->StopAndJoin();
    worker_.reset();
  }
  // The after-load call of the ended load may still be queued; it finds a newer generation.
  ++loadGeneration_;
  if (loading_) {
    loading_ = false;
    if (QWidget* face = host_.Face()) face->unsetCursor();
  }
  if (std::shared_ptr<TelemetryReader> held = player_.HeldTelemetryReader()) player_.ReleaseTelemetryReader(held);
}

void TelemetryController::AfterLoad(unsigned generation, LoadOutcome outcome, const LoadTiming& timing) {
  // A callback from an earlier generation returns here and changes nothing, not even the stored
  // timing.
  if (generation != loadGeneration_) return;
  lastTiming_ = timing;
  lastTiming_.afterLoadStarted = LoadTiming::Clock::now();
  loading_ = false;
  if (worker_) {
    worker_->StopAndJoin();  // it has posted this call and is ending, so this is short
    worker_.reset();
  }
  if (QWidget* face = host_.Face()) face->unsetCursor();
  // NotStarted leaves the graph, map and route as they were; only the cursor and the worker are
  // reset.
  if (outcome == LoadOutcome::NotStarted) return;
  // Without fixes a large map returns to the normal layout and the hidden state, so the graph
  // check below then draws the graph.
  if (telemetry_.GpsCount() < 1) HideMapWhenNoGps();
  if (host_.ViewMode() == TelemetryHost::ViewNormal && host_.MapState() != TelemetryHost::MapLarge) DrawGSensorGraph();
  // An empty track gives "[]", which clears the previous recording's route from the page.
  if (mapView_) mapView_->ShowRoute(RouteJson());
  lastTiming_.afterLoadDone = LoadTiming::Clock::now();
  emit telemetryLoaded();
}

void TelemetryController::OnRecordingClosed() { Clear(); }

// Leaves no recording on screen: digits dropped, route cleared, positions zero, and the graph
// redrawn from the now empty telemetry.
void TelemetryController::Clear() {
  StopLoad();
  telemetry_.Clear();
  speedImage_ = QImage();
  positionMs_ = durationMs_ = 0;
  // ShowRoute turns the empty string into "[]".
  if (mapView_) mapView_->ShowRoute(QString());
  DrawGSensorGraph();
  if (QWidget* face = host_.Face()) face->update(SpeedRect());
}

namespace {
// A number as JSON wants it whatever the process locale (Qt sets LC_NUMERIC from the user's).
void AppendFixed(std::string& text, double value, int decimals) {
  // If the number does not fit in 48 characters, to_chars reports an error and the range
  // digits..digits appends nothing.
  char digits[48];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  text.append(digits, result.ec == std::errc() ? result.ptr : digits);
}
}  // namespace

// Each fix becomes [latitude, longitude, speed, timestamp], with degrees at 7 decimals and speed
// at 2. For example, a raw latitude of 3530.5 converts to 35 + 0.305 × 100 / 60 and is written as
// 35.5083333, a speed of 50 as 50.00, and a timestamp of 1200 as 1200.
QString TelemetryController::RouteJson() const {
  // Written by hand: a route is thousands of points and this runs at the end of every load.
  const std::string json = telemetry_.WithArrays([](const auto&, const std::vector<CGPSData>& gps) {
    std::string text;
    text.reserve(gps.size() * 48 + 2);
    text += '[';
    for (const CGPSData& fix : gps) {
      // A comma goes before every point except the first, because only the first point finds the
      // text still holding just its opening bracket.
      if (text.size() > 1) text += ',';
      text += '[';
      AppendFixed(text, ToDegrees(fix.latitude), 7);
      text += ',';
      AppendFixed(text, ToDegrees(fix.longitude), 7);
      text += ',';
      AppendFixed(text, fix.speed, 2);
      text += ',';
      text += std::to_string(fix.timestamp);
      text += ']';
    }
    text += ']';
    return text;
  });
  return QString::fromStdString(json);
}

// ---- Position tick ----

void TelemetryController::OnPositionChanged(qint64 positionMs, qint64 durationMs) {
  // Map and speed use the new position directly. The graph line needs both the old and the new X,
  // so the positions are stored between the two PositionLineX calls.
  UpdateMapPosition(positionMs);
  UpdateSpeed(positionMs);
  const int oldX = PositionLineX();
  positionMs_ = positionMs;
  durationMs_ = durationMs;
  const int newX = PositionLineX();
  // Repaints happen only when the line moved, and then only for the one-pixel columns of the old
  // and new line.
  if (oldX != newX) {
    if (QWidget* face = host_.Face()) {
      const QRect graph = GraphRect();
      if (oldX >= 0) face->update(graph.left() + oldX, graph.top(), 1, graph.height());
      if (newX >= 0) face->update(graph.left() + newX, graph.top(), 1, graph.height());
    }
  }
}

// The script passes longitude first, then latitude, then the fixed zoom, each as a quoted string.
QString TelemetryController::DrawCurrentScript(double latitudeDegrees, double longitudeDegrees) {
  return QString::asprintf("javascript:DrawCurrent('%lf', '%lf','%d')", longitudeDegrees, latitudeDegrees, kMapZoom);
}

void TelemetryController::UpdateMapPosition(qint64 positionMs) {
  const std::optional<CGPSData> fix = telemetry_.WithArrays([&](const auto&, const std::vector<CGPSData>& gps) {
    const qsizetype i = FirstFixAtOrAfter(gps, positionMs);
    return i < 0 ? std::optional<CGPSData>() : std::optional<CGPSData>(gps[static_cast<std::size_t>(i)]);
  });
  // Nothing is sent when no fix lies at or after the position, when that fix is invalid, or when
  // there is no map; the view's last position then stays.
  if (!fix || fix->valid == 0 || !mapView_) return;
  const double latitude = ToDegrees(fix->latitude);
  const double longitude = ToDegrees(fix->longitude);
  mapView_->CallScript(DrawCurrentScript(latitude, longitude));
  mapView_->latitude = latitude;
  mapView_->longitude = longitude;
}

void TelemetryController::UpdateSpeed(qint64 positionMs) {
  // The digits show only in the normal view without the large map, so nothing is computed
  // otherwise.
  if (host_.ViewMode() != TelemetryHost::ViewNormal || host_.MapState() == TelemetryHost::MapLarge) return;
  // -1: draw 0; -2: leave the digits as they are.
  const int value = telemetry_.WithArrays([&](const auto&, const std::vector<CGPSData>& gps) {
    if (gps.empty()) return 0;
    qsizetype i = FirstFixAtOrAfter(gps, positionMs);
    // The fix shown is the one just before the first fix at or after the position, or the last fix
    // when all of them lie before. Example: with fixes at 0, 1000 and 2000 ms, position 1500 picks
    // index 1, the 1000 ms fix.
    i = i < 0 ? static_cast<qsizetype>(gps.size()) - 1 : i - 1;
    if (i < 0) i = 0;
    const CGPSData& fix = gps[static_cast<std::size_t>(i)];
    if (fix.valid == 0) return 0;
    const double current = fix.speed;
    const double previous = i >= 2 ? gps[static_cast<std::size_t>(i - 1)].speed : 0.0;
    // An unchanged nonzero speed returns -2, so the digits are not redrawn; a zero speed is drawn
    // each time.
    if (current != previous || current == 0) return static_cast<int>(current);
    return -2;
  });
  if (value != -2) DrawSpeed(value);
}

void TelemetryController::DrawSpeed(int value) {
  // The count rises before the early return, so negative values count as draws too.
  ++speedDraws_;
  // A speed below zero (a sentence with a negative speed field) has no digits: the last ones stay.
  if (value < 0) return;
  speedImage_ = speeddigits::DrawDigits(value);
  if (QWidget* face = host_.Face()) face->update(SpeedRect());
}

QRect TelemetryController::SpeedRect() const {
  // The digits move with the map: one place with a small map, another for every other map state.
  const QPoint place =
      host_.MapState() == TelemetryHost::MapSmall ? speeddigits::kPlaceWithSmallMap : speeddigits::kPlaceOtherwise;
  return QRect(place, speeddigits::kSize);
}

// ---- Graph ----

QRect TelemetryController::GraphRect() { return QRect(gsensor::kGraphPlace, QSize(370, 114)); }

void TelemetryController::DrawGSensorGraph() {
  gsensorImage_ = gsensor::DrawGraph(telemetry_, player_.GetDurationMs());
  // Paint rebuilds the transparent copy from the new image when it next needs it.
  gsensorFace_ = QImage();  // made at the next paint
  if (QWidget* face = host_.Face()) face->update(GraphRect());
}

int TelemetryController::PositionLineX() const {
  // Example: if PixelsPerMs gives 0.005, 30000 ms gives x = 150, while 80000 ms gives 400, which
  // is past the 370-pixel width and so yields -1.
  const double scale = gsensor::PixelsPerMs(static_cast<uint64_t>(std::max<qint64>(durationMs_, 0)));
  if (scale <= 0 || positionMs_ < 0) return -1;
  const int x = static_cast<int>(positionMs_ * scale);
  return x < GraphRect().width() ? x : -1;
}

void TelemetryController::Paint(QPainter& painter) const {
  if (host_.ViewMode() != TelemetryHost::ViewNormal) return;
  // Paint is const yet fills gsensorFace_ on its first run after DrawGSensorGraph, so the colour
  // keying runs once per graph rather than once per paint.
  if (gsensorFace_.isNull() && !gsensorImage_.isNull())
    gsensorFace_ = skin::WithKeyColourTransparent(gsensorImage_, skin::kGreenKey);
  if (!gsensorFace_.isNull()) painter.drawImage(gsensor::kGraphPlace, gsensorFace_);
  // With the large map only the graph is drawn: no position line and no digits.
  if (host_.MapState() == TelemetryHost::MapLarge) return;
  // The line needs a graph image under it and a position inside the graph's width.
  if (const int x = PositionLineX(); x >= 0 && !gsensorFace_.isNull()) {
    const QRect graph = GraphRect();
    painter.setPen(QColor::fromRgba(kPositionLine));
    painter.drawLine(graph.left() + x, graph.top(), graph.left() + x, graph.bottom());
  }
  if (!speedImage_.isNull()) painter.drawImage(SpeedRect().topLeft(), speedImage_);
}

bool TelemetryController::HandleFaceClick(const QPoint& facePosition) {
  if (host_.ViewMode() != TelemetryHost::ViewNormal || host_.MapState() == TelemetryHost::MapLarge) return false;
  const QRect graph = GraphRect();
  const double scale = gsensor::PixelsPerMs(static_cast<uint64_t>(std::max<qint64>(durationMs_, 0)));
  if (!graph.contains(facePosition) || scale <= 0) return false;
  // This is the inverse of PositionLineX: the pixel offset is divided by pixels per ms, rounded
  // and clamped to the duration. With 0.005, a click 150 pixels in gives 30000 ms.
  const qint64 ms = std::llround((facePosition.x() - graph.left()) / scale);
  emit seekRequested(std::clamp<qint64>(ms, 0, durationMs_));
  return true;
}

// ---- Map ----

QUrl TelemetryController::MapPageUrl() const {
  // An empty pageFolder_ means the page is taken from the executable's folder.
  const QString folder = pageFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : pageFolder_;
  return ::MapPageUrl(folder, host_.UiLanguage());
}

void TelemetryController::ShowMapPage() {
  if (mapView_) mapView_->Navigate(MapPageUrl());
}

bool TelemetryController::IsConnected() const {
  // A probe set on the controller replaces the system check.
  if (connectionProbe_) return connectionProbe_();
  // The backend loads once per process, on the first call; a failed load stays failed. Without a
  // backend or an instance, and for Unknown reachability, the answer is connected.
  static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
  const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
  if (!info) return true;
  switch (info->reachability()) {
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Unknown: return true;
    default: return false;
  }
}

void TelemetryController::PlaceMapView(const QRect& geometry) {
  if (mapView_) mapView_->setGeometry(geometry);
}

void TelemetryController::ShowSmallMap() {
  host_.ResizeRecordingList(kListHeightWithMap);
  PlaceMapView(kSmallMap);
  host_.PlaceMapButtons(kButtonsTopWithMap, QStringLiteral("Show Larger Map"), kHideMapLook);
  // Offline, the page is not loaded and the view moves to the zero-size rectangle.
  if (IsConnected()) ShowMapPage();
  else PlaceMapView(kOfflineSmallMap);
}

void TelemetryController::SetLargeMapPage() {
  // The page draws its own coastlines and borders offline, so a large map that has never loaded
  // its page loads it even without a connection rather than staying blank.
  const bool neverLoaded = !mapView_ || !mapView_->HasBrowser();
  if (IsConnected() || neverLoaded) ShowMapPage();
}

void TelemetryController::OnMapLarger() {
  // Both map commands refuse when there are no GPS fixes; they only show the no-GPS message.
  if (telemetry_.GpsCount() < 1) {
    host_.ShowMessage(host_.LoadUiString(ids::IDS_NO_GPS));
    return;
  }
  // From the large map, the normal layout comes back before the small map is placed. Otherwise the
  // map state is set to large and the page is chosen before the layout switches.
  if (host_.MapState() == TelemetryHost::MapLarge) {
    host_.SetMapState(TelemetryHost::MapSmall);
    host_.LayoutForView(TelemetryHost::ViewNormal);
    ShowSmallMap();
    host_.EnsureCurrentRowVisible();
  } else {
    host_.SetMapState(TelemetryHost::MapLarge);
    SetLargeMapPage();
    host_.LayoutForView(TelemetryHost::ViewLargeMap);
    host_.SetMapLargerTooltip(QStringLiteral("Reduce Map"));
  }
  if (QWidget* face = host_.Face()) face->update();
}

void TelemetryController::OnMapShow() {
  if (telemetry_.GpsCount() < 1) {
    host_.ShowMessage(host_.LoadUiString(ids::IDS_NO_GPS));
    return;
  }
  const int state = host_.MapState();
  // A small map is hidden; a hidden or large map becomes small.
  if (state == TelemetryHost::MapSmall) {
    host_.SetMapState(TelemetryHost::MapHidden);
    host_.ResizeRecordingList(kListHeightWithoutMap);
    PlaceMapView(kNoMap);
    host_.PlaceMapButtons(kButtonsTopWithoutMap, QStringLiteral("Show Large Map"), kShowMapLook);
  } else {
    host_.SetMapState(TelemetryHost::MapSmall);
    // From the large map the window's other controls come back first.
    if (state == TelemetryHost::MapLarge) host_.LayoutForView(TelemetryHost::ViewNormal);
    ShowSmallMap();
  }
  host_.EnsureCurrentRowVisible();
  if (QWidget* face = host_.Face()) face->update();
}

void TelemetryController::HideMapWhenNoGps() {
  if (host_.MapState() == TelemetryHost::MapLarge) host_.LayoutForView(TelemetryHost::ViewNormal);
  // A large map first gets the normal layout back. An already hidden map stops here, with no
  // change to the list or the buttons.
  if (host_.MapState() == TelemetryHost::MapHidden) return;
  host_.SetMapState(TelemetryHost::MapHidden);
  host_.ResizeRecordingList(kListHeightWithoutMap);
  PlaceMapView(kNoMap);
  host_.PlaceMapButtons(kButtonsTopWithoutMap, QStringLiteral("Show Large Map"), kShowMapLook);
  host_.RerunChannelView();
}

// ---- Outside senders ----

bool TelemetryController::RegisterReloadService(QDBusConnection bus) {
  // Returns false when the bus is unconnected or the object path cannot be registered. Once the
  // path is registered, the name is requested and its result ignored.
  if (!bus.isConnected()) return false;
  if (!bus.registerObject(kDBusPath, this, QDBusConnection::ExportScriptableSlots)) return false;
  bus.registerService(kDBusService);  // a second player answers on its unique name only
  return true;
}
