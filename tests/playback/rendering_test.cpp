// Pictures for every pixel format and shape, and the renderer's and decoder's ways of keeping up:
// brightness and flips after conversion, full-range frames, letterboxing with the sample aspect
// ratio, late pictures dropped before conversion (judged against an injected clock), and the
// decoder skipping ahead to a keyframe when far behind.
#include "playertestfixture.h"

#include "componentfactory.h"
#include "graph/colorconverter.h"
#include "graph/graph.h"
#include "graph/streamdecoder.h"
#include "graph/videorenderer.h"

#include <QTest>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace {

using namespace std::chrono_literals;

// ---- Synthetic frames ----------------------------------------------------------------------

constexpr MediaTime kFrame{333'333};  // at 30 fps
constexpr int kDark = 60;     // luma of the background, 8-bit code value
constexpr int kBright = 220;  // luma of the block in the top-left quarter

// A frame of `format` with a bright block in its top-left quarter on a dark grey background and
// neutral chroma, whatever the format's planes, packing and depth.
AVFrameUPtr PatternFrame(AVPixelFormat format, int width, int height) {
  AVFrameUPtr f = MakeFrame();
  f->format = format;
  f->width = width;
  f->height = height;
  if (av_frame_get_buffer(f.get(), 0) < 0) return nullptr;
  // The writer below ORs its values in.
  size_t sizes[4];
  ptrdiff_t linesizes[4];
  for (int p = 0; p < 4; ++p) linesizes[p] = f->linesize[p];
  if (av_image_fill_plane_sizes(sizes, format, height, linesizes) < 0) return nullptr;
  for (int p = 0; p < 4 && f->data[p]; ++p) std::memset(f->data[p], 0, sizes[p]);
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  std::vector<uint16_t> line(width);
  for (int c = 0; c < d->nb_components; ++c) {
    const bool chroma = c == 1 || c == 2;
    const int w = chroma ? AV_CEIL_RSHIFT(width, d->log2_chroma_w) : width;
    const int h = chroma ? AV_CEIL_RSHIFT(height, d->log2_chroma_h) : height;
    const int shift = d->comp[c].depth - 8;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool block = x < w / 4 && y < h / 4;
        line[x] = static_cast<uint16_t>((chroma ? 128 : block ? kBright : kDark) << shift);
      }
      av_write_image_line2(line.data(), f->data, f->linesize, d, 0, y, c, w, 2);
    }
  }
  return f;
}

double MeanGray(const QImage& image, const QRect& r) {
  double sum = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) sum += qGray(image.pixel(x, y));
  return sum / (r.width() * r.height());
}

// Which corner of the picture holds the bright block: 0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right.
int BrightCorner(const QImage& image) {
  const int w = image.width() / 8, h = image.height() / 8;
  const QRect corners[] = {{0, 0, w, h},
                           {image.width() - w, 0, w, h},
                           {0, image.height() - h, w, h},
                           {image.width() - w, image.height() - h, w, h}};
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (MeanGray(image, corners[i]) > MeanGray(image, corners[best])) best = i;
  return best;
}

struct FormatCase {
  AVPixelFormat format;
  double darkGray;  // the background once converted: limited range stretches 16..235 to 0..255
  int brightnessStep;  // what +100 of luma adds to red, green and blue
};

class EveryFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EveryFormatTest, BrightnessAndFlipsShowAfterConversion) {
  const FormatCase& c = GetParam();
  const AVFrameUPtr frame = PatternFrame(c.format, 128, 72);
  ASSERT_TRUE(frame);
  FrameScaler scaler;
  const QSize size(64, 36);
  const QRect middle(24, 14, 16, 8);

  const QImage plain = ColorConverter::ToImage(*frame, size, {}, scaler);
  ASSERT_EQ(plain.size(), size);
  EXPECT_NEAR(MeanGray(plain, middle), c.darkGray, 3) << "the frame's range";
  EXPECT_EQ(BrightCorner(plain), 0);

  struct Flip {
    bool vertical, horizontal;
    int corner;
  };
  for (const Flip& flip : {Flip{true, false, 2}, Flip{false, true, 1}, Flip{true, true, 3}}) {
    const QImage image = ColorConverter::ToImage(*frame, size, {0, flip.vertical, flip.horizontal}, scaler);
    EXPECT_EQ(BrightCorner(image), flip.corner) << flip.vertical << flip.horizontal;
  }
  const QImage brighter = ColorConverter::ToImage(*frame, size, {100, false, false}, scaler);
  EXPECT_NEAR(MeanGray(brighter, middle) - MeanGray(plain, middle), c.brightnessStep, 3);
  const QImage darker = ColorConverter::ToImage(*frame, size, {-150, false, false}, scaler);
  EXPECT_LT(MeanGray(darker, middle), 2) << "clamped at black";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, EveryFormatTest,
    ::testing::Values(FormatCase{AV_PIX_FMT_YUV420P, (kDark - 16) * 255.0 / 219, 116},
                      FormatCase{AV_PIX_FMT_YUV420P10LE, (kDark - 16) * 255.0 / 219, 116},
                      FormatCase{AV_PIX_FMT_NV12, (kDark - 16) * 255.0 / 219, 116},
                      FormatCase{AV_PIX_FMT_YUVJ420P, kDark, 100},
                      FormatCase{AV_PIX_FMT_YUVJ422P, kDark, 100}),
    [](const auto& info) { return std::string(av_get_pix_fmt_name(info.param.format)); });

std::atomic<int> warnings{0};

TEST(FrameScalerTest, FullRangeFramesKeepOneScalerWithoutWarnings) {
  const AVFrameUPtr frame = PatternFrame(AV_PIX_FMT_YUVJ420P, 128, 72);
  FrameScaler scaler;
  warnings = 0;
  av_log_set_callback([](void*, int level, const char*, va_list) {
    if (level <= AV_LOG_WARNING) ++warnings;
  });
  for (int i = 0; i < 10; ++i) ColorConverter::ToImage(*frame, QSize(64, 36), {}, scaler);
  av_log_set_callback(av_log_default_callback);
  EXPECT_EQ(warnings.load(), 0);
}

// ---- Shape -------------------------------------------------------------------------------------

struct ShapeCase {
  const char* what;
  QSize native;
  AVRational sar;
  QRect target;
  AspectRatioMode mode;
  QRect expected;
};

class PictureRectTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PictureRectTest, PlacesThePictureInItsOwnShape) {
  const ShapeCase& c = GetParam();
  EXPECT_EQ(VideoRenderer::PictureRect(c.native, c.sar, c.target, c.mode), c.expected);
}

constexpr auto kBox = AspectRatioMode::LetterBox;
INSTANTIATE_TEST_SUITE_P(
    Shapes, PictureRectTest,
    ::testing::Values(
        ShapeCase{"wide_in_wide", {1920, 1080}, {1, 1}, {0, 0, 344, 194}, kBox, {0, 0, 344, 194}},
        ShapeCase{"four_by_three_pillarboxed", {640, 480}, {1, 1}, {0, 0, 344, 194}, kBox, {43, 0, 258, 194}},
        ShapeCase{"unknown_sar_is_square", {640, 480}, {0, 1}, {0, 0, 344, 194}, kBox, {43, 0, 258, 194}},
        // 720x576 with 64:45 samples is a 16:9 picture.
        ShapeCase{"anamorphic_sar", {720, 576}, {64, 45}, {0, 0, 688, 387}, kBox, {0, 0, 688, 387}},
        // 960x1080 with 2:1 samples is 16:9 too; square it would be a narrow column.
        ShapeCase{"half_width_sar", {960, 1080}, {2, 1}, {0, 0, 344, 194}, kBox, {0, 0, 344, 194}},
        ShapeCase{"wide_in_tall_letterboxed", {1920, 1080}, {1, 1}, {10, 20, 300, 300}, kBox, {10, 86, 300, 168}},
        ShapeCase{"stretched_without_letterbox", {640, 480}, {1, 1}, {0, 0, 344, 194}, AspectRatioMode::None,
                  {0, 0, 344, 194}}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- Converter and renderer on an injected clock ---------------------------------------------

MediaType RawVideo() {
  MediaType t;
  t.major = mediatype::kVideo;
  t.subtype = mediatype::kRawVideo;
  return t;
}

// Stands for the decoder: offers raw video and records the quality messages sent back to it.
class FrameSource : public Filter, public IQualityControl {
 public:
  FrameSource() : output(AddPin("Out", PinDirection::Output, {RawVideo()})) {}
  void Notify(MediaTime lateness, MediaTime clockPosition) override { reports.push_back({lateness, clockPosition}); }
  Pin& output;
  std::vector<SampleTiming> reports;
};

class RendererChain : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = std::make_shared<FrameSource>();
    converter_ = std::make_shared<ColorConverter>();
    renderer_ = std::make_shared<VideoRenderer>();
    graph_.AddFilter(source_, "source");
    graph_.AddFilter(converter_, "converter");
    graph_.AddFilter(renderer_, "renderer");
    ASSERT_EQ(graph_.ConnectDirect(&source_->output, Input(*converter_)), hr::Ok);
    ASSERT_EQ(graph_.ConnectDirect(Output(*converter_), Input(*renderer_)), hr::Ok);
    window_.resize(344, 194);
    renderer_->SetRenderingMode(RenderingMode::Windowless);
    renderer_->SetVideoClippingWindow(&window_);
    renderer_->SetAspectRatioMode(AspectRatioMode::LetterBox);
    StreamingContext context;
    context.clock = &clock_;
    renderer_->StartStreaming(context);
    renderer_->Flush(*Input(*renderer_), 1, MediaTime(0));
  }
  void TearDown() override { renderer_->Abort(); }

  static Pin* Input(Filter& f) { return f.Pins().front(); }
  static Pin* Output(Filter& f) { return f.Pins().back(); }

  // A decoded picture of the source at `startMs`, one 30 fps frame long.
  void Send(int startMs, AVPixelFormat format = AV_PIX_FMT_YUV420P, QSize size = {64, 36}, AVRational sar = {1, 1}) {
    MediaSample s;
    s.serial = 1;
    s.start = mediatime::FromMs(startMs);
    s.duration = kFrame;
    s.frame = PatternFrame(format, size.width(), size.height());
    s.frame->sample_aspect_ratio = sar;
    converter_->Receive(*Input(*converter_), std::move(s));
    QCoreApplication::processEvents();  // the renderer presents what is due
  }
  void SendEnd() {
    MediaSample s;
    s.serial = 1;
    s.endOfStream = true;
    converter_->Receive(*Input(*converter_), std::move(s));
    QCoreApplication::processEvents();
  }
  void SetClock(int ms, bool running) {
    clock_.Stop();
    clock_.SetPosition(mediatime::FromMs(ms));
    if (running) clock_.Start();
  }

  ComponentFactory factory_;
  Graph graph_{factory_};
  // The injected "now" stands still, so the clock stays where a test puts it.
  PlaybackClock clock_{[] { return PlaybackClock::TimePoint{}; }};
  QWidget window_;
  std::shared_ptr<FrameSource> source_;
  std::shared_ptr<ColorConverter> converter_;
  std::shared_ptr<VideoRenderer> renderer_;
};

TEST_F(RendererChain, LatePicturesAreDroppedBeforeConversionButTheWindowNeverStandsStill) {
  SetClock(1000, true);
  struct Step {
    int startMs;
    bool shown;
    const char* why;
  };
  const Step steps[] = {
      {0, true, "the first picture after a seek is the one asked for"},
      {33, false, "its time is over"},
      {66, false, "its time is over"},
      {266, true, "late, but the window has stood still for 250 ms"},
      {300, false, "its time is over"},
      {980, true, "its time is now"},
  };
  int64_t dropped = 0;
  for (const Step& s : steps) {
    Send(s.startMs);
    if (!s.shown) ++dropped;
    EXPECT_EQ(renderer_->Stats().droppedLate, dropped) << s.startMs << ": " << s.why;
    if (s.shown) {
      EXPECT_EQ(renderer_->CurrentStart(), mediatime::FromMs(s.startMs)) << s.why;
      EXPECT_FALSE(renderer_->CurrentPicture().isNull()) << "converted";
    }
  }
  EXPECT_EQ(renderer_->Stats().dropped, 0) << "nothing converted was wasted";
  // The decoder hears how late each judged picture came, and the clock then.
  ASSERT_EQ(source_->reports.size(), 5u);
  EXPECT_EQ(source_->reports[0].lateness, mediatime::FromMs(1000 - 33) - kFrame);
  EXPECT_EQ(source_->reports[0].clock, mediatime::FromMs(1000));
  EXPECT_LT(source_->reports.back().lateness, MediaTime(0));

  // Paused, every picture is shown, however old.
  SetClock(1000, false);
  Send(100);
  EXPECT_EQ(renderer_->Stats().droppedLate, dropped);
  EXPECT_EQ(renderer_->CurrentStart(), mediatime::FromMs(100));
}

TEST_F(RendererChain, AtTheEndTheLastDroppedPictureIsShownAfterAll) {
  SetClock(0, true);
  Send(0);
  SetClock(2000, true);
  Send(33);
  Send(66);
  EXPECT_EQ(renderer_->Stats().droppedLate, 2);
  EXPECT_EQ(renderer_->CurrentStart(), MediaTime(0));
  SendEnd();
  EXPECT_EQ(renderer_->CurrentStart(), mediatime::FromMs(66));
  EXPECT_TRUE(renderer_->Stats().endOfStream);
  // Converted only now, as it is painted.
  const QImage shown = window_.grab().toImage();
  EXPECT_EQ(BrightCorner(shown), 0);
}

TEST_F(RendererChain, AFourByThreePictureIsPillarboxedAndANonSquareSarHonoured) {
  SetClock(0, false);
  struct Case {
    QSize native;
    AVRational sar;
    QRect picture;  // in the 344x194 window
  };
  for (const Case& c : {Case{{640, 480}, {1, 1}, {43, 0, 258, 194}}, Case{{480, 480}, {4, 3}, {43, 0, 258, 194}},
                        Case{{320, 180}, {1, 1}, {0, 0, 344, 194}}}) {
    renderer_->Flush(*Input(*renderer_), 1, MediaTime(0));
    Send(0, AV_PIX_FMT_YUV420P, c.native, c.sar);
    EXPECT_EQ(renderer_->CurrentPicture().size(), c.picture.size()) << "converted at the size it is drawn at";
    const QImage shown = window_.grab().toImage();
    if (c.picture.left() > 0) {
      EXPECT_LT(MeanGray(shown, {0, 0, c.picture.left(), 194}), 1) << "black bar on the left";
      EXPECT_LT(MeanGray(shown, {c.picture.right() + 1, 0, 344 - c.picture.right() - 1, 194}), 1) << "and right";
    }
    // The picture itself, whole: its block in its own top-left corner, its background grey.
    const QImage picture = shown.copy(c.picture);
    EXPECT_EQ(BrightCorner(picture), 0);
    EXPECT_NEAR(MeanGray(picture, {picture.width() / 2, picture.height() / 2, 8, 8}), (kDark - 16) * 255.0 / 219, 3);
    EXPECT_GT(MeanGray(picture, {2, 2, picture.width() / 8, picture.height() / 8}), 200);
  }
}

// ---- The decoder catching up ------------------------------------------------------------------

// The video packets of a playback test recording, as the splitter would deliver them.
struct Packets {
  MediaType type;
  std::vector<AVPacketUPtr> packets;
};

Packets ReadVideoPackets(const QString& path) {
  Packets out;
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr) < 0) return out;
  AVFormatContextUPtr format(raw);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return out;
  const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) return out;
  AVStream* st = format->streams[index];
  out.type.major = mediatype::kVideo;
  out.type.codec = CopyParameters(st->codecpar);
  out.type.timeBase = st->time_base;
  out.type.frameRate = st->avg_frame_rate;
  for (AVPacketUPtr p = MakePacket(); av_read_frame(format.get(), p.get()) >= 0; p = MakePacket())
    if (p->stream_index == index) out.packets.push_back(std::move(p));
  return out;
}

TEST(StreamDecoderCatchUp, FarBehindItSkipsToTheNextKeyframeAfterTheClockAndASeekDecodesAllAgain) {
  const Packets input = ReadVideoPackets(playbacktest::Path("one.avi"));
  ASSERT_EQ(input.packets.size(), static_cast<size_t>(playbacktest::kDurationMs * playbacktest::kFps / 1000));
  std::mutex mutex;
  std::condition_variable ended;
  std::vector<int> frames[2];  // frame numbers decoded, per serial
  int endedSerial = -1;
  StreamDecoder* self = nullptr;
  StreamDecoder decoder(
      "catch-up test",
      [&](StreamDecoder::Frame&& f) {
        const int number = static_cast<int>(std::llround(f.start.count() * playbacktest::kFps / 1e7));
        std::lock_guard lock(mutex);
        frames[f.serial].push_back(number);
        // The first picture of the first run reaches the renderer 600 ms late, the clock at 1.5 s.
        if (f.serial == 0 && frames[0].size() == 1) self->ReportLateness(600ms, 1500ms);
      },
      [&](int serial, MediaTime) {
        std::lock_guard lock(mutex);
        endedSerial = serial;
        ended.notify_all();
      });
  self = &decoder;
  ASSERT_EQ(decoder.Open(input.type, 1), hr::Ok);
  decoder.Start();
  auto run = [&](int serial) {
    decoder.Queue().Flush(serial);
    for (const AVPacketUPtr& p : input.packets) {
      MediaSample s;
      s.serial = serial;
      s.packet = MakePacket();
      av_packet_ref(s.packet.get(), p.get());
      s.start = mediatime::FromStreamTicks(p->pts, input.type.timeBase);
      decoder.Queue().Push(std::move(s));
    }
    MediaSample end;
    end.serial = serial;
    end.endOfStream = true;
    decoder.Queue().Push(std::move(end));
    std::unique_lock lock(mutex);
    return ended.wait_for(lock, 60s, [&] { return endedSerial == serial; });
  };
  ASSERT_TRUE(run(0));
  // One keyframe a second: frame 0, then everything from the keyframe at 2 s (frame 30).
  std::vector<int> expected{0};
  for (int n = 2 * playbacktest::kFps; n < static_cast<int>(input.packets.size()); ++n) expected.push_back(n);
  EXPECT_EQ(frames[0], expected);
  EXPECT_EQ(decoder.Stats().catchUps, 1);
  EXPECT_EQ(decoder.Stats().packetsSkipped, 2 * playbacktest::kFps - 1);
  // A seek starts afresh: every frame is decoded.
  ASSERT_TRUE(run(1));
  EXPECT_EQ(frames[1].size(), input.packets.size());
  decoder.Abort();
  decoder.Join();
}

// ---- Recordings of other codecs and shapes, through the whole player ---------------------------

struct CodecCase {
  const char* name;
  VideoCodec codec;
  const char* pixelFormat;
};

class CodecPictureTest : public PlayerFixture, public ::testing::WithParamInterface<CodecCase> {};

// The decoders of these hand out 10-bit and full-range (yuvj) frames, where an adjustment made
// on 8-bit planar frames only would silently do nothing.
TEST_P(CodecPictureTest, RearFlipsAndBrightnessShowInTheWindowAndTheCapture) {
  const CodecCase& c = GetParam();
  RecordingSettings settings = playbacktest::BaseSettings();
  settings.video.codec = c.codec;
  settings.video.pixelFormat = c.pixelFormat;
  ASSERT_TRUE(player_->Open(playbacktest::PathFor(QString(c.name) + ".avi", settings)));
  player_->Pause();
  ASSERT_TRUE(player_->SeekTo(1000));
  const int frame = 1000 * playbacktest::kFps / 1000;
  ASSERT_TRUE(ShowsFrame(rear_.get(), frame));
  ASSERT_TRUE(ShowsFrame(front_.get(), frame));
  const QRect whole = front_->rect();
  const double before = MeanGray(front_->grab().toImage(), whole);

  player_->SetRearFlip(1112, 1);
  player_->SetRearFlip(1113, 1);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const auto m = Shown(rear_.get());
        return m && m->frameNumber == frame && m->flippedVertically && m->mirroredHorizontally;
      },
      10000));
  // The capture is the picture as displayed, at its native size.
  QImage rear;
  ASSERT_TRUE(player_->GrabFrame(1, &rear));
  EXPECT_EQ(rear.size(), QSize(playbacktest::kWidth, playbacktest::kHeight));
  const auto grabbed = ReadFrameMark(rear);
  ASSERT_TRUE(grabbed);
  EXPECT_TRUE(grabbed->flippedVertically && grabbed->mirroredHorizontally);

  // Brightness on the front only: a brighter rear would wash out the marks read above.
  player_->Decoder(1)->PutParam(205, 1);
  player_->Decoder(1)->PutParam(202, 80);
  EXPECT_TRUE(QTest::qWaitFor([&] { return MeanGray(front_->grab().toImage(), whole) > before + 40; }, 10000));
  QImage front;
  ASSERT_TRUE(player_->GrabFrame(0, &front));
  EXPECT_GT(MeanGray(front, front.rect()), before + 40) << "brightness included";
  const auto upright = ReadFrameMark(front);
  EXPECT_FALSE(upright && (upright->flippedVertically || upright->mirroredHorizontally)) << "the front is never flipped";
}

INSTANTIATE_TEST_SUITE_P(Codecs, CodecPictureTest,
                         ::testing::Values(CodecCase{"hevc_10bit", VideoCodec::Hevc, "yuv420p10le"},
                                           CodecCase{"mjpeg", VideoCodec::Mjpeg, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RearShapeCase {
  const char* name;
  int width, height, sarNum, sarDen;
};

class RearShapeTest : public PlayerFixture, public ::testing::WithParamInterface<RearShapeCase> {};

TEST_P(RearShapeTest, AFourByThreeRearIsPillarboxedInItsSixteenByNineWindow) {
  const RearShapeCase& c = GetParam();
  RecordingSettings settings = playbacktest::BaseSettings();
  settings.rearWidth = c.width;
  settings.rearHeight = c.height;
  settings.rearSarNum = c.sarNum;
  settings.rearSarDen = c.sarDen;
  ASSERT_TRUE(player_->Open(playbacktest::PathFor(QString(c.name) + ".avi", settings)));
  // Both windows 344x194 as in the both view; a 4:3 picture is 258 wide there.
  const QRect picture(43, 0, 258, 194);
  const QImage shown = rear_->grab().toImage();
  EXPECT_LT(MeanGray(shown, {0, 0, picture.left(), 194}), 1) << "black bar on the left";
  EXPECT_LT(MeanGray(shown, {picture.right() + 1, 0, 344 - picture.right() - 1, 194}), 1) << "and on the right";
  const auto mark = ReadFrameMark(shown.copy(picture));
  ASSERT_TRUE(mark) << "the whole picture in its own shape";
  EXPECT_EQ(mark->camera, 1);
  EXPECT_GT(MeanGray(shown, {picture.left() + 4, 40, 8, 100}), 20) << "the picture reaches the left bar";
  EXPECT_GT(MeanGray(shown, {picture.right() - 11, 40, 8, 100}), 20) << "and the right one";
  const auto front = Shown(front_.get());
  ASSERT_TRUE(front) << "the 16:9 front fills its window";
  EXPECT_EQ(front->camera, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RearShapeTest,
                         ::testing::Values(RearShapeCase{"rear_4x3", 640, 480, 1, 1},
                                           RearShapeCase{"rear_square_samples_4x3", 480, 480, 4, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
