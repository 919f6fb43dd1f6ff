#include "reviewrun.h"

#include "recordinglists.h"
#include "tavroplayerdlg.h"
#include "videoplayer.h"

#include <QTimer>

namespace {

// Without a folder the card search asks the user for the drive: the first recording is asked for
// after this while, as a user would. Time for the first pictures to show before the window is
// photographed.
constexpr int kPlayWithoutFolderAfterMs = 300;
constexpr int kScreenshotAfterMs = 800;
constexpr int kScreenshotAfterPlayMs = 2500;

}  // namespace

ReviewRun::ReviewRun(CTavroPlayerDlg& window, PlayerOptions options)
    : QObject(&window), window_(window), options_(std::move(options)) {}

void ReviewRun::Start() {
  if (options_.play) {
    if (options_.folder.isEmpty()) {
      QTimer::singleShot(kPlayWithoutFolderAfterMs, this, &ReviewRun::PlayFirst);
    } else {
      // The folder is listed on a worker: however long that takes on a slow card or a busy
      // machine, the first recording is asked for once its rows are in.
      connect(&window_.Lists(), &RecordingLists::rowsReplaced, this, &ReviewRun::PlayFirst,
              Qt::SingleShotConnection);
    }
  } else if (!options_.screenshot.isEmpty()) {
    QTimer::singleShot(kScreenshotAfterMs, this, &ReviewRun::SaveScreenshot);
  }
}

void ReviewRun::PlayFirst() {
  const bool wantsBoth = !options_.view.isEmpty() && options_.view != QLatin1String("front");
  do {
    window_.PlayNext();
  } while (wantsBoth && window_.CurrentIndex() >= 0 && window_.Player().VideoStreamCount() < 2);
  if (options_.extended) window_.OnExtend();
  if (options_.view == QLatin1String("rear")) window_.OnViewRear();
  else if (options_.view == QLatin1String("both")) window_.OnViewBoth();
  if (!options_.screenshot.isEmpty())
    QTimer::singleShot(kScreenshotAfterPlayMs, this, &ReviewRun::SaveScreenshot);
}

void ReviewRun::SaveScreenshot() {
  window_.grab().save(options_.screenshot);
  window_.done(QDialog::Accepted);
}
