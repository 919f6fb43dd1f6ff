/*
 * Measures how far each second's beep, as it left a private PulseAudio null sink, lands from the
 * paint of that second's first picture in the front window. The sound server is a function-local
 * static: PrepareProcess starts it and Measure later uses it, so both must run in the same
 * process, which RunInChild launches with kPart as its second argument. While playing, PaintLog
 * records each front-window paint with the picture about to be drawn and the sink's heard
 * position. Afterwards each recorded beep is matched to the paint before it, and the offset, clock
 * readings and sink count are summarised.
 */
#include "avsync.h"

#include "audiooutput.h"
#include "clocknotes.h"
#include "components.h"
#include "componentfactory.h"
#include "graph/audiorenderer.h"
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
#include <optional>
#include <vector>

namespace avsync {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPlaySeconds = 20;

// Created on first call and kept for the life of the process, so PrepareProcess and Measure share
// one server.
pulsetest::PulseServer& Server() {
  static pulsetest::PulseServer server;
  return server;
}

// Runs a nested event loop, checking every 5 ms, until done() or timeoutMs passes; the final
// done() makes a timeout report false, and the early check skips the loop when already done.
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
    std::optional<MediaTime> heard;  // what the sink counted as played then
  };
  PaintLog(QWidget& window, VideoRenderer& renderer, const AudioRenderer* sound)
      : renderer_(renderer), sound_(sound) {
    window.installEventFilter(this);
  }
  const std::vector<Paint>& Paints() const { return paints_; }

 protected:
  // Returning false lets the window still handle its paint; the entry is taken before the renderer
  // draws, so picture is the one about to be shown.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      paints_.push_back({Clock::now(), renderer_.CurrentStart(), sound_ ? sound_->HeardPosition() : std::nullopt});
    return false;
  }

 private:
  VideoRenderer& renderer_;
  const AudioRenderer* sound_;
  std::vector<Paint> paints_;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Summary {
  double mean = 0, meanAbs = 0, maxAbs = 0;
};
// On empty input all three stay 0; for {+10, -30} it gives mean -10, meanAbs 20, maxAbs 30.
Summary Summarise(const std::vector<double>& values) {
  Summary s;
  for (double v : values) {
    s.mean += v;
    s.meanAbs += std::abs(v);
    s.maxAbs = std::max(s.maxAbs, std::abs(v));
  }
  if (!values.empty()) {
    s.mean /= static_cast<double>(values.size());
    s.meanAbs /= static_cast<double>(values.size());
  }
  return s;
}

}  // namespace

bool PrepareProcess(int argc, char** argv) {
  // Without kPart as argv[2] no server is started and the result is false.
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
  // Recording counts as working only once more than a tenth of kRate samples have arrived within
  // 10 s.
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
  // When no renderer of that name is found this is null, and every Paint's heard stays empty.
  const auto* soundRenderer = dynamic_cast<const AudioRenderer*>(
      player.PlayGraph()->FilterGraph()->FindFilterByName(QStringLiteral("DirectSound Audio Renderer")));
  PaintLog log(front, *renderer, soundRenderer);
  ClockNotes clock;
  clock.Start(player.PlayGraph()->FilterGraph()->Clock());
  player.Play();
  // Plays until the position reaches kPlaySeconds, giving up 60 s later than that.
  Spin([&] { return player.GetPositionMs() >= kPlaySeconds * 1000; }, (kPlaySeconds + 60) * 1000);
  player.Pause();
  const Clock::time_point end = Clock::now();
  clock.Stop();
  // Records on for up to 5 s until the newest sample is later than the pause, so beeps still in
  // the sink at the pause are captured.
  Spin([&] { return recorder.TimeOf(recorder.Samples()) > end; }, 5000);
  recorder.Stop();
  const auto stats = renderer->Stats();

  // Each beep belongs to the second whose picture was on the screen when it was heard.
  const std::vector<PaintLog::Paint>& paints = log.Paints();
  std::vector<double> offsets, soundBehindClock, pictureBehindClock, bySink;
  int missing = 0;
  for (const auto& beep : recorder.Beeps()) {
    // Paints were appended at Clock::now(), so they are in time order; lower_bound gives the first
    // paint at or after the beep, making after - 1 the picture on screen when it was heard.
    const auto after = std::lower_bound(paints.begin(), paints.end(), beep.at,
                                        [](const PaintLog::Paint& p, Clock::time_point t) { return p.at < t; });
    if (after == paints.begin()) continue;
    // Picture counts divided by 1e7 give seconds: 49,900,000 gives 4.99 and rounds to second 5.
    const int64_t second = std::llround((after - 1)->picture.count() / 1e7);
    if (second < 1 || second >= kPlaySeconds) continue;
    const MediaTime from = mediatime::FromMs(second * 1000);
    // The first paint of a picture starting within 50 ms after the second's start.
    const auto first = std::find_if(paints.begin(), paints.end(), [&](const PaintLog::Paint& p) {
      return p.picture >= from && p.picture < from + MediaTime(50ms);
    });
    if (first == paints.end()) {
      ++missing;  // that second's first picture was dropped
      continue;
    }
    // Positive when the beep came after the paint: beep at 1012 ms, paint at 990 ms gives +22.
    offsets.push_back(Ms(beep.at - first->at));
    const double due = second * 1000.0;
    // Each clock reading minus the second's due time in ms gives how far past its second the clock
    // was at the beep or at the paint.
    if (const auto at = clock.At(beep.at)) soundBehindClock.push_back(*at - due);
    if (const auto at = clock.At(first->at)) pictureBehindClock.push_back(*at - due);
    // Positive when, at the paint, the sink had played less than the second, so the beep still lay
    // ahead.
    if (first->heard) bySink.push_back(due - first->heard->count() / 1e4);
  }
  if (offsets.empty()) {
    std::printf("(f) not measured: no beep could be put against its picture\n");
    return;
  }
  std::printf("(f) front pictures: %lld shown, %lld dropped\n", static_cast<long long>(stats.presented),
              static_cast<long long>(stats.dropped));
  const Summary sound = Summarise(soundBehindClock);
  const Summary picture = Summarise(pictureBehindClock);
  std::printf("(f) against the clock: the beep came out when the clock was past its second by %+.1f ms on "
              "average (%.1f at most), the picture was painted %+.1f ms past it (%.1f at most)\n",
              sound.mean, sound.maxAbs, picture.mean, picture.maxAbs);
  const Summary sink = Summarise(bySink);
  std::printf("(f) by the sink's own count of what it played, at the paint of each second's first picture: "
              "the beep came %+.1f ms after the picture on average, %.1f ms apart at most\n",
              sink.mean, sink.maxAbs);
  const Summary offset = Summarise(offsets);
  std::printf("(f) offset over %zu seconds: mean %+.1f ms, mean |offset| %.1f ms, max |offset| %.1f ms "
              "(target: within 40 ms); %d seconds without their first picture\n",
              offsets.size(), offset.mean, offset.meanAbs, offset.maxAbs, missing);
}

void RunInChild(const QString& program, const QString& file) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(program, {file, QString::fromLatin1(kPart)});
  // Output reaches this process's stdout through ForwardedChannels; after kPlaySeconds + 120 s the
  // child is killed and reaped.
  if (!child.waitForFinished((kPlaySeconds + 120) * 1000)) {
    child.kill();
    child.waitForFinished();
    std::printf("(f) the audio-video offset did not finish in time\n");
  }
}

}  // namespace avsync
