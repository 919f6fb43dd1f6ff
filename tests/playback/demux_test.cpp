// Recordings other recorders and mishaps leave: B-frames in AVI, streams that do not start at 0,
// a late sound, an index never written, a zero-filled tail, a third camera, a cover picture, a
// front header whose frame lasts decades, a front codec no decoder takes. Each plays its front and
// rear cameras in their own windows with the exact frame a seek asks for, labelled with its time
// from the file's start.
#include "playertestfixture.h"

#include "graph/telemetryreader.h"
#include "preparedrecording.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <cstring>
#include <functional>
#include <stop_token>
#include <thread>

namespace {

using playbacktest::BaseSettings;
using playbacktest::kFps;
using playbacktest::PathFor;

int FrameAt(int ms) { return ms * kFps / 1000; }
MediaTime TimeOfFrame(int frame) { return mediatime::FromStreamTicks(frame, AVRational{1, kFps}); }

// A zero-filled tail of this length made the open read for tens of seconds.
constexpr uint64_t kZeroTail = uint64_t{4} << 30;
// Bounds for what must be prompt: far above what a healthy open takes on a loaded machine, far
// below what reading a tail of zeros takes.
constexpr qint64 kPromptMs = 5000;

// The rear camera and the third share the stripe's camera bit; their skies tell them apart.
bool SkyIsOrange(const QImage& picture) {
  const framestripe::Box& b = framestripe::kSky;
  const QRect sky(QPoint(int(b.left * picture.width()), int(b.top * picture.height())),
                  QPoint(int(b.right * picture.width()), int(b.bottom * picture.height())));
  long red = 0, green = 0;
  for (int y = sky.top(); y < sky.bottom(); y += 2)
    for (int x = sky.left(); x < sky.right(); x += 2) {
      const QColor c = picture.pixelColor(x, y);
      red += c.red();
      green += c.green();
    }
  return red > green;
}

struct Variant {
  const char* name;
  std::function<void(RecordingSettings&)> change;
};

class VariantTest : public PlayerFixture, public ::testing::WithParamInterface<Variant> {
 protected:
  QString File() const {
    RecordingSettings s = BaseSettings();
    GetParam().change(s);
    return PathFor(QString::fromLatin1(GetParam().name), s);
  }
};

TEST_P(VariantTest, PlaysBothCamerasWithExactFramesAndTimesFromTheFilesStart) {
  ASSERT_TRUE(player_->Open(File()));
  EXPECT_EQ(player_->VideoStreamCount(), 2) << "a cover picture or a third camera is no camera of ours";
  EXPECT_GE(player_->GetDurationMs(), static_cast<uint64_t>(playbacktest::kDurationMs) - 100);
  EXPECT_LT(player_->GetDurationMs(), static_cast<uint64_t>(playbacktest::kDurationMs) + 100)
      << "the content's length, whatever the header or the first time stamp says";
  // Cued: the first frame of each camera in its own window.
  const auto front = Shown(front_.get()), rear = Shown(rear_.get());
  ASSERT_TRUE(front && rear);
  EXPECT_EQ(front->camera, 0);
  EXPECT_EQ(front->frameNumber, 0);
  EXPECT_EQ(rear->camera, 1);
  EXPECT_EQ(rear->frameNumber, 0);
  EXPECT_TRUE(SkyIsOrange(rear_->grab().toImage())) << "the rear camera, not the third";
  player_->Pause();
  // Mid-group, on a group's first frame, near the end, backwards.
  for (int ms : {1500, 2000, 2933, 3800, 700}) {
    ASSERT_TRUE(player_->SeekTo(ms));
    EXPECT_TRUE(ShowsFrame(front_.get(), FrameAt(ms))) << ms;
    EXPECT_TRUE(ShowsFrame(rear_.get(), FrameAt(ms))) << ms;
    EXPECT_EQ(Renderer(1)->CurrentStart(), TimeOfFrame(FrameAt(ms))) << ms << ": the picture's own time";
    EXPECT_EQ(Renderer(2)->CurrentStart(), TimeOfFrame(FrameAt(ms))) << ms;
    EXPECT_EQ(Shown(front_.get())->camera, 0);
    EXPECT_EQ(Shown(rear_.get())->camera, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, VariantTest,
    ::testing::Values(
        Variant{"bframes.avi", [](RecordingSettings& s) { s.video.bFrames = 2; }},
        Variant{"bframes.mp4", [](RecordingSettings& s) { s.container = Container::Mp4, s.video.bFrames = 2; }},
        Variant{"offset.avi", [](RecordingSettings& s) { s.startOffsetMs = 10000; }},
        Variant{"offset.mp4", [](RecordingSettings& s) { s.container = Container::Mp4, s.startOffsetMs = 10000; }},
        Variant{"late_sound.avi", [](RecordingSettings& s) { s.audio.startMs = 1000; }},
        Variant{"late_sound.mp4", [](RecordingSettings& s) { s.container = Container::Mp4, s.audio.startMs = 1000; }},
        Variant{"unfinished.avi", [](RecordingSettings& s) { s.unfinished = true; }},
        Variant{"unfinished_bframes.avi", [](RecordingSettings& s) { s.unfinished = true, s.video.bFrames = 2; }},
        Variant{"unfinished_hevc.avi", [](RecordingSettings& s) { s.unfinished = true, s.video.codec = VideoCodec::Hevc; }},
        Variant{"unfinished_mjpeg.avi", [](RecordingSettings& s) { s.unfinished = true, s.video.codec = VideoCodec::Mjpeg; }},
        Variant{"mjpeg.avi", [](RecordingSettings& s) { s.video.codec = VideoCodec::Mjpeg; }},
        Variant{"zero_tail.avi", [](RecordingSettings& s) { s.zeroTailBytes = kZeroTail; }},
        Variant{"unfinished_zero_tail.avi", [](RecordingSettings& s) { s.unfinished = true, s.zeroTailBytes = kZeroTail; }},
        Variant{"zero_tail.mp4", [](RecordingSettings& s) { s.container = Container::Mp4, s.zeroTailBytes = kZeroTail; }},
        Variant{"three.avi", [](RecordingSettings& s) { s.cameras = 3; }},
        Variant{"three.mp4", [](RecordingSettings& s) { s.container = Container::Mp4, s.cameras = 3; }},
        Variant{"cover.avi", [](RecordingSettings& s) { s.coverPicture = true; }},
        Variant{"cover.mp4", [](RecordingSettings& s) { s.container = Container::Mp4, s.coverPicture = true; }},
        Variant{"absurd_time_base.avi", [](RecordingSettings& s) { s.absurdTimeBase = true; }}),
    [](const auto& info) { return QString(info.param.name).replace('.', '_').toStdString(); });

// two.avi as a recorder that pre-allocates its file leaves it: the zeros inside the movi list,
// its size and the RIFF's counting them, the index after them.
QString ZerosInsideTheMoviList() {
  QFile source(playbacktest::Path("two.avi"));
  if (!source.open(QIODevice::ReadOnly)) return {};
  const QByteArray avi = source.readAll();
  const qsizetype index = avi.lastIndexOf("idx1");
  const qsizetype movi = avi.indexOf("movi");
  if (index < 0 || movi < 8) return {};
  QByteArray head = avi.left(index);
  auto grow = [&](qsizetype at) {
    quint32 size;
    std::memcpy(&size, head.constData() + at, 4);
    size += static_cast<quint32>(kZeroTail / 2);
    std::memcpy(head.data() + at, &size, 4);
  };
  grow(4);
  grow(movi - 4);
  const QString path = playbacktest::WriteFile("zeros_in_movi.avi", head);
  QFile file(path);
  // A sparse hole, then the index.
  if (!file.open(QIODevice::ReadWrite) || !file.resize(head.size() + qint64(kZeroTail / 2)) || !file.seek(file.size()) ||
      file.write(avi.mid(index)) != avi.size() - index)
    return {};
  return path;
}

TEST_F(PlayerFixture, AZeroFilledTailNeitherHoldsTheOpenNorTheEndNorTheClose) {
  RecordingSettings finished = BaseSettings(), unfinished = BaseSettings();
  finished.zeroTailBytes = unfinished.zeroTailBytes = kZeroTail;
  unfinished.unfinished = true;
  const QString paths[] = {PathFor("zero_tail.avi", finished), PathFor("unfinished_zero_tail.avi", unfinished),
                           ZerosInsideTheMoviList()};
  for (const QString& path : paths) {
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(player_->Open(path)) << qPrintable(path);
    EXPECT_LT(timer.elapsed(), kPromptMs) << "open " << qPrintable(path);
    // The demux thread reaches the end of the recording, not of the zeros, before the last
    // pictures are due.
    ASSERT_TRUE(player_->Play());
    ASSERT_TRUE(player_->SeekTo(3900));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player_->HasEnded(); }, 10000)) << qPrintable(path);
    timer.restart();
    player_->Close();
    EXPECT_LT(timer.elapsed(), kPromptMs) << "close " << qPrintable(path);
  }
}

// The window's opens read the file on a worker: what that thread prepared builds the same graph
// here without a wait for the first pictures, which show when they come; a stop given while the
// container is read fails the open and leaves no graph.
TEST_F(PlayerFixture, ARecordingPreparedOnAnotherThreadOpensWithoutWaitingAndAStopFailsIt) {
  RecordingSettings tail = BaseSettings();
  tail.zeroTailBytes = kZeroTail;
  const QString paths[] = {playbacktest::Path("two.avi"), PathFor("zero_tail.avi", tail)};
  for (const QString& path : paths) {
    ASSERT_TRUE(player_->Open(path)) << qPrintable(path);
    const uint64_t duration = player_->GetDurationMs();
    const std::vector<QString> filters = player_->PlayGraph()->FilterNames();
    player_->Close();

    std::shared_ptr<PreparedRecording> prepared;
    std::thread([&] { prepared = PrepareRecording(player_->Components(), path); }).join();
    ASSERT_TRUE(prepared && hr::Succeeded(prepared->result)) << qPrintable(path);
    ASSERT_TRUE(player_->Open(prepared, std::chrono::milliseconds(0))) << qPrintable(path);
    EXPECT_EQ(player_->GetDurationMs(), duration) << qPrintable(path);
    EXPECT_EQ(player_->PlayGraph()->FilterNames(), filters) << qPrintable(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player_->Cued(); }, 10000)) << qPrintable(path);
    EXPECT_TRUE(ShowsFrame(front_.get(), 0)) << qPrintable(path);
    EXPECT_TRUE(ShowsFrame(rear_.get(), 0)) << qPrintable(path);

    std::stop_source stop;
    stop.request_stop();
    prepared = PrepareRecording(player_->Components(), path, stop.get_token());
    EXPECT_TRUE(hr::Failed(prepared->result)) << qPrintable(path);
    EXPECT_FALSE(player_->Open(prepared)) << qPrintable(path);
    EXPECT_FALSE(player_->PlayGraph()) << qPrintable(path);
  }
}

TEST(DamagedTelemetry, SamplesCountFromTheRecordingsStartAndAZeroTailHoldsNothingUp) {
  RecordingSettings offset = BaseSettings(), offsetMp4 = BaseSettings(), tail = BaseSettings(),
                    unfinishedTail = BaseSettings();
  offset.startOffsetMs = offsetMp4.startOffsetMs = 10000;
  offsetMp4.container = Container::Mp4;
  tail.zeroTailBytes = unfinishedTail.zeroTailBytes = kZeroTail;
  unfinishedTail.unfinished = true;
  const QString paths[] = {PathFor("offset.avi", offset), PathFor("offset.mp4", offsetMp4),
                           PathFor("zero_tail.avi", tail), PathFor("unfinished_zero_tail.avi", unfinishedTail),
                           ZerosInsideTheMoviList()};
  for (const QString& path : paths) {
    QElapsedTimer timer;
    timer.start();
    TelemetryReader reader;
    ASSERT_EQ(reader.Load(path), 0) << qPrintable(path);
    std::vector<std::pair<std::string, uint32_t>> samples;
    int32_t r = 0;
    for (int guard = 0; guard < 1000; ++guard) {
      uint8_t buffer[1024];
      uint32_t size = sizeof buffer, ms = 0;
      if ((r = reader.ReadSample(buffer, &size, &ms)) != 0) break;
      samples.emplace_back(std::string(reinterpret_cast<char*>(buffer), size), ms);
    }
    EXPECT_EQ(r, 1) << qPrintable(path);
    const std::vector<std::pair<std::string, uint32_t>> expected{
        {"M,0,0,1000", 0}, {"GPRMC,000000.00,A", 500}, {"M,1,2,3", 1700}};
    EXPECT_EQ(samples, expected) << qPrintable(path);
    EXPECT_LT(timer.elapsed(), kPromptMs) << qPrintable(path);
  }
}

TEST_F(PlayerFixture, AFrontHeaderOfDecadesPerFrameEndsWithTheStreams) {
  RecordingSettings s = BaseSettings();
  s.absurdTimeBase = true;
  ASSERT_TRUE(player_->Open(PathFor("absurd_time_base.avi", s)));
  EXPECT_LT(player_->GetDurationMs(), static_cast<uint64_t>(playbacktest::kDurationMs) + 100);
  player_->Pause();
  ASSERT_TRUE(player_->SeekTo(3000));
  ASSERT_TRUE(ShowsFrame(front_.get(), FrameAt(3000)));
  EXPECT_FALSE(player_->HasEnded()) << "paused";
  ASSERT_TRUE(player_->Play());
  // Both windows move on to their last pictures, and the engine says the recording is over.
  const int last = playbacktest::kDurationMs * kFps / 1000 - 1;
  EXPECT_TRUE(ShowsFrame(front_.get(), last));
  EXPECT_TRUE(ShowsFrame(rear_.get(), last));
  EXPECT_TRUE(QTest::qWaitFor([&] { return player_->HasEnded(); }, 10000));
  // Play again starts over, and the end is no longer reached.
  player_->Pause();
  ASSERT_TRUE(player_->Play());
  EXPECT_LT(player_->GetPositionMs(), 1000u);
  EXPECT_FALSE(player_->HasEnded());
}

TEST_F(PlayerFixture, AFrontCameraNoDecoderTakesShowsNoVideoAndTheRearStaysInItsWindow) {
  QImage noVideo(64, 36, QImage::Format_RGB32);
  noVideo.fill(QColor(255, 0, 255));
  player_->SetNoVideoPicture(noVideo);
  RecordingSettings s = BaseSettings();
  s.frontCodecTag = "XXXX";
  ASSERT_TRUE(player_->Open(PathFor("foreign_front.avi", s)));
  EXPECT_EQ(player_->VideoStreamCount(), 2);
  EXPECT_TRUE(player_->CameraUndecodable(0));
  EXPECT_FALSE(player_->CameraUndecodable(1));
  auto frontIsNoVideo = [&] {
    const QImage shot = front_->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2) == QColor(255, 0, 255);
  };
  EXPECT_TRUE(QTest::qWaitFor(frontIsNoVideo, 10000));
  EXPECT_FALSE(Shown(front_.get())) << "no camera in the front window";
  const auto rear = Shown(rear_.get());
  ASSERT_TRUE(rear);
  EXPECT_EQ(rear->camera, 1);
  player_->Pause();
  ASSERT_TRUE(player_->SeekTo(2000));
  EXPECT_TRUE(ShowsFrame(rear_.get(), FrameAt(2000)));
  EXPECT_TRUE(frontIsNoVideo());
  // The next recording decodes both cameras and the front window shows its camera again.
  ASSERT_TRUE(player_->Open(playbacktest::Path("two.avi")));
  EXPECT_FALSE(player_->CameraUndecodable(0));
  EXPECT_TRUE(ShowsFrame(front_.get(), 0));
}

}  // namespace
