// The recordings other recorders (and mishaps) leave, as make-card writes them: read back with
// libavformat, each variant must have the property it is named for, its pictures must still
// name their camera and frame, and its sound must still beep on the pictures' seconds.
#include "framestripe.h"
#include "mediaprobe.h"
#include "recordingwriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>

namespace {

using mediaprobe::StreamInfo;

// Fifteen pictures a second is the rate both the settings and the checks use; kFrames below
// follows from it.
constexpr int kFps = 15;
constexpr int kDurationMs = 2000;
// 2000 ms at 15 fps gives 2000 * 15 / 1000 = 30, the packet and picture count that every camera
// check expects.
constexpr int kFrames = kDurationMs * kFps / 1000;
// 32 << 20 is 33554432 bytes. A tail that size, if really written to disk, would far exceed the 1
// MiB of slack that the zero-tail test allows for blocks.
constexpr std::uint64_t kTailBytes = 32 << 20;

// Base settings that every test starts from: a two-second, 160x90, 15 fps recording in the given
// container. Callers change fields afterwards, so anything they set wins over these values.
RecordingSettings Small(Container container) {
  RecordingSettings s;
  s.container = container;
  s.durationMs = kDurationMs;
  s.video.width = 160;
  s.video.height = 90;
  s.video.fps = kFps;
  // Two timed samples at 0 ms and 500 ms; their count is what the unfinished AVI's fourth stream
  // must still hold as packets.
  s.samples = {{0, "M123456789012"}, {500, "GPRMC,,V,,,,,,,,,,N"}};
  return s;
}

// Builds a path inside the temporary directory, so every file disappears when the QTemporaryDir
// goes out of scope.
std::filesystem::path In(const QTemporaryDir& dir, const char* name) {
  return std::filesystem::path(dir.path().toStdString()) / name;
}

// Uses EXPECT rather than ASSERT, so a failed write is reported and the path is still returned.
// The probe that follows then finds no streams and stops the test.
std::filesystem::path WriteOrFail(const std::filesystem::path& path, const RecordingSettings& s) {
  const WriteResult written = WriteRecording(path, s);
  EXPECT_TRUE(written) << written.error;
  return path;
}

// Returns pointers into the caller's vector, in stream order. They stay valid only while that
// vector lives unchanged.
std::vector<const StreamInfo*> OfType(const std::vector<StreamInfo>& streams, AVMediaType type) {
  std::vector<const StreamInfo*> found;
  for (const StreamInfo& s : streams)
    if (s.type == type) found.push_back(&s);
  return found;
}

// Reads a little-endian 32-bit field at a byte offset. The bytes start zeroed, so any that cannot
// be read count as 0.
std::uint32_t Le32At(const std::filesystem::path& path, std::streamoff offset) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[4] = {};
  in.seekg(offset);
  in.read(reinterpret_cast<char*>(b), 4);
  // b[3] is widened to 32 bits before the shift by 24, so a top byte of 0x80 or more cannot land
  // in the sign bit of an int. Bytes 01 02 03 04 give 0x04030201.
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// One written recording and its test. The container is chosen first, set then changes the Small
// settings, and check judges the result.
struct Variant {
  const char* name;
  Container container;
  // Applied after Small, so it only needs to name what differs from the base recording.
  std::function<void(RecordingSettings&)> set;
  // Given the written file and what libavformat finds in it.
  std::function<void(const std::filesystem::path&, const std::vector<StreamInfo>&)> check;
};

// Lets googletest print a parameter by its name in failure messages.
void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

// Video codecs and pixel formats, B-frames in both containers.
void ExpectCameras(const std::vector<StreamInfo>& streams, AVCodecID codec, int pixelFormat) {
  const auto videos = OfType(streams, AVMEDIA_TYPE_VIDEO);
  // ASSERT in a void helper ends only this helper, so the caller's lambda still runs its own
  // checks afterwards.
  ASSERT_EQ(videos.size(), 2u);
  for (const StreamInfo* v : videos) {
    EXPECT_EQ(v->codec, codec);
    EXPECT_EQ(v->pixelFormat, pixelFormat);
    // Every picture written must come back as a packet: 30 for each camera.
    EXPECT_EQ(v->packets, kFrames);
  }
}

void ExpectAudio(const std::vector<StreamInfo>& streams, AVCodecID codec, int rate) {
  const auto audio = OfType(streams, AVMEDIA_TYPE_AUDIO);
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_EQ(audio[0]->codec, codec);
  EXPECT_EQ(audio[0]->sampleRate, rate);
  // There must be some sound, but it may end no later than one millisecond past the 2000 ms of
  // pictures.
  EXPECT_GT(audio[0]->packets, 0);
  // No longer than the pictures, as the recorder's sound.
  EXPECT_LE(audio[0]->endMs, kDurationMs + 1.0);
}

// Each entry becomes its own named test through the suite below. Entries must keep their names
// unique and made only of letters and digits, because those names become test names.
const Variant kVariants[] = {
    {"AviHevcBFrames", Container::Avi,
     [](RecordingSettings& s) {
       s.video.codec = VideoCodec::Hevc;
       s.video.bFrames = 2;
     },
     [](const auto&, const auto& streams) {
       ExpectCameras(streams, AV_CODEC_ID_HEVC, AV_PIX_FMT_YUV420P);
       // MKTAG packs the four characters into the 32-bit tag that libavformat reports for the
       // front stream.
       EXPECT_EQ(streams[0].codecTag, MKTAG('H', 'E', 'V', 'C'));
       // A positive decoder delay is how reordered B-frames show in an AVI, which carries no
       // presentation times.
       EXPECT_GT(streams[0].videoDelay, 0);
     }},
    {"Mp4Hevc10BitBFrames", Container::Mp4,
     [](RecordingSettings& s) {
       s.video.codec = VideoCodec::Hevc;
       s.video.pixelFormat = "yuv420p10le";
       s.video.bFrames = 2;
     },
     [](const auto&, const auto& streams) {
       ExpectCameras(streams, AV_CODEC_ID_HEVC, AV_PIX_FMT_YUV420P10LE);
       // In MP4 the B-frames show as presentation times that differ from decoding times. The
       // stream must still start at 0, not at the reorder delay.
       EXPECT_TRUE(streams[0].ptsDiffersFromDts);
       EXPECT_DOUBLE_EQ(streams[0].startMs, 0.0);
     }},
    // Stored in decoding order without presentation times, as AVI does.
    {"AviH264BFrames", Container::Avi, [](RecordingSettings& s) { s.video.bFrames = 2; },
     [](const auto&, const auto& streams) {
       ExpectCameras(streams, AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P);
       EXPECT_GT(streams[0].videoDelay, 0);
       EXPECT_GT(streams[1].videoDelay, 0);
     }},
    {"AviMjpeg", Container::Avi, [](RecordingSettings& s) { s.video.codec = VideoCodec::Mjpeg; },
     [](const auto&, const auto& streams) {
       ExpectCameras(streams, AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P);
       // Each of the 30 MJPEG frames is a keyframe, so the keyframe list has one entry per frame.
       EXPECT_EQ(streams[0].keyframeMs.size(), static_cast<size_t>(kFrames));
     }},
    {"Mp4Mjpeg", Container::Mp4, [](RecordingSettings& s) { s.video.codec = VideoCodec::Mjpeg; },
     [](const auto&, const auto& streams) { ExpectCameras(streams, AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P); }},

    // Audio codecs.
    {"AviPcmS16leStereo", Container::Avi,
     [](RecordingSettings& s) {
       s.audio.codec = AudioCodec::PcmS16le;
       // Only the codec and the channel count change here. The check still expects 48000 Hz,
       // because no rate is set.
       s.audio.channels = 2;
     },
     [](const auto&, const auto& streams) { ExpectAudio(streams, AV_CODEC_ID_PCM_S16LE, 48000); }},
    {"AviPcmU8", Container::Avi,
     [](RecordingSettings& s) {
       s.audio.codec = AudioCodec::PcmU8;
       // The rate is set explicitly and must be read back unchanged: 22050 Hz for 8-bit PCM, 8000
       // Hz for the two companded codecs, 44100 Hz for ADPCM.
       s.audio.sampleRate = 22050;
     },
     [](const auto&, const auto& streams) { ExpectAudio(streams, AV_CODEC_ID_PCM_U8, 22050); }},
    {"AviMulaw", Container::Avi,
     [](RecordingSettings& s) {
       s.audio.codec = AudioCodec::PcmMulaw;
       s.audio.sampleRate = 8000;
     },
     [](const auto&, const auto& streams) { ExpectAudio(streams, AV_CODEC_ID_PCM_MULAW, 8000); }},
    {"AviAlaw", Container::Avi,
     [](RecordingSettings& s) {
       s.audio.codec = AudioCodec::PcmAlaw;
       s.audio.sampleRate = 8000;
     },
     [](const auto&, const auto& streams) { ExpectAudio(streams, AV_CODEC_ID_PCM_ALAW, 8000); }},
    {"AviAdpcm", Container::Avi,
     [](RecordingSettings& s) {
       s.audio.codec = AudioCodec::AdpcmImaWav;
       s.audio.sampleRate = 44100;
     },
     [](const auto&, const auto& streams) { ExpectAudio(streams, AV_CODEC_ID_ADPCM_IMA_WAV, 44100); }},
    {"AviMp3", Container::Avi, [](RecordingSettings& s) { s.audio.codec = AudioCodec::Mp3; },
     [](const auto&, const auto& streams) { ExpectAudio(streams, AV_CODEC_ID_MP3, 48000); }},
    {"Mp4Mp3", Container::Mp4, [](RecordingSettings& s) { s.audio.codec = AudioCodec::Mp3; },
     [](const auto&, const auto& streams) {
       ExpectAudio(streams, AV_CODEC_ID_MP3, 48000);
       // Besides the codec, MP3 in MP4 must start at 0 ms, level with the pictures.
       EXPECT_DOUBLE_EQ(OfType(streams, AVMEDIA_TYPE_AUDIO)[0]->startMs, 0.0);
     }},

    // A third camera after the rear, both 4:3 pictures with non-square pixels.
    {"AviThreeCameras", Container::Avi,
     [](RecordingSettings& s) {
       s.cameras = 3;
       s.rearWidth = 120;
       s.rearHeight = 90;
       s.rearSarNum = 4;
       s.rearSarDen = 3;
     },
     [](const auto&, const auto& streams) {
       // Three cameras, sound and samples make five streams. The check on streams[3] shows the
       // third camera comes before the sound, which moves from index 2 to 3.
       ASSERT_EQ(streams.size(), 5u);
       const auto videos = OfType(streams, AVMEDIA_TYPE_VIDEO);
       ASSERT_EQ(videos.size(), 3u);
       EXPECT_EQ(videos[0]->title, "Front");
       EXPECT_EQ(videos[1]->title, "Rear");
       EXPECT_EQ(videos[2]->title, "Third");
       EXPECT_EQ(videos[0]->width, 160);
       // The front stream keeps the 160x90 picture with no aspect ratio set; a numerator of 0 is
       // libavformat's "unknown".
       EXPECT_EQ(videos[0]->sampleAspect.num, 0);
       for (const StreamInfo* rear : {videos[1], videos[2]}) {
         EXPECT_EQ(rear->width, 120);
         EXPECT_EQ(rear->height, 90);
         // av_cmp_q returns 0 only for equal ratios, so 4/3 and 8/6 would both pass.
         EXPECT_EQ(av_cmp_q(rear->sampleAspect, AVRational{4, 3}), 0);
         EXPECT_EQ(rear->packets, kFrames);
       }
       EXPECT_EQ(streams[3].type, AVMEDIA_TYPE_AUDIO);
     }},
    {"Mp4ThreeCameras", Container::Mp4,
     [](RecordingSettings& s) {
       s.cameras = 3;
       s.rearWidth = 120;
       s.rearHeight = 90;
       s.rearSarNum = 4;
       s.rearSarDen = 3;
     },
     [](const auto&, const auto& streams) {
       ASSERT_EQ(streams.size(), 5u);
       const auto videos = OfType(streams, AVMEDIA_TYPE_VIDEO);
       ASSERT_EQ(videos.size(), 3u);
       EXPECT_EQ(videos[2]->height, 90);
       // In MP4 the third camera gets the same 120x90 picture, the 4:3 sample aspect and all 30
       // frames as in AVI.
       EXPECT_EQ(av_cmp_q(videos[2]->sampleAspect, AVRational{4, 3}), 0);
       EXPECT_EQ(videos[2]->packets, kFrames);
     }},

    // Start times: MP4 says them in the stream's own time stamps and edit lists (the sound's
    // still skipping the encoder's priming), AVI in each stream header's start field.
    {"Mp4StartOffsetAndLateSound", Container::Mp4,
     [](RecordingSettings& s) {
       // Shifts the whole recording ten seconds on; the sound starts half a second after that.
       s.startOffsetMs = 10000;
       s.audio.startMs = 500;
     },
     [](const auto&, const auto& streams) {
       ASSERT_EQ(streams.size(), 4u);
       // Every stream but the sound at index 2, checked both by its declared start and by its
       // first packet's time.
       for (int i : {0, 1, 3}) {
         EXPECT_NEAR(streams[i].startMs, 10000, 0.1) << i;
         EXPECT_NEAR(streams[i].firstMs, 10000, 0.1) << i;
       }
       // 10000 ms offset plus 500 ms of late sound gives 10500.
       EXPECT_NEAR(streams[2].startMs, 10500, 0.1);
     }},
    // Later than the video but within the AAC priming: libavformat's edit list alone cannot say it.
    {"Mp4SoundTenMillisecondsLate", Container::Mp4, [](RecordingSettings& s) { s.audio.startMs = 10; },
     [](const auto&, const auto& streams) {
       EXPECT_DOUBLE_EQ(streams[0].startMs, 0.0);
       // 10 ms late: the pictures stay at 0 and the sound must report 10 ms to within 0.1.
       EXPECT_NEAR(streams[2].startMs, 10, 0.1);
     }},
    {"AviStartOffsetAndLateSound", Container::Avi,
     [](RecordingSettings& s) {
       s.startOffsetMs = 10000;
       s.audio.startMs = 500;
     },
     [](const auto&, const auto& streams) {
       ASSERT_EQ(streams.size(), 4u);
       EXPECT_NEAR(streams[0].firstMs, 10000, 0.1);
       EXPECT_NEAR(streams[1].firstMs, 10000, 0.1);
       // The sound checked next may miss 10500 ms by half an AAC frame: 1024 samples at 48000 Hz
       // is 21.33 ms, half is 10.67 ms. A 500 ms delay is 23.44 frames, so 23 frames (490.67 ms)
       // lies within that bound.
       EXPECT_NEAR(streams[3].firstMs, 10000, 0.1);
       // In whole AAC frames.
       EXPECT_NEAR(streams[2].firstMs, 10500, 1024 * 1000.0 / 48000 / 2);
     }},
    {"AviPcmLateSound", Container::Avi,
     [](RecordingSettings& s) {
       s.audio.codec = AudioCodec::PcmS16le;
       // PCM can begin on any sample, so the 250 ms delay must come back to within 0.1 ms, unlike
       // AAC's whole frames.
       s.audio.startMs = 250;
     },
     [](const auto&, const auto& streams) {
       EXPECT_NEAR(streams[0].firstMs, 0, 0.1);
       EXPECT_NEAR(streams[2].firstMs, 250, 0.1);
     }},

    // A thumbnail before the cameras.
    {"Mp4Cover", Container::Mp4, [](RecordingSettings& s) { s.coverPicture = true; },
     [](const auto&, const auto& streams) {
       // Cover, two cameras, sound and samples make five streams. The cover takes index 0 and
       // shifts every camera by one.
       ASSERT_EQ(streams.size(), 5u);
       EXPECT_EQ(streams[0].codec, AV_CODEC_ID_MJPEG);
       // Only the cover carries the attached-picture disposition; both cameras that follow must
       // lack it.
       EXPECT_TRUE(streams[0].disposition & AV_DISPOSITION_ATTACHED_PIC);
       for (int i : {1, 2}) {
         EXPECT_EQ(streams[i].codec, AV_CODEC_ID_H264);
         EXPECT_FALSE(streams[i].disposition & AV_DISPOSITION_ATTACHED_PIC);
         EXPECT_EQ(streams[i].packets, kFrames);
       }
     }},
    // AVI has no attached pictures: a video stream of one MJPEG frame.
    {"AviCover", Container::Avi, [](RecordingSettings& s) { s.coverPicture = true; },
     [](const auto&, const auto& streams) {
       ASSERT_EQ(streams.size(), 5u);
       EXPECT_EQ(streams[0].codec, AV_CODEC_ID_MJPEG);
       EXPECT_EQ(streams[0].title, "Cover");
       // The one-frame cover is told by its header count and its single packet, as well as by its
       // title.
       EXPECT_EQ(streams[0].headerFrames, 1);
       EXPECT_EQ(streams[0].packets, 1);
       EXPECT_EQ(streams[1].title, "Front");
       EXPECT_EQ(streams[1].packets, kFrames);
     }},

    // Headers that lie or say nothing.
    {"AviUnfinished", Container::Avi, [](RecordingSettings& s) { s.unfinished = true; },
     [](const std::filesystem::path& path, const auto& streams) {
       // Offset 4 is the RIFF chunk size and offset 48 the avih total-frame field, by the standard
       // AVI header layout. An unfinished file leaves both zero.
       EXPECT_EQ(Le32At(path, 4), 0u) << "RIFF size";
       EXPECT_EQ(Le32At(path, 48), 0u) << "avih total frames";
       for (const StreamInfo& s : streams) EXPECT_EQ(s.headerFrames, 0);
       // No stream's index has any entries when the file is opened.
       for (int entries : mediaprobe::IndexEntriesAtOpen(path)) EXPECT_EQ(entries, 0);
       // Still every packet there.
       ASSERT_EQ(streams.size(), 4u);
       EXPECT_EQ(streams[0].packets, kFrames);
       EXPECT_EQ(streams[1].packets, kFrames);
       EXPECT_GT(streams[2].packets, 0);
       // Two packets, one for each of the two samples that Small writes.
       EXPECT_EQ(streams[3].packets, 2);
     }},
    {"AviAbsurdTimeBase", Container::Avi, [](RecordingSettings& s) { s.absurdTimeBase = true; },
     [](const auto&, const auto& streams) {
       // Front time base of 2147483647 seconds per tick; the rear keeps the ordinary 1/15.
       EXPECT_EQ(av_cmp_q(streams[0].timeBase, AVRational{0x7FFFFFFF, 1}), 0);
       // 100 * 365.25 * 86400 is 3155760000 seconds. One tick of 2147483647 s falls short and two
       // exceed it, so the header must claim at least two frames.
       EXPECT_GT(streams[0].headerFrames * av_q2d(streams[0].timeBase), 100 * 365.25 * 86400);
       EXPECT_EQ(streams[0].packets, kFrames);
       EXPECT_EQ(av_cmp_q(streams[1].timeBase, AVRational{1, kFps}), 0);
     }},
    {"AviUnknownFrontCodec", Container::Avi, [](RecordingSettings& s) { s.frontCodecTag = "QZ9T"; },
     [](const auto&, const auto& streams) {
       EXPECT_EQ(streams[0].type, AVMEDIA_TYPE_VIDEO);
       // The unknown tag leaves no codec ID, but the tag itself and the video type must still be
       // read back.
       EXPECT_EQ(streams[0].codec, AV_CODEC_ID_NONE);
       EXPECT_EQ(streams[0].codecTag, MKTAG('Q', 'Z', '9', 'T'));
       EXPECT_EQ(streams[1].codec, AV_CODEC_ID_H264);
     }},
};

class RecordingVariant : public ::testing::TestWithParam<Variant> {};

// Order matters: the base settings, then the variant's changes, then the write, the probe and the
// variant's own check on the file.
TEST_P(RecordingVariant, ReadsBackWithItsProperty) {
  const Variant& v = GetParam();
  QTemporaryDir dir;
  RecordingSettings s = Small(v.container);
  v.set(s);
  const std::filesystem::path path = WriteOrFail(In(dir, "v"), s);
  const std::vector<StreamInfo> streams = mediaprobe::ProbeStreams(path);
  // Stops here when the write failed, before any check indexes an empty stream list.
  ASSERT_FALSE(streams.empty());
  v.check(path, streams);
}

// Names each instantiated test by its variant, e.g.
// RecordingVariant.ReadsBackWithItsProperty/AviMjpeg.
INSTANTIATE_TEST_SUITE_P(Variants, RecordingVariant, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

// A pre-allocated file: the zeros are a hole, and the recording before them is unchanged.
TEST(RecordingVariant, ZeroTailIsAHoleAfterTheSameRecording) {
  // The same settings are written twice per container, without and with the tail, so the two files
  // can be compared byte for byte.
  for (Container c : {Container::Avi, Container::Mp4}) {
    SCOPED_TRACE(c == Container::Avi ? "AVI" : "MP4");
    QTemporaryDir dir;
    RecordingSettings s = Small(c);
    const std::filesystem::path plain = WriteOrFail(In(dir, "plain"), s);
    s.zeroTailBytes = kTailBytes;
    const std::filesystem::path tailed = WriteOrFail(In(dir, "tailed"), s);
    const std::uintmax_t plainSize = std::filesystem::file_size(plain);
    // The tail adds exactly 33554432 bytes to the apparent size.
    ASSERT_EQ(std::filesystem::file_size(tailed), plainSize + kTailBytes);
    struct stat st {};
    ASSERT_EQ(stat(tailed.c_str(), &st), 0);
    // st_blocks counts 512-byte units. If fewer than plainSize + 1 MiB bytes are allocated, the 32
    // MiB tail cannot be on disk.
    EXPECT_LT(static_cast<std::uintmax_t>(st.st_blocks) * 512, plainSize + (1 << 20)) << "the tail takes disk";
    std::ifstream a(plain, std::ios::binary), b(tailed, std::ios::binary);
    std::string head(plainSize, '\0'), same(plainSize, '\0');
    a.read(head.data(), static_cast<std::streamsize>(plainSize));
    b.read(same.data(), static_cast<std::streamsize>(plainSize));
    // The first plainSize bytes of both files must be identical.
    EXPECT_TRUE(head == same);
    // Filled with 'x' so bytes that were never read cannot pass as zeros.
    std::string tailStart(4096, 'x');
    b.read(tailStart.data(), 4096);
    EXPECT_EQ(tailStart, std::string(4096, '\0'));
  }
}

TEST(RecordingVariant, RefusesWhatNoRecorderWritesOrTheContainerCannotSay) {
  struct Refused {
    const char* why;
    Container container;
    std::function<void(RecordingSettings&)> set;
  };
  // Each case changes one thing away from a recording that Small alone makes writable.
  const Refused cases[] = {
      {"PCM in MP4", Container::Mp4, [](RecordingSettings& s) { s.audio.codec = AudioCodec::PcmS16le; }},
      {"unfinished MP4", Container::Mp4, [](RecordingSettings& s) { s.unfinished = true; }},
      {"absurd MP4", Container::Mp4, [](RecordingSettings& s) { s.absurdTimeBase = true; }},
      {"tagged MP4", Container::Mp4, [](RecordingSettings& s) { s.frontCodecTag = "QZ9T"; }},
      {"a tag libavformat knows", Container::Avi, [](RecordingSettings& s) { s.frontCodecTag = "H264"; }},
      {"a tag of three", Container::Avi, [](RecordingSettings& s) { s.frontCodecTag = "QZ9"; }},
      {"four cameras", Container::Avi, [](RecordingSettings& s) { s.cameras = 4; }},
      {"MJPEG B-frames", Container::Avi,
       [](RecordingSettings& s) {
         s.video.codec = VideoCodec::Mjpeg;
         s.video.bFrames = 2;
       }},
      {"unknown pixel format", Container::Avi, [](RecordingSettings& s) { s.video.pixelFormat = "yuv420p11"; }},
      {"10-bit MJPEG", Container::Avi,
       [](RecordingSettings& s) {
         s.video.codec = VideoCodec::Mjpeg;
         s.video.pixelFormat = "yuv420p10le";
       }},
      {"odd rear", Container::Avi, [](RecordingSettings& s) { s.rearWidth = 121, s.rearHeight = 90; }},
      {"sound after the end", Container::Avi, [](RecordingSettings& s) { s.audio.startMs = kDurationMs; }},
      {"AVI start beyond an hour", Container::Avi, [](RecordingSettings& s) { s.startOffsetMs = 3600 * 1000 + 1; }},
      {"a sample rate no recorder uses", Container::Avi,
       [](RecordingSettings& s) {
         s.audio.codec = AudioCodec::Mp3;
         s.audio.sampleRate = 12345;
       }},
  };
  // A refusal must fail, give a reason, and leave no file behind at the path.
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.why);
    QTemporaryDir dir;
    RecordingSettings s = Small(c.container);
    c.set(s);
    const WriteResult written = WriteRecording(In(dir, "r"), s);
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.error.empty());
    EXPECT_FALSE(std::filesystem::exists(In(dir, "r")));
  }
}

// The frame stripe through the other codecs, and the third camera told from the rear by its
// colour in any orientation; the cover names no frame at all.
TEST(VariantPictures, EveryCameraNamesItselfAndItsFrames) {
  struct Source {
    const char* name;
    Container container;
    std::function<void(RecordingSettings&)> set;
  };
  const Source sources[] = {
      {"AviMjpeg", Container::Avi, [](RecordingSettings& s) { s.video.codec = VideoCodec::Mjpeg; }},
      {"Mp4Hevc10BitBFrames", Container::Mp4,
       [](RecordingSettings& s) {
         s.video.codec = VideoCodec::Hevc;
         s.video.pixelFormat = "yuv420p10le";
         s.video.bFrames = 2;
       }},
      {"AviThreeCameras", Container::Avi,
       [](RecordingSettings& s) {
         s.cameras = 3;
         s.rearWidth = 120;
         s.rearHeight = 90;
         s.rearSarNum = 4;
         s.rearSarDen = 3;
       }},
      {"Mp4CoverThreeCameras", Container::Mp4,
       [](RecordingSettings& s) {
         s.cameras = 3;
         s.coverPicture = true;
       }},
  };
  // Pictures are 320x180 here instead of 160x90, set before the source's changes so those could
  // still override them.
  for (const Source& source : sources) {
    SCOPED_TRACE(source.name);
    QTemporaryDir dir;
    RecordingSettings s = Small(source.container);
    s.video.width = 320;
    s.video.height = 180;
    source.set(s);
    const std::filesystem::path path = WriteOrFail(In(dir, "p"), s);
    // Position among the decodable picture streams. The cover, when present, takes 0, and the
    // cameras follow in order.
    int ordinal = 0;
    if (s.coverPicture) {
      const std::vector<QImage> cover = mediaprobe::DecodePictures(path, ordinal++);
      ASSERT_EQ(cover.size(), 1u);
      // The cover must decode to exactly one picture that carries no frame mark.
      EXPECT_FALSE(ReadFrameMark(cover[0]).has_value());
    }
    for (int camera = 0; camera < s.cameras; ++camera, ++ordinal) {
      const std::vector<QImage> pictures = mediaprobe::DecodePictures(path, ordinal);
      ASSERT_EQ(pictures.size(), static_cast<size_t>(kFrames));
      for (int frame = 0; frame < kFrames; ++frame) {
        SCOPED_TRACE(testing::Message() << "camera " << camera << " frame " << frame);
        // Each picture must name its camera and frame. After mirrored(true, true) flips it both
        // ways, it must read the same numbers with both flags true.
        EXPECT_EQ(ReadFrameMark(pictures[frame]), (FrameMark{camera, frame, false, false}));
        EXPECT_EQ(ReadFrameMark(pictures[frame].mirrored(true, true)), (FrameMark{camera, frame, true, true}));
      }
    }
  }
}

// The tone beeps for the first quarter of every second of the pictures; as decoded, each beep
// must begin on its second in every codec, however late the sound or the whole recording starts.
TEST(VariantSound, BeepsStartOnThePicturesSeconds) {
  struct Sound {
    const char* name;
    Container container;
    AudioCodec codec;
    int rate;
    int startOffsetMs = 0;
    int audioStartMs = 0;
  };
  const Sound sounds[] = {
      {"AviPcmS16le", Container::Avi, AudioCodec::PcmS16le, 48000},
      {"AviPcmU8", Container::Avi, AudioCodec::PcmU8, 22050},
      {"AviMulaw", Container::Avi, AudioCodec::PcmMulaw, 8000},
      {"AviAlaw", Container::Avi, AudioCodec::PcmAlaw, 8000},
      {"AviAdpcm", Container::Avi, AudioCodec::AdpcmImaWav, 44100},
      {"AviMp3", Container::Avi, AudioCodec::Mp3, 44100},
      {"Mp4Mp3", Container::Mp4, AudioCodec::Mp3, 48000},
      {"AviAacLateInWholeFrames", Container::Avi, AudioCodec::Aac, 48000, 1000, 250},
      {"AviAdpcmLate", Container::Avi, AudioCodec::AdpcmImaWav, 44100, 0, 300},
      {"Mp4AacOffsetAndLate", Container::Mp4, AudioCodec::Aac, 48000, 10000, 500},
      {"Mp4Mp3SlightlyLate", Container::Mp4, AudioCodec::Mp3, 44100, 0, 10},
  };
  for (const Sound& c : sounds) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    RecordingSettings s = Small(c.container);
    // One camera, three seconds and a 1000 Hz tone: the beeps at seconds 1 and 2 are checked.
    s.cameras = 1;
    s.durationMs = 3000;
    s.video.width = 64;
    s.video.height = 64;
    s.audio.codec = c.codec;
    s.audio.sampleRate = c.rate;
    s.audio.toneHz = 1000;
    s.startOffsetMs = c.startOffsetMs;
    s.audio.startMs = c.audioStartMs;
    const std::filesystem::path path = WriteOrFail(In(dir, "s"), s);
    const std::vector<StreamInfo> streams = mediaprobe::ProbeStreams(path);
    ASSERT_FALSE(streams.empty());
    int rate = 0;
    double soundStartMs = -1;
    // Decoded samples as floats, with the rate and the time of the first sample as the decoder
    // reports them.
    const std::vector<float> sound = mediaprobe::DecodeSound(path, &rate, &soundStartMs);
    ASSERT_EQ(rate, c.rate);
    // From the first picture to the first sample heard.
    const double leadMs = soundStartMs - streams[0].firstMs;
    // The lead may be off by one 1024-sample block: 21.3 ms at 48000 Hz, 128 ms at 8000 Hz.
    EXPECT_NEAR(leadMs, c.audioStartMs, 1024 * 1000.0 / c.rate);
    for (int second : {1, 2}) {
      // Searching starts 100 ms before the second, in the silent part after the previous
      // quarter-second beep, so the first sample of magnitude 0.1 or more is the onset. With a 500
      // ms lead, second 1 starts at sound time 400 ms, which is sample 19200 at 48000 Hz.
      const double searchFromMs = second * 1000.0 - 100 - leadMs;
      auto onset = static_cast<std::size_t>(searchFromMs * rate / 1000);
      while (onset < sound.size() && std::fabs(sound[onset]) < 0.1f) ++onset;
      // The onset's time on the pictures' clock must fall within 2 ms of the second. If no loud
      // sample is found, onset is the sound's length and this fails.
      EXPECT_NEAR(leadMs + onset * 1000.0 / rate, second * 1000.0, 2.0) << "beep " << second;
    }
  }
}

}  // namespace
