#include "reviewrun.h"

#include "cmapview.h"
#include "recordinglists.h"
#include "recordingsession.h"
#include "tavroplayerdlg.h"
#include "telemetrycontroller.h"
#include "videoplayer.h"

#include <QTimer>
#include <cstdio>

namespace {

// Without a folder the card search asks the user for the drive: the first recording is asked for
// after this while, as a user would. Time for the first pictures to show before the window is
// photographed.
constexpr int kPlayWithoutFolderAfterMs = 300;
constexpr int kScreenshotAfterMs = 800;
constexpr int kScreenshotAfterPlayMs = 2500;
// The map page has drawn its basemap and the route when it says so; then a moment for the web
// engine to hand the frame to the window. A page that never answers is not waited for longer
// than the last limit.
constexpr int kMapPollMs = 200;
constexpr int kMapFrameMs = 1000;
constexpr int kMapGiveUpMs = 60000;

}  // namespace

ReviewRun::ReviewRun(CTavroPlayerDlg& window, PlayerOptions options)
    : QObject(&window), window_(window), options_(std::move(options)) {}

void ReviewRun::Start() {
  if (options_.play) {
    mapSettled_ = options_.map.isEmpty();
    if (options_.folder.isEmpty()) {
      QTimer::singleShot(kPlayWithoutFolderAfterMs, this, &ReviewRun::PlayFirst);
    } else {
      // The folder is listed on a worker: however long that takes on a slow card or a busy
      // machine, the first recording is asked for once its rows are in. Queued, because the
      // listing puts the controls into their listed state only after it has handed over the
      // rows, which would close the views of a recording opened in between.
      connect(&window_.Lists(), &RecordingLists::rowsReplaced, this, &ReviewRun::PlayFirst,
              static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
  } else if (!options_.screenshot.isEmpty()) {
    QTimer::singleShot(kScreenshotAfterMs, this, &ReviewRun::ScreenshotDue);
  }
}

void ReviewRun::PlayFirst() {
  // Each recording is read on a worker: what follows waits for it to have opened, or for the
  // walk through the list to have ended without one.
  connect(&window_.Session(), &RecordingSession::recordingOpened, this, &ReviewRun::Opened);
  connect(&window_.Session(), &RecordingSession::recordingClosed, this, &ReviewRun::Played);
  window_.PlayNext();
}

void ReviewRun::Opened() {
  const bool wantsBoth = !options_.view.isEmpty() && options_.view != QLatin1String("front");
  if (wantsBoth && window_.Player().VideoStreamCount() < 2) {
    // Queued: the open that told this is not over yet.
    QMetaObject::invokeMethod(&window_, &CTavroPlayerDlg::PlayNext, Qt::QueuedConnection);
    return;
  }
  if (!options_.map.isEmpty() && window_.Telemetry()) {
    // The load this open started reports to this thread, so it cannot have finished yet.
    connect(window_.Telemetry(), &TelemetryController::telemetryLoaded, this, &ReviewRun::ShowMap,
            Qt::SingleShotConnection);
    QTimer::singleShot(kMapGiveUpMs, this, &ReviewRun::MapSettled);
  }
  // The rest once the recording plays.
  QMetaObject::invokeMethod(this, &ReviewRun::Played, Qt::QueuedConnection);
}

void ReviewRun::Played() {
  disconnect(&window_.Session(), nullptr, this, nullptr);
  if (played_) return;
  played_ = true;
  if (options_.extended) window_.OnExtend();
  if (options_.view == QLatin1String("rear")) window_.OnViewRear();
  else if (options_.view == QLatin1String("both")) window_.OnViewBoth();
  if (!options_.screenshot.isEmpty())
    QTimer::singleShot(kScreenshotAfterPlayMs, this, &ReviewRun::ScreenshotDue);
}

void ReviewRun::ShowMap() {
  TelemetryController& telemetry = *window_.Telemetry();
  if (telemetry.Telemetry().GpsCount() < 1) {
    std::fputs("tavro-player: the recording has no GPS fixes: no map to show\n", stderr);
    MapSettled();
    return;
  }
  if (options_.map == QLatin1String("large")) window_.OnMapLarger();
  else window_.OnMapShow();
  CMapView* map = telemetry.MapView();
  if (!map || !map->HasBrowser()) {
    MapSettled();  // the small map of a machine that reports no connection stays closed
    return;
  }
  auto* poll = new QTimer(this);
  poll->setInterval(kMapPollMs);
  connect(poll, &QTimer::timeout, this, [this, poll, map = QPointer<CMapView>(map)] {
    if (!map) return;
    map->Evaluate(QStringLiteral("typeof MapPageState === 'function' ? MapPageState() : null"),
                  [this, poll](const QVariant& state) {
                    const QVariantMap page = state.toMap();
                    if (!poll->isActive() || page.value(QStringLiteral("basemapInk")).toDouble() <= 0 ||
                        page.value(QStringLiteral("routePoints")).toInt() < 1)
                      return;
                    poll->stop();
                    QTimer::singleShot(kMapFrameMs, this, &ReviewRun::MapSettled);
                  });
  });
  poll->start();
}

void ReviewRun::MapSettled() {
  mapSettled_ = true;
  SaveScreenshot();
}

void ReviewRun::ScreenshotDue() {
  screenshotDue_ = true;
  SaveScreenshot();
}

void ReviewRun::SaveScreenshot() {
  if (options_.screenshot.isEmpty() || !screenshotDue_ || !mapSettled_) return;
  screenshotDue_ = false;
  window_.grab().save(options_.screenshot);
  window_.done(QDialog::Accepted);
}
