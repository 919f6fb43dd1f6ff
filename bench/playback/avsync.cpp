#include "avsync.h"

#include "audiooutput.h"
#include "components.h"
#include "componentfactory.h"
#include "graph/videorenderer.h"
#include "pulseserver.h"
#include "videoplayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace avsync {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPlaySeconds = 20;

pulsetest::PulseServer& Server() {
  static pulsetest::PulseServer server;
  return server;
}

template <typename Predicate>
bool Spin(Predicate done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done() || t.elapsed() > timeoutMs) loop.quit();
  });
  if (done()) return true;
  poll.start(5);
  loop.exec();
  return done();
}

// Notes when the window paints and which picture, just before the renderer paints it.
class PaintLog : public QObject {
 public:
  struct Paint {
    Clock::time_point at;
    MediaTime picture;
  };
  PaintLog(QWidget& window, VideoRenderer& renderer) : renderer_(renderer) { window.installEventFilter(this); }
  const std::vector<Paint>& Paints() const { return paints_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) paints_.push_back({Clock::now(), renderer_.CurrentStart()});
    return false;
  }

 private:
  VideoRenderer& renderer_;
  std::vector<Paint> paints_;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

bool PrepareProcess(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[2], kPart) != 0) return false;
  return Server().Start();
}

void Measure(ComponentFactory& factory, const QString& file) {
  std::printf("(f) audio-video offset at 1x with sound, %d s into a private PulseAudio null sink: each second's "
              "beep onset as parec recorded it from the sink's monitor (timed by the earliest arrival of its "
              "10 ms fragments), against the paint of the front window's first picture of that second; "
              "positive: the sound came after the picture\n",
              kPlaySeconds);
  if (!Server().IsRunning()) {
    std::printf("(f) not measured: %s\n", Server().Error().c_str());
    return;
  }
  AudioOutput audio(AudioOutput::Presence::Detect);
  if (!audio.HasDevice()) {
    std::printf("(f) not measured: Qt Multimedia does not see the private sound server\n");
    return;
  }
  audio.SetVolume(0xFFFFFFFF);
  pulsetest::SinkRecorder recorder;
  if (!recorder.Start() || !Spin([&] { return recorder.Samples() > pulsetest::kRate / 10; }, 10000)) {
    std::printf("(f) not measured: parec records nothing from the sink's monitor\n");
    return;
  }
  QWidget front, rear;
  front.setGeometry(3, 175, 344, 194);
  rear.setGeometry(347, 175, 344, 194);
  front.show();
  rear.show();
  CVideoPlayer player(factory, &audio);
  player.Attach(&front, &rear);
  if (!player.Open(file)) {
    std::printf("(f) not measured: cannot open %s\n", qPrintable(file));
    return;
  }
  auto* renderer = dynamic_cast<VideoRenderer*>(player.PlayGraph()->Renderer(1));
  PaintLog log(front, *renderer);
  player.Play();
  Spin([&] { return player.GetPositionMs() >= kPlaySeconds * 1000; }, (kPlaySeconds + 60) * 1000);
  player.Pause();
  const Clock::time_point end = Clock::now();
  Spin([&] { return recorder.TimeOf(recorder.Samples()) > end; }, 5000);
  recorder.Stop();
  const auto stats = renderer->Stats();

  // Each beep belongs to the second whose picture was on the screen when it was heard.
  const std::vector<PaintLog::Paint>& paints = log.Paints();
  std::vector<double> offsets;
  int missing = 0;
  for (const auto& beep : recorder.Beeps()) {
    const auto after = std::lower_bound(paints.begin(), paints.end(), beep.at,
                                        [](const PaintLog::Paint& p, Clock::time_point t) { return p.at < t; });
    if (after == paints.begin()) continue;
    const int64_t second = std::llround((after - 1)->picture.count() / 1e7);
    if (second < 1 || second >= kPlaySeconds) continue;
    const MediaTime from = mediatime::FromMs(second * 1000);
    const auto first = std::find_if(paints.begin(), paints.end(), [&](const PaintLog::Paint& p) {
      return p.picture >= from && p.picture < from + MediaTime(50ms);
    });
    if (first == paints.end()) {
      ++missing;  // that second's first picture was dropped
      continue;
    }
    offsets.push_back(Ms(beep.at - first->at));
  }
  if (offsets.empty()) {
    std::printf("(f) not measured: no beep could be put against its picture\n");
    return;
  }
  double sum = 0, sumAbs = 0, maxAbs = 0;
  for (double o : offsets) {
    sum += o;
    sumAbs += std::abs(o);
    maxAbs = std::max(maxAbs, std::abs(o));
  }
  const double n = static_cast<double>(offsets.size());
  std::printf("(f) front pictures: %lld shown, %lld dropped\n", static_cast<long long>(stats.presented),
              static_cast<long long>(stats.dropped));
  std::printf("(f) offset over %zu seconds: mean %+.1f ms, mean |offset| %.1f ms, max |offset| %.1f ms "
              "(target: within 40 ms); %d seconds without their first picture\n",
              offsets.size(), sum / n, sumAbs / n, maxAbs, missing);
}

void RunInChild(const QString& program, const QString& file) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(program, {file, QString::fromLatin1(kPart)});
  if (!child.waitForFinished((kPlaySeconds + 120) * 1000)) {
    child.kill();
    child.waitForFinished();
    std::printf("(f) the audio-video offset did not finish in time\n");
  }
}

}  // namespace avsync
