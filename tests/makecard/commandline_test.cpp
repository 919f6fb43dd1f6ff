// make-card's flags as the benchmarks, the demo and the fixture give them.
#include "commandline.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One accepted argument list, and the checks to run on what ParseCommandLine made of it.
struct Accepted {
  std::vector<std::string> args;
  std::function<void(const CommandLine&)> check;
};

TEST(CommandLine, TakesEveryFlag) {
  const std::vector<Accepted> cases = {
      {{"card"},
       [](const CommandLine& l) {
         EXPECT_EQ(l.target, "card");
         EXPECT_FALSE(l.single);
         // With only a target given, these are the card defaults: 12 recordings, cameras 0, no
         // container chosen and three kinds.
         EXPECT_EQ(l.card.count, 12);
         EXPECT_EQ(l.card.cameras, 0);
         EXPECT_FALSE(l.card.container.has_value());
         EXPECT_EQ(l.card.kinds.size(), 3u);
       }},
      {{"--single", "b.avi", "--size", "1920x1080", "--fps", "30", "--duration", "60", "--cameras", "2", "--container", "avi"},
       [](const CommandLine& l) {
         // With --single, the target is the one recording's file name rather than a card folder.
         EXPECT_TRUE(l.single);
         EXPECT_EQ(l.target, "b.avi");
         EXPECT_EQ(l.card.video.width, 1920);
         EXPECT_EQ(l.card.video.height, 1080);
         EXPECT_EQ(l.card.video.fps, 30);
         EXPECT_EQ(l.card.durationSeconds, 60);
         // durationGiven records that --duration was passed, apart from its value.
         EXPECT_TRUE(l.durationGiven);
         EXPECT_EQ(l.card.cameras, 2);
         EXPECT_EQ(l.card.container, Container::Avi);
       }},
      {{"--count", "5", "--kinds", "EVT,MOT", "--gop", "8", "--bframes", "2", "--crf", "30", "--preset", "faster", "d",
        "--gps", "void", "--no-audio", "--no-telemetry", "--firmware", "2.1234", "--container", "mp4"},
       [](const CommandLine& l) {
         EXPECT_EQ(l.target, "d");
         EXPECT_EQ(l.card.count, 5);
         // --kinds takes a comma-separated list in the order given: EVT,MOT gives Event then
         // Motion.
         EXPECT_EQ(l.card.kinds, (std::vector<RecordingKind>{RecordingKind::Event, RecordingKind::Motion}));
         EXPECT_EQ(l.card.video.gopFrames, 8);
         EXPECT_EQ(l.card.video.bFrames, 2);
         EXPECT_EQ(l.card.video.crf, 30);
         EXPECT_EQ(l.card.video.preset, "faster");
         EXPECT_EQ(l.card.gps, GpsMode::Void);
         EXPECT_FALSE(l.card.audio);
         EXPECT_FALSE(l.card.telemetry);
         // --firmware 2.1234 splits at the dot into major 2 and minor 1234.
         EXPECT_EQ(l.card.firmwareMajor, 2);
         EXPECT_EQ(l.card.firmwareMinor, 1234);
         EXPECT_EQ(l.card.container, Container::Mp4);
       }},
      {{"--cameras", "3", "--video-codec", "hevc", "--pixel-format", "yuv420p10le", "card"},
       [](const CommandLine& l) {
         EXPECT_EQ(l.card.cameras, 3);
         EXPECT_EQ(l.card.video.codec, VideoCodec::Hevc);
         EXPECT_EQ(l.card.video.pixelFormat, "yuv420p10le");
       }},
      {{"--single", "v.AVI", "--audio-codec", "pcm_mulaw", "--sample-rate", "8000", "--audio-start", "250",
        "--start-offset", "10000", "--rear-size", "640x480", "--rear-sar", "4:3", "--cover", "--unfinished",
        "--zero-tail", "4G", "--absurd-time-base", "--front-codec-tag", "QZ9T"},
       [](const CommandLine& l) {
         // The variant flags end up in the settings SingleRecordingSettings builds from the parsed
         // line.
         const SingleRecording single = SingleRecordingSettings(l);
         ASSERT_TRUE(single.ok) << single.error;
         const RecordingSettings& s = single.settings;
         EXPECT_EQ(s.audio.codec, AudioCodec::PcmMulaw);
         EXPECT_EQ(s.audio.sampleRate, 8000);
         EXPECT_EQ(s.audio.startMs, 250);
         EXPECT_EQ(s.startOffsetMs, 10000);
         EXPECT_EQ(s.rearWidth, 640);
         EXPECT_EQ(s.rearHeight, 480);
         EXPECT_EQ(s.rearSarNum, 4);
         EXPECT_EQ(s.rearSarDen, 3);
         EXPECT_TRUE(s.coverPicture);
         EXPECT_TRUE(s.unfinished);
         // A G suffix multiplies by 2^30, so 4G is 4294967296 bytes.
         EXPECT_EQ(s.zeroTailBytes, 4ull << 30);
         EXPECT_TRUE(s.absurdTimeBase);
         EXPECT_EQ(s.frontCodecTag, "QZ9T");
       }},
      {{"--help"}, [](const CommandLine& l) { EXPECT_TRUE(l.help); }},
  };
  for (const Accepted& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.args);
    // The first argument labels a failure, so a broken case can be told apart.
    SCOPED_TRACE(c.args.front());
    // A case that does not parse stops the test before its checks run on an incomplete line.
    ASSERT_TRUE(parsed.ok) << parsed.error;
    c.check(parsed.line);
  }
}

TEST(CommandLine, RefusesWhatItCannotWrite) {
  // Each list must fail with a message. The cases cover no target, a count of 0 or a non-number,
  // and sizes or camera counts it refuses. They also cover unknown names, flags or values, a
  // second target, a target before --single, a flag missing its value, and variant flags given for
  // a card.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--count", "0", "d"},
      {"--count", "x", "d"},
      {"--size", "321x180", "d"},
      {"--size", "320", "d"},
      {"--cameras", "4", "d"},
      {"--container", "mkv", "d"},
      {"--kinds", "NOR,XYZ", "d"},
      {"--gps", "maybe", "d"},
      {"--firmware", "1", "d"},
      {"--wobble", "1", "d"},
      {"d", "e"},
      {"d", "--single", "f.AVI"},
      {"d", "--fps"},
      {"--video-codec", "vp9", "d"},
      {"--single", "x.AVI", "--audio-codec", "flac"},
      {"--single", "x.AVI", "--rear-sar", "4"},
      {"--single", "x.AVI", "--rear-size", "641x480"},
      {"--single", "x.AVI", "--zero-tail", "1X"},
      {"--single", "x.AVI", "--zero-tail", "-1"},
      {"--single", "x.AVI", "--front-codec-tag", "ABCDE"},
      // Variants of one recording, not of a card.
      {"d", "--cover"},
      {"--audio-codec", "mp3", "d"},
  };
  for (const auto& args : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    EXPECT_FALSE(parsed.ok) << testing::PrintToString(args);
    // An empty error would leave a user with a refusal and no reason.
    EXPECT_FALSE(parsed.error.empty()) << testing::PrintToString(args);
  }
}

// The help text must name each variant flag and the accepted camera counts.
TEST(CommandLine, HelpNamesEveryVariantFlag) {
  for (const char* flag : {"--audio-codec", "--video-codec", "--pixel-format", "--sample-rate", "--start-offset",
                           "--audio-start", "--rear-size", "--rear-sar", "--cover", "--unfinished", "--zero-tail",
                           "--absurd-time-base", "--front-codec-tag", "--cameras 1|2|3"})
    EXPECT_NE(std::string(kMakeCardUsage).find(flag), std::string::npos) << flag;
}

TEST(CommandLine, SingleRecordingTakesItsContainerFromTheFlagOrTheName) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    Container container;
    int cameras;
    int durationMs;
  };
  // The container comes from --container when given, else from the extension in either case; an
  // unknown extension with no flag fails. Single recordings default to 2 cameras and 4000 ms, and
  // --duration 9 gives 9000 ms.
  const std::vector<Case> cases = {
      {{"--single", "x.mp4"}, true, Container::Mp4, 2, 4000},
      {{"--single", "x.AVI", "--cameras", "1", "--duration", "9"}, true, Container::Avi, 1, 9000},
      {{"--single", "x.bin", "--container", "mp4"}, true, Container::Mp4, 2, 4000},
      {{"--single", "x.AVI", "--container", "mp4"}, true, Container::Mp4, 2, 4000},
      {{"--single", "x.bin"}, false, Container::Avi, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ParsedCommandLine parsed = ParseCommandLine(c.args);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const SingleRecording single = SingleRecordingSettings(parsed.line);
    ASSERT_EQ(single.ok, c.ok) << single.error;
    // A failing case is checked only for single.ok, since its settings are not meant to be used.
    if (!c.ok) continue;
    EXPECT_EQ(single.settings.container, c.container);
    EXPECT_EQ(single.settings.cameras, c.cameras);
    EXPECT_EQ(single.settings.durationMs, c.durationMs);
    EXPECT_FALSE(single.settings.samples.empty());
    // Every telemetry sample must fall before the recording ends.
    EXPECT_LT(single.settings.samples.back().ms, c.durationMs);
  }

  const ParsedCommandLine quiet = ParseCommandLine({"--single", "q.MP4", "--gps", "none", "--no-audio"});
  const SingleRecording single = SingleRecordingSettings(quiet.line);
  EXPECT_FALSE(single.settings.audio.enabled);
  // With --gps none, each sample's first byte must be 'M'; --no-audio turns the audio off.
  for (const TelemetrySample& s : single.settings.samples) EXPECT_EQ(s.bytes[0], 'M');
}

}  // namespace
