// The G-sensor graph read back pixel by pixel, the speed digits and when they are redrawn, and
// the play-position line with its click.
#include "componentfactory.h"
#include "fakehost.h"
#include "gsensorgraph.h"
#include "resourceids.h"
#include "skinbitmap.h"
#include "telemetrycontroller.h"
#include "platformservices.h"
#include "testenvironment.h"
#include "videoplayer.h"

#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The exact colour every trace pixel must have; PenAt compares each pixel to it, so a blended or
// antialiased pixel does not count as pen.
constexpr QRgb kPen = 0xFFBB2D09;

// Builds the binary record the parser takes: an 'M' and then x, y and z as four bytes each, lowest
// first, so 240 becomes F0 00 00 00 and the record is 13 bytes.
std::string AccelRecord(int32_t x, int32_t y, int32_t z) {
  std::string out(1, 'M');
  for (int32_t v : {x, y, z})
    for (int shift = 0; shift < 32; shift += 8) out.push_back(char((uint32_t(v) >> shift) & 0xFF));
  return out;
}

// Samples of (ms, stored x); the raw value is twice the stored one.
std::unique_ptr<CTextData> Samples(std::initializer_list<std::pair<uint32_t, int>> samples) {
  auto data = std::make_unique<CTextData>();
  // Doubling gives the parser's halving back exactly: a stored 120 goes in as 240 and comes out as
  // 120.
  for (auto [ms, x] : samples) data->ParseSample(ms, AccelRecord(2 * x, 0, 0));
  return data;
}

bool PenAt(const QImage& image, int x, int y) { return image.pixel(x, y) == kPen; }

// Rows from top to bottom, both included; a pen pixel anywhere in that span is enough.
bool PenInColumn(const QImage& image, int x, int top, int bottom) {
  for (int y = top; y <= bottom; ++y)
    if (PenAt(image, x, y)) return true;
  return false;
}

TEST(GSensorGraph, TracesLandWhereTheScaleAndTruncationPutThem) {
  // Whole seconds over 372 pixels: 2000 ms puts sample 1 at x 186 and sample 2 at 372 (clipped).
  const QImage graph = gsensor::DrawGraph(*Samples({{0, 120}, {1000, -120}, {2000, 0}}), 2000);
  // Checked first, so every pixel read below lies inside the image.
  ASSERT_EQ(graph.size(), QSize(370, 114));
  EXPECT_TRUE(PenAt(graph, 0, 1)) << "19 - 17.8 truncates to 1";
  // A full-scale -120 on the x trace moves it 17.8 pixels down from its baseline at row 19.
  EXPECT_TRUE(PenAt(graph, 186, 36)) << "19 + 17.8 truncates to 36";
  EXPECT_FALSE(PenAt(graph, 186, 37));
  EXPECT_TRUE(PenInColumn(graph, 369, 19, 20)) << "on its way back to the baseline";
  EXPECT_TRUE(PenAt(graph, 100, 57) && PenAt(graph, 100, 95)) << "the other axes at their baselines";

  // 59,999 ms counts as 59,000: a sample at 29,500 ms lands on x 186.
  const QImage cut = gsensor::DrawGraph(*Samples({{29000, 0}, {29500, 120}, {30000, 0}}), 59999);
  // 29,500 of 59,000 ms is half of 372 pixels: x 186, and the value 120 puts it at row 1.
  EXPECT_TRUE(PenAt(cut, 186, 1));
  EXPECT_FALSE(PenInColumn(cut, 185, 0, 1) || PenInColumn(cut, 187, 0, 1)) << "the peak is at 186 alone";
}

TEST(GSensorGraph, SamplesAfterFiveMinutesAreLeftOut) {
  // The span still follows the 600,000 ms duration, so 300,000 ms is at x 186; 300,001 ms would
  // sit at almost the same x, with -120 near row 36.
  const QImage graph = gsensor::DrawGraph(*Samples({{0, 0}, {300000, 120}, {300001, -120}}), 600000);
  EXPECT_TRUE(PenAt(graph, 186, 1)) << "300,000 ms is drawn";
  EXPECT_FALSE(PenInColumn(graph, 186, 20, 40)) << "300,001 ms is not";
}

TEST(GSensorGraph, WithoutSamplesOrDurationOnlyTheBackgroundShows) {
  // Not null, so the equalities below compare real pictures and not two empty images.
  const QImage background = skin::LoadSkinBitmap(ids::IDB_GSENSOR_BACKGROUND);
  ASSERT_FALSE(background.isNull());
  // With no samples, or a duration of 0, the graph is the background bitmap unchanged.
  EXPECT_EQ(gsensor::DrawGraph(CTextData(), 60000), background);
  EXPECT_EQ(gsensor::DrawGraph(*Samples({{0, 120}}), 0), background);
  // Shorter than a second: the recording's own length spans the graph.
  EXPECT_TRUE(PenAt(gsensor::DrawGraph(*Samples({{0, 0}, {250, 120}}), 500), 186, 1));
}

class SpeedTest : public ::testing::Test {
 protected:
  // The player comes first because the controller is given it; members are destroyed in reverse,
  // so the controller goes before the player and the host.
  void SetUp() override {
    player = std::make_unique<CVideoPlayer>(factory, &testenv::Services().Audio());
    controller = std::make_unique<TelemetryController>(host, *player);
  }
  void AddFix(uint32_t ms, double kmh) {
    char text[128];
    // Knots are km/h divided by 1.852; ten decimals keep enough digits that the speed read back
    // truncates to the km/h asked for, so 50 stays 50 and 41.48 gives 41.
    std::snprintf(text, sizeof text, "GPRMC,000000,A,3723.2475,N,12658.1234,E,%.10f,0,111226", kmh / 1.852);
    controller->Telemetry().ParseSample(ms, std::string(text));
  }
  ComponentFactory factory;
  FakeHost host;
  std::unique_ptr<CVideoPlayer> player;
  std::unique_ptr<TelemetryController> controller;
};

// Zero is drawn on the first update; the repeated 50 at 2500 ms leaves the count at 2, and the
// change to 60 brings it to 3.
TEST_F(SpeedTest, DigitsAreRedrawnOnlyWhenTheSpeedChangesOrIsZero) {
  AddFix(0, 0);
  AddFix(1000, 50);
  AddFix(2000, 50);
  AddFix(3000, 60);
  struct Step {
    qint64 position;
    int draws;
    int shown;
  } const steps[] = {{500, 1, 0}, {1500, 2, 50}, {2500, 2, 50}, {3500, 3, 60}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.position);
    controller->UpdateSpeed(s.position);
    EXPECT_EQ(controller->SpeedDrawCount(), s.draws);
    EXPECT_EQ(controller->SpeedImage(), speeddigits::DrawDigits(s.shown));
  }
}

TEST_F(SpeedTest, DigitsShowTheLastThreePlacesOfTheTruncatedSpeed) {
  // Only the last three places are drawn: 1234 looks like 234.
  EXPECT_EQ(speeddigits::DrawDigits(1234), speeddigits::DrawDigits(234));
  EXPECT_NE(speeddigits::DrawDigits(41), speeddigits::DrawDigits(42));
  EXPECT_NE(speeddigits::DrawDigits(7), speeddigits::DrawDigits(70)) << "leading zeros are drawn";
  AddFix(0, 41.48);
  controller->UpdateSpeed(500);
  EXPECT_EQ(controller->SpeedImage(), speeddigits::DrawDigits(41));
  AddFix(1000, -30);
  controller->UpdateSpeed(1500);
  // The negative fix leaves the earlier image in place.
  EXPECT_EQ(controller->SpeedImage(), speeddigits::DrawDigits(41)) << "a negative speed draws nothing";
  controller->Clear();
  controller->UpdateSpeed(500);
  EXPECT_EQ(controller->SpeedImage(), speeddigits::DrawDigits(0)) << "no telemetry shows 000";
}

TEST_F(SpeedTest, DigitsGoByMapStateAndNotIntoTheLargeMapOrTheExtendedView) {
  AddFix(0, 30);
  struct Case {
    int viewMode, mapState;
    bool drawn;
    QPoint place;
  } const cases[] = {
      {TelemetryHost::ViewNormal, TelemetryHost::MapSmall, true, {865, 443}},
      {TelemetryHost::ViewNormal, TelemetryHost::MapHidden, true, {865, 641}},
      {TelemetryHost::ViewNormal, TelemetryHost::MapLarge, false, {}},
      {TelemetryHost::ViewExtended, TelemetryHost::MapHidden, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.viewMode << "/" << c.mapState);
    host.viewMode = c.viewMode;
    host.mapState = c.mapState;
    // The count carries over from case to case, so each case checks only its own increase.
    const int before = controller->SpeedDrawCount();
    controller->UpdateSpeed(500);
    EXPECT_EQ(controller->SpeedDrawCount(), before + (c.drawn ? 1 : 0));
    // A white face makes any digit drawn outside its case's place show up at the two checked
    // spots.
    QImage face(1022, 682, QImage::Format_ARGB32);
    face.fill(Qt::white);
    QPainter painter(&face);
    controller->Paint(painter);
    painter.end();
    if (c.drawn) {
      EXPECT_EQ(controller->SpeedRect(), QRect(c.place, QSize(30, 15)));
      // The region is converted to RGB32 before it is compared with the digits image.
      EXPECT_EQ(face.copy(controller->SpeedRect()).convertToFormat(QImage::Format_RGB32), speeddigits::DrawDigits(30));
    } else {
      EXPECT_EQ(face.pixel(865, 443), 0xFFFFFFFFu);
      EXPECT_EQ(face.pixel(865, 641), 0xFFFFFFFFu);
    }
  }
}

TEST_F(SpeedTest, PositionLineFollowsPlaybackAndAClickOnTheGraphSeeks) {
  // Drawn once before any painting, so both faces below share the same graph under the line.
  controller->DrawGSensorGraph();
  auto paint = [&] {
    QImage face(1022, 682, QImage::Format_ARGB32);
    face.fill(Qt::black);
    QPainter painter(&face);
    controller->Paint(painter);
    return face;
  };
  const QImage without = paint();
  const QImage graph = controller->GSensorImage();
  // 1500 of 3000 ms is half of 372 pixels, so the line sits at x 186 of the graph, which starts at
  // x 41 of the face.
  controller->OnPositionChanged(1500, 3000);  // 1500 ms of 3 s: x 186
  const QImage with = paint();
  // The line is added when the face is painted; the cached graph stays as it was.
  EXPECT_EQ(controller->GSensorImage(), graph) << "the line goes over the graph, not into it";
  EXPECT_NE(with.pixel(41 + 186, 560), without.pixel(41 + 186, 560));
  EXPECT_EQ(with.pixel(41 + 185, 560), without.pixel(41 + 185, 560)) << "one pixel wide";
  // Rows 0 to 529 of the face are unchanged, so the line stays within the graph's rows.
  EXPECT_EQ(with.copy(0, 0, 1022, 530), without.copy(0, 0, 1022, 530)) << "nothing outside the graph";

  QSignalSpy seeks(controller.get(), &TelemetryController::seekRequested);
  struct Click {
    QPoint at;
    bool taken;
    qint64 ms;
  } const clicks[] = {{{41 + 186, 560}, true, 1500}, {{41, 531}, true, 0}, {{40, 560}, false, 0}, {{300, 400}, false, 0}};
  for (const Click& c : clicks) {
    SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
    // Cleared for each click, so the count below belongs to that click alone.
    seeks.clear();
    EXPECT_EQ(controller->HandleFaceClick(c.at), c.taken);
    ASSERT_EQ(seeks.count(), c.taken ? 1 : 0);
    if (c.taken) {
      EXPECT_EQ(seeks.first().first().toLongLong(), c.ms);
    }
  }
  // Same point that seeked before; only the map state has changed.
  host.mapState = TelemetryHost::MapLarge;
  EXPECT_FALSE(controller->HandleFaceClick({41 + 186, 560})) << "the large map covers the graph";
}

}  // namespace
