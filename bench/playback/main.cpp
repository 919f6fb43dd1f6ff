// Measures the engine on one two-camera recording: (a) decode-and-render throughput with
// presentation unthrottled against ffmpeg decoding the same two streams, (b) real-time playback
// at 1x into two 344x194 windows, its CPU against ffmpeg's decode of the same stretch, flat out
// and paced to real time, (c)
// open-to-first-picture and seek-to-shown-target latency, (d) real time at 2x; (e), when
// TAVRO_BENCH_4K names a 4K single-camera HEVC recording, real time at 1x on it; (f) the
// audio-video offset with sound (avsync.h); and (g), when TAVRO_BENCH_LONG_GOP_FILE names a
// two-camera recording with a keyframe every 300 frames, exact 1 s steps while paused on it.
// The last line printed is the throughput CPU ratio (engine / ffmpeg).
#include "audiooutput.h"
#include "avsync.h"
#include "componentfactory.h"
#include "framestripe.h"
#include "components.h"
#include "graph/videodecoder.h"
#include "graph/videorenderer.h"
#include "videoplayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QProcess>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <tuple>
#include <vector>

namespace {

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

double CpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

// Runs the event loop until `done` or the timeout; returns whether done. The loop sleeps between
// checks, so the waiting itself costs no CPU worth counting.
template <typename Predicate>
bool Spin(Predicate done, int timeoutMs, int pollMs = 10) {
  QElapsedTimer t;
  t.start();
  QEventLoop loop;
  QTimer poll;
  poll.setTimerType(Qt::PreciseTimer);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done() || t.elapsed() > timeoutMs) loop.quit();
  });
  if (done()) return true;
  poll.start(pollMs);
  loop.exec();
  return done();
}

VideoRenderer* Renderer(CVideoPlayer& p, int n) {
  return p.PlayGraph() ? dynamic_cast<VideoRenderer*>(p.PlayGraph()->Renderer(n)) : nullptr;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Windows {
  QWidget front, rear;
  Windows() {
    front.setGeometry(3, 175, 344, 194);
    rear.setGeometry(347, 175, 344, 194);
    front.show();
    rear.show();
  }
};

double Throughput(ComponentFactory& factory, AudioOutput& audio, const QString& file) {
  Windows w;
  CVideoPlayer player(factory, &audio);
  player.Attach(&w.front, &w.rear);
  player.SetUnthrottled(true);
  const double cpu0 = CpuSeconds(RUSAGE_SELF);
  QElapsedTimer wall;
  wall.start();
  if (!player.Open(file)) {
    std::printf("cannot open %s\n", qPrintable(file));
    return 0;
  }
  player.Play();
  Spin([&] { return Renderer(player, 1)->Stats().endOfStream && Renderer(player, 2)->Stats().endOfStream; },
       600000);
  const double cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
  const auto s1 = Renderer(player, 1)->Stats();
  const auto s2 = Renderer(player, 2)->Stats();
  std::printf("(a) engine, unthrottled: %lld + %lld frames decoded and converted to 344x194 in %.2f s wall, "
              "%.2f s CPU\n",
              static_cast<long long>(s1.presented), static_cast<long long>(s2.presented), wall.elapsed() / 1000.0,
              cpu);
  player.Close();
  return cpu;
}

double FfmpegCpu(const QString& file, int threads) {
  const double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
  QElapsedTimer wall;
  wall.start();
  QProcess ffmpeg;
  const QStringList args{"-nostdin", "-v", "error", "-threads", QString::number(threads), "-i", file,
                         "-map", "0:v:0", "-map", "0:v:1", "-f", "null", "-"};
  ffmpeg.start("ffmpeg", args);
  ffmpeg.waitForFinished(-1);
  const double cpu = CpuSeconds(RUSAGE_CHILDREN) - cpu0;
  std::printf("(a) ffmpeg %s: %.2f s wall, %.2f s CPU\n", qPrintable(args.join(' ')), wall.elapsed() / 1000.0, cpu);
  return cpu;
}

// What one real-time run shows: the CPU of the whole process per second of video, and what
// became of the pictures.
struct PlayFigures {
  double played = 0;
  double cpuPerSecond = 0;
  int64_t shown = 0, dropped = 0, droppedLate = 0, packetsSkipped = 0, catchUps = 0;
  double maxBehindMs = 0;  // largest distance of a shown picture's time behind the clock
};

// Plays `seconds` of the file at `rate` in real time into the bench's windows.
PlayFigures Playing(ComponentFactory& factory, AudioOutput& audio, const QString& file, double rate, int seconds,
                    const char* label) {
  PlayFigures out;
  Windows w;
  CVideoPlayer player(factory, &audio);
  player.Attach(&w.front, &w.rear);
  if (!player.Open(file)) {
    std::printf("%s cannot open %s\n", label, qPrintable(file));
    return out;
  }
  player.SetRate(static_cast<float>(rate));
  const int cameras = player.VideoStreamCount();
  const PlaybackClock& clock = player.PlayGraph()->FilterGraph()->Clock();
  const double cpu0 = CpuSeconds(RUSAGE_SELF);
  QElapsedTimer wall;
  wall.start();
  player.Play();
  // Polled at 20 Hz: often enough to see a picture stand still, rarely enough to cost nothing.
  Spin(
      [&] {
        if (clock.IsRunning())
          for (int n = 1; n <= cameras; ++n)
            out.maxBehindMs = std::max(out.maxBehindMs, (clock.Position() - Renderer(player, n)->CurrentStart()).count() / 1e4);
        return player.GetPositionMs() >= static_cast<uint64_t>(seconds) * 1000;
      },
      static_cast<int>(seconds / rate + 30) * 1000, 50);
  const double cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
  out.played = player.GetPositionMs() / 1000.0;
  player.Pause();
  out.cpuPerSecond = cpu / out.played;
  std::printf("%s %.2f s of video played in %.2f s wall at %.1fx, %.3f CPU s per s of video\n", label, out.played,
              wall.elapsed() / 1000.0, rate, out.cpuPerSecond);
  for (int n = 1; n <= cameras; ++n) {
    const auto s = Renderer(player, n)->Stats();
    const auto* decoder = dynamic_cast<VideoDecoder*>(player.Decoder(n));
    const auto d = decoder ? decoder->DecodeStats() : StreamDecoder::Statistics{};
    const double mean = s.timedPresentations ? s.totalLateness.count() / 1e4 / s.timedPresentations : 0;
    std::printf("%s renderer %d: %lld shown, %lld dropped late before conversion, %lld overtaken after it; "
                "decoder skipped %lld packets in %lld catch-ups; shown after its time by %.1f ms on average, "
                "%.1f ms at most\n",
                label, n, static_cast<long long>(s.presented), static_cast<long long>(s.droppedLate),
                static_cast<long long>(s.dropped), static_cast<long long>(d.packetsSkipped),
                static_cast<long long>(d.catchUps), mean, s.maxLateness.count() / 1e4);
    out.shown += s.presented;
    out.dropped += s.dropped;
    out.droppedLate += s.droppedLate;
    out.packetsSkipped += d.packetsSkipped;
    out.catchUps += d.catchUps;
  }
  std::printf("%s largest distance of a shown picture behind the clock: %.1f ms (one frame is %.1f ms)\n", label,
              out.maxBehindMs, 1000.0 / 30);
  return out;
}

// CPU seconds ffmpeg takes per second of video to decode the first `seconds` of the file's
// first `videoStreams` video streams; in real time (-re) when `realTime`.
double FfmpegDecodeCpuPerSecond(const QString& file, int threads, int seconds, int videoStreams,
                                bool realTime = false) {
  const double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
  QStringList args{"-nostdin", "-v", "error", "-threads", QString::number(threads), "-t", QString::number(seconds)};
  if (realTime) args << "-re";
  args << "-i" << file;
  for (int v = 0; v < videoStreams; ++v) args << "-map" << QString("0:v:%1").arg(v);
  args << "-f" << "null" << "-";
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", args);
  ffmpeg.waitForFinished(-1);
  return (CpuSeconds(RUSAGE_CHILDREN) - cpu0) / seconds;
}

void RealTime(ComponentFactory& factory, AudioOutput& audio, const QString& file) {
  constexpr int kSeconds = 20;
  constexpr int kRepeats = 2;
  // Two video decoders on two cores: one libavcodec thread each, so ffmpeg gets one too.
  const int threads = std::max(1, QThread::idealThreadCount() / 2);
  std::vector<double> ratios, realTimeRatios;
  for (int i = 0; i < kRepeats; ++i) {
    const PlayFigures f = Playing(factory, audio, file, 1.0, kSeconds, "(b) 1x:");
    const double ffmpeg = FfmpegDecodeCpuPerSecond(file, threads, kSeconds, 2);
    // Decoding paced to real time costs more CPU per frame than decoding flat out on some
    // machines (caches gone cold, a virtual CPU slowed while idle): ffmpeg paced by -re shows how
    // much of the difference is the machine's.
    const double paced = FfmpegDecodeCpuPerSecond(file, threads, kSeconds, 2, true);
    std::printf("(b) 1x: ffmpeg decodes the same %d s at %.3f CPU s per s (ratio %.2f), paced to real time at "
                "%.3f (ratio %.2f)\n",
                kSeconds, ffmpeg, ffmpeg > 0 ? f.cpuPerSecond / ffmpeg : 0, paced,
                paced > 0 ? f.cpuPerSecond / paced : 0);
    if (ffmpeg > 0) ratios.push_back(f.cpuPerSecond / ffmpeg);
    if (paced > 0) realTimeRatios.push_back(f.cpuPerSecond / paced);
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(realTimeRatios.begin(), realTimeRatios.end());
  std::printf("(b) 1x CPU per second of video / ffmpeg's decode (target <= 1.3): lowest %.2f, highest %.2f of %zu; "
              "against ffmpeg paced to real time: lowest %.2f, highest %.2f\n",
              ratios.empty() ? 0 : ratios.front(), ratios.empty() ? 0 : ratios.back(), ratios.size(),
              realTimeRatios.empty() ? 0 : realTimeRatios.front(), realTimeRatios.empty() ? 0 : realTimeRatios.back());
  if (audio.HasDevice())
    std::printf("(b) sound device present: the clock follows the audio\n");
  else
    std::printf("(b) no sound device in this part: the clock runs on the system clock; (f) measures the "
                "audio-video offset with sound\n");
  const PlayFigures fast = Playing(factory, audio, file, 2.0, kSeconds, "(d) 2x:");
  std::printf("(d) 2x: %lld pictures dropped (target 0), %.3f CPU s per s of video\n",
              static_cast<long long>(fast.dropped + fast.droppedLate), fast.cpuPerSecond);
}

// A 4K single-camera HEVC recording at 1x: what a machine that cannot decode it in time shows.
void Heavy(ComponentFactory& factory, AudioOutput& audio, const QString& file) {
  const PlayFigures f = Playing(factory, audio, file, 1.0, 20, "(e) 4K HEVC 1x:");
  const double ffmpeg = FfmpegDecodeCpuPerSecond(file, std::max(1, QThread::idealThreadCount()), 20, 1);
  std::printf("(e) 4K HEVC 1x: %lld pictures dropped, %lld packets skipped undecoded; the shown picture at most "
              "%.0f ms behind the clock; ffmpeg needs %.2f CPU s per s of video to decode it\n",
              static_cast<long long>(f.dropped + f.droppedLate), static_cast<long long>(f.packetsSkipped),
              f.maxBehindMs, ffmpeg);
}

void Latency(ComponentFactory& factory, AudioOutput& audio, const QString& file) {
  Windows w;
  CVideoPlayer player(factory, &audio);
  player.Attach(&w.front, &w.rear);
  std::vector<double> opens, shown;
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer t;
    t.start();
    if (!player.Open(file)) return;
    opens.push_back(t.nsecsElapsed() / 1e6);
    // Painted: the windows' paint events have drawn the first pictures.
    QCoreApplication::processEvents();
    shown.push_back(t.nsecsElapsed() / 1e6);
  }
  std::printf("(c) open to first picture (Open returns with both pictures presented): median %.1f ms, "
              "to painted: median %.1f ms (5 opens)\n",
              Median(opens), Median(shown));
  // Targets in the middle of one-second GOPs, so up to 29 frames decode before the target.
  std::printf("(c) duration %llu ms\n", static_cast<unsigned long long>(player.GetDurationMs()));
  std::vector<double> seeks;
  int wrong = 0;
  player.Pause();
  const int duration = static_cast<int>(player.GetDurationMs());
  for (double at : {0.09, 0.216, 0.388, 0.53, 0.744, 0.875, 0.13, 0.635}) {
    // Whole frames at 30 fps plus a part, so the target lies inside a frame.
    const int target = static_cast<int>(duration * at) / 100 * 100 + 15;
    const int frame = target * 30 / 1000;
    QElapsedTimer t;
    t.start();
    player.SeekTo(target);
    // The frame whose display interval holds the target; checked by its stripe once shown.
    const MediaTime expected = mediatime::FromStreamTicks(frame, AVRational{1, 30});
    const int serial0 = Renderer(player, 1)->CurrentSerial();
    bool ok = Spin(
        [&] {
          VideoRenderer* r1 = Renderer(player, 1);
          VideoRenderer* r2 = Renderer(player, 2);
          return r1->CurrentSerial() != serial0 && r2->CurrentSerial() != serial0 &&
                 r1->CurrentStart() == expected && r2->CurrentStart() == expected;
        },
        5000, 1);
    seeks.push_back(t.nsecsElapsed() / 1e6);
    const auto m1 = ReadFrameMark(Renderer(player, 1)->CurrentPicture());
    const auto m2 = ReadFrameMark(Renderer(player, 2)->CurrentPicture());
    ok = ok && m1 && m2 && m1->frameNumber == frame && m2->frameNumber == frame;
    if (!ok) {
      ++wrong;
      std::printf("(c) seek to %d ms (frame %d) not shown: pictures at %.1f / %.1f ms, marks %d / %d\n", target, frame,
                  Renderer(player, 1)->CurrentStart().count() / 1e4, Renderer(player, 2)->CurrentStart().count() / 1e4,
                  m1 ? m1->frameNumber : -1, m2 ? m2->frameNumber : -1);
    }
  }
  std::printf("(c) seek to a shown target frame (both windows, paused, 1 s keyframe interval): median %.1f ms, "
              "max %.1f ms, %d of %zu not shown\n",
              Median(seeks), *std::max_element(seeks.begin(), seeks.end()), wrong, seeks.size());
}

// The frame a paused graph shows at `position`: the last one starting at or before it.
int64_t FrameAtPosition(MediaTime position, AVRational frameRate) {
  const AVRational frameTime = av_inv_q(frameRate);
  int64_t frame = av_rescale_q(position.count(), mediatime::kTimeBase, frameTime);
  while (mediatime::FromStreamTicks(frame + 1, frameTime) <= position) ++frame;
  while (frame > 0 && mediatime::FromStreamTicks(frame, frameTime) > position) --frame;
  return frame;
}

// (g) Exact 1 s steps while paused on a recording with a keyframe every 300 frames (10 s at
// 30 fps): each step timed from the call until both windows show the frame at the new position.
// Forward steps decode on from where the decoders are (or from the keyframe they cross); backward
// steps decode from the keyframe before the target, up to 299 frames per camera.
void Steps(ComponentFactory& factory, AudioOutput& audio, const QString& file) {
  constexpr AVRational kFrameRate{30, 1};
  constexpr int kSteps = 15;
  Windows w;
  CVideoPlayer player(factory, &audio);
  player.Attach(&w.front, &w.rear);
  if (!player.Open(file)) {
    std::printf("(g) cannot open %s\n", qPrintable(file));
    return;
  }
  player.Pause();
  auto position = [&] {
    MediaTime p{0};
    player.PlayGraph()->FilterGraph()->GetCurrentPosition(&p);
    return p;
  };
  // Both windows show the frame of the current position; false after 10 s.
  auto waitForPosition = [&](int* wrong) {
    const int64_t frame = FrameAtPosition(position(), kFrameRate);
    const MediaTime start = mediatime::FromStreamTicks(frame, av_inv_q(kFrameRate));
    const bool shown = Spin([&] { return Renderer(player, 1)->CurrentStart() == start && Renderer(player, 2)->CurrentStart() == start; },
                            10000, 1);
    const auto m1 = ReadFrameMark(Renderer(player, 1)->CurrentPicture());
    const auto m2 = ReadFrameMark(Renderer(player, 2)->CurrentPicture());
    if (!shown || !m1 || !m2 || m1->frameNumber != frame || m2->frameNumber != frame) ++*wrong;
  };
  // Between steps the decoders fill what they read ahead, as they do while the user looks.
  auto settle = [] { Spin([] { return false; }, 300); };
  int wrong = 0;
  player.SeekTo(515);  // inside a frame, so no step lands on a frame boundary
  waitForPosition(&wrong);
  // Wall time, and the process's CPU time, which tells what the step costs whatever else runs.
  std::vector<double> forward, backward, forwardCpu, backwardCpu;
  for (auto [steps, cpu, step] : {std::tuple{&forward, &forwardCpu, +1}, std::tuple{&backward, &backwardCpu, -1}}) {
    for (int i = 0; i < kSteps; ++i) {
      settle();
      const double cpu0 = CpuSeconds(RUSAGE_SELF);
      QElapsedTimer t;
      t.start();
      if (step > 0)
        player.StepForward(1);
      else
        player.StepBack(1);
      waitForPosition(&wrong);
      steps->push_back(t.nsecsElapsed() / 1e6);
      cpu->push_back((CpuSeconds(RUSAGE_SELF) - cpu0) * 1000);
    }
  }
  std::printf("(g) exact 1 s step forward while paused, GOP 300, two 1080p cameras: median %.1f ms, max %.1f ms "
              "(target < 250 ms; %d steps; median %.1f ms CPU per step)\n",
              Median(forward), *std::max_element(forward.begin(), forward.end()), kSteps, Median(forwardCpu));
  std::printf("(g) exact 1 s step backward while paused, same file: median %.1f ms, max %.1f ms (%d steps; median "
              "%.1f ms CPU per step); %d of %d steps did not show their exact frame in both windows\n",
              Median(backward), *std::max_element(backward.begin(), backward.end()), kSteps, Median(backwardCpu), wrong,
              2 * kSteps + 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  avsync::PrepareProcess(argc, argv);
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: playback_bench FILE\n");
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  ComponentFactory factory;
  RegisterPlaybackComponents(factory);
  if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String(avsync::kPart))
    return avsync::Measure(factory, file), 0;
  AudioOutput audio(AudioOutput::Presence::Detect);
  std::printf("file: %s; %d cores; sound device: %s\n", qPrintable(file), QThread::idealThreadCount(),
              audio.HasDevice() ? "yes" : "no");
  // An optional second argument runs one part alone: latency, realtime, 4k, avsync, steps or
  // throughput.
  const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  // The steps need a recording with a long group of pictures; bench/playback/run makes one.
  const QString longGop = qEnvironmentVariable("TAVRO_BENCH_LONG_GOP_FILE");
  if (only == "steps") return longGop.isEmpty() ? 2 : (Steps(factory, audio, longGop), 0);
  if (only == "latency") return Latency(factory, audio, file), 0;
  const QString heavy = qEnvironmentVariable("TAVRO_BENCH_4K");
  if (only == "realtime") return RealTime(factory, audio, file), 0;
  if (only == "4k") return heavy.isEmpty() ? 2 : (Heavy(factory, audio, heavy), 0);
  if (only.isEmpty()) {
    Latency(factory, audio, file);
    RealTime(factory, audio, file);
    if (!heavy.isEmpty()) Heavy(factory, audio, heavy);
    avsync::RunInChild(QCoreApplication::applicationFilePath(), file);
    if (!longGop.isEmpty()) Steps(factory, audio, longGop);
  }
  // Two video decoders on two cores: one libavcodec thread each, so ffmpeg gets one too.
  const int threads = std::max(1, QThread::idealThreadCount() / 2);
  const double engine = Throughput(factory, audio, file);
  const double ffmpeg = FfmpegCpu(file, threads);
  std::printf("(a) throughput CPU ratio engine / ffmpeg (target <= 1.25):\n%.3f\n", ffmpeg > 0 ? engine / ffmpeg : 0);
  return 0;
}
