// The window on a hostile card: recordings made by make-card, copies of them with flipped bytes,
// cut short or followed by gigabytes of zeros, files of random bytes or none, a FIFO, a folder and
// a link to /dev/zero named like recordings. Each row is played from the list in turn (its open,
// half a second of playing, and the next open leaving it), while a timer on the user-interface
// thread notes the longest time it could not run: a click waits that long for its repaint.
//
// responsiveness_bench SOURCE_DIR: SOURCE_DIR holds the make-card recordings to start from. Prints
// a line per row and, last, the longest wait over 200 ms (below 1: every click answered in time).
#include "audiooutput.h"
#include "components.h"
#include "platformservices.h"
#include "recordinglists.h"
#include "recordingsession.h"
#include "registry.h"
#include "stringtable.h"
#include "tavroplayerdlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double kAnswerMs = 200.0;
constexpr int kPlayMs = 500;
constexpr int kOpenBoundMs = 30000;  // for a hung open only
constexpr qint64 kZeroTail = 3LL << 30;

// The longest gap between runs of a 2 ms timer on this thread since the last Reset.
class GapWatch : public QObject {
 public:
  GapWatch() {
    clock_.start();
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
      const double now = clock_.nsecsElapsed() / 1e6;
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    timer_.start(2);
  }
  void Reset() {
    last_ = clock_.nsecsElapsed() / 1e6;
    longest_ = 0;
  }
  // Includes the time since the last run, so a wait still going on counts.
  double Longest() const { return std::max(longest_, clock_.nsecsElapsed() / 1e6 - last_); }

 private:
  QElapsedTimer clock_;
  QTimer timer_;
  double last_ = 0;
  double longest_ = 0;
};

// Runs the event loop until done() or bound milliseconds passed.
bool SpinUntil(const std::function<bool()>& done, int boundMs) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < boundMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

void Spin(int ms) { SpinUntil([] { return false; }, ms); }

bool WriteHostileCard(const QString& sourceDir, const QString& card) {
  const QDir source(sourceDir);
  const QStringList recordings = source.entryList({"*.AVI", "*.MP4"}, QDir::Files, QDir::Name);
  if (recordings.isEmpty()) return false;
  const QString folder = card + "/Recordings";
  QDir().mkpath(folder);
  QRandomGenerator random(20261213);
  int n = 0;
  const auto name = [&](const QString& type, const QString& extension) {
    return folder + QString("/20200101_%1_%2_2F%3").arg(n++, 6, 10, QChar('0')).arg(type, extension);
  };
  for (const QString& r : recordings) {
    QFile in(source.filePath(r));
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    const QString extension = r.right(4);
    QFile::copy(source.filePath(r), name("NOR", extension));
    for (int flips : {20, 200, 2000}) {
      QByteArray damaged = bytes;
      for (int i = 0; i < flips; ++i) damaged[random.bounded(damaged.size())] ^= char(1 << random.bounded(8));
      QFile out(name("EVT", extension));
      if (!out.open(QIODevice::WriteOnly) || out.write(damaged) != damaged.size()) return false;
    }
    for (int part : {2, 20}) {
      QFile out(name("MOT", extension));
      if (!out.open(QIODevice::WriteOnly) || out.write(bytes.left(bytes.size() / part)) < 0) return false;
    }
    QFile tail(name("NOR", extension));
    if (!tail.open(QIODevice::WriteOnly) || tail.write(bytes) != bytes.size() || !tail.resize(bytes.size() + kZeroTail))
      return false;
  }
  QFile random300k(name("NOR", ".AVI"));
  if (!random300k.open(QIODevice::WriteOnly)) return false;
  for (int i = 0; i < 300 * 1024 / 4; ++i) {
    const quint32 word = random.generate();
    random300k.write(reinterpret_cast<const char*>(&word), 4);
  }
  random300k.close();
  QFile(name("NOR", ".MP4")).open(QIODevice::WriteOnly);  // zero bytes
  if (::mkfifo(QFile::encodeName(name("EVT", ".AVI")).constData(), 0600) != 0) return false;
  QDir().mkpath(name("EVT", ".MP4"));
  return QFile::link("/dev/zero", name("MOT", ".AVI"));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: responsiveness_bench SOURCE_DIR\n");
    return 2;
  }
  QTemporaryDir card;
  if (!WriteHostileCard(QString::fromLocal8Bit(argv[1]), card.path())) {
    std::fprintf(stderr, "could not write the hostile card\n");
    return 1;
  }
  QTemporaryDir registry;
  PlatformServices services(std::make_unique<RegistryStore>(registry.path()), std::make_unique<StringTable>(),
                            new AudioOutput(AudioOutput::Presence::Detect), nullptr);
  RegisterPlaybackComponents(services.Components());
  CTavroPlayerDlg window(services);
  CTavroPlayerDlg::Dialogs& d = window.DialogHooks();
  int notices = 0;
  d.message = [](const QString&, bool) { return 0; };
  d.selectDrive = []() -> std::optional<QString> { return std::nullopt; };
  d.notice = [&notices](const QString&) { ++notices; };
  if (!window.OnInitDialog()) return 1;
  window.show();
  GapWatch gaps;

  gaps.Reset();
  bool listed = false;
  QObject::connect(&window.Lists(), &RecordingLists::rowsReplaced, [&listed] { listed = true; });
  window.ListFolderMode(card.path());
  SpinUntil([&] { return listed; }, kOpenBoundMs);
  double worst = gaps.Longest();
  std::printf("listing %d rows: longest wait %.1f ms\n", window.Lists().RowCount(), worst);

  RecordingSession& session = window.Session();
  int played = 0;
  for (int row = 0; row < window.Lists().RowCount(); ++row) {
    const QString file = window.Lists().PathOf(row).section('/', -1);
    bool opened = false, failed = false;
    const auto a = QObject::connect(&session, &RecordingSession::recordingOpened, [&opened] { opened = true; });
    const auto b = QObject::connect(&session, &RecordingSession::openFailed, [&failed] { failed = true; });
    gaps.Reset();
    QElapsedTimer t;
    t.start();
    window.PlayRow(row);
    SpinUntil([&] { return opened || failed; }, kOpenBoundMs);
    const qint64 openMs = t.elapsed();
    const double openWait = gaps.Longest();
    QObject::disconnect(a);
    QObject::disconnect(b);
    // A failed row walks on to the next ones by itself; that walk is part of what is measured.
    Spin(kPlayMs);
    const double playWait = gaps.Longest();
    if (opened) ++played;
    std::printf("%-32s %-6s in %5lld ms; longest wait opening %6.1f ms, with playing %6.1f ms\n", qPrintable(file),
                opened ? "opened" : failed ? "failed" : "hung", openMs, openWait, playWait);
    worst = std::max(worst, playWait);
  }
  gaps.Reset();
  window.StopAndReset();
  Spin(50);
  worst = std::max(worst, gaps.Longest());
  std::printf("%d of %d rows played, %d notices; longest wait of the window %.1f ms (to answer within %.0f ms)\n",
              played, window.Lists().RowCount(), notices, worst, kAnswerMs);
  std::printf("%.3f\n", worst / kAnswerMs);
  return 0;
}
