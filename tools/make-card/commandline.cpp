/*
 * Turns make-card's arguments into a CommandLine and then, for --single, into one recording's
 * settings. ParseCommandLine handles the valueless switches itself, passes each "--name value"
 * pair to ParseFlag, which passes names it does not know to ParseVariantFlag, and takes any other
 * word as the target. Every parse error is a UsageError thrown from the helpers and caught once in
 * ParseCommandLine, which returns it as text with ok false. Flags seen only with --single are kept
 * in line.variant, and the first of them is named when --single is missing.
 * SingleRecordingSettings runs on a successful parse and merges card and variant fields.
 */
#include "commandline.h"

#include <cstdlib>
#include <sstream>

const char* const kMakeCardUsage =
    "usage: make-card [options] DIR           write a sample card into DIR\n"
    "       make-card [options] --single FILE write one recording\n"
    "options:\n"
    "  --count N                  recordings on the card (12)\n"
    "  --duration SECONDS         length of each recording (3 to 6 s on a card, 4 s single)\n"
    "  --size WxH                 picture size, even numbers (320x180)\n"
    "  --fps N                    frames per second (15)\n"
    "  --kinds NOR,EVT,MOT        recording types on the card\n"
    "  --cameras 1|2|3            front only, front and rear, or a third camera too\n"
    "                             (a mix of 1 and 2 on a card, 2 single)\n"
    "  --container avi|mp4|both   (both on a card; single: by the file's extension)\n"
    "  --gop N                    keyframe interval in frames (one second)\n"
    "  --bframes N                B-frames between references (0)\n"
    "  --crf N                    x264 quality, lower is better (23)\n"
    "  --preset NAME              x264 or x265 preset (veryfast)\n"
    "  --video-codec h264|hevc|mjpeg   (h264)\n"
    "  --pixel-format F           e.g. yuv420p10le for HEVC (yuv420p; yuvj420p for MJPEG)\n"
    "  --gps none|valid|void      GPS fixes (valid when driving, none or void when parked)\n"
  "  --gps-rate 1|10            GPS fixes per second (1)\n"
    "  --firmware MAJOR.MINOR     version in Configs/qx5_sysenv.cfg (1.7)\n"
    "  --no-audio                 no audio stream\n"
    "  --no-telemetry             no telemetry stream\n"
    "variants, with --single only:\n"
    "  --audio-codec aac|pcm_s16le|pcm_u8|pcm_mulaw|pcm_alaw|adpcm_ima_wav|mp3\n"
    "                             (aac; MP4 takes aac and mp3)\n"
    "  --sample-rate HZ           8000 to 48000 as the codec takes (48000)\n"
    "  --audio-start MS           the sound starts this long after the pictures (0)\n"
    "  --start-offset MS          every stream starts at this time instead of 0\n"
    "  --rear-size WxH            the rear and third camera's picture (as the front)\n"
    "  --rear-sar N:D             their sample aspect ratio (1:1)\n"
    "  --cover                    a thumbnail stream before the cameras\n"
    "  --unfinished               AVI: header and index left as by a power cut\n"
    "  --zero-tail BYTES          a sparse run of zeros after the recording (K, M, G: KiB...)\n"
    "  --absurd-time-base         AVI: the front's header says a frame lasts 68 years\n"
    "  --front-codec-tag XXXX     AVI: a FourCC no decoder knows on the front stream\n";

namespace {

// Thrown only within this file and always caught in ParseCommandLine.
struct UsageError {
  std::string text;
};

// Parses a whole base-10 number in [low, high]: "12x" leaves *end at 'x' and is rejected, and an
// overflow clamps to LONG_MAX, which the range check rejects. strtol skips leading whitespace, so
// " 5" passes.
int ToInt(const std::string& flag, const std::string& value, int low, int high) {
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  // An empty string leaves *end at the terminator, so it needs its own check.
  if (value.empty() || *end || n < low || n > high)
    throw UsageError{flag + " wants a number from " + std::to_string(low) + " to " + std::to_string(high)};
  return static_cast<int>(n);
}

void ParseSize(const std::string& flag, const std::string& value, int* width, int* height) {
  // Splits at the first 'x': "640x360" gives 640 and 360, and "640" is rejected.
  const auto x = value.find('x');
  if (x == std::string::npos) throw UsageError{flag + " wants WxH"};
  *width = ToInt(flag, value.substr(0, x), 32, 7680);
  *height = ToInt(flag, value.substr(x + 1), 32, 4320);
  // yuv420p halves both directions for the colour planes.
  if (*width % 2 || *height % 2) throw UsageError{flag + " wants even numbers"};
}

std::uint64_t ToBytes(const std::string& flag, const std::string& value) {
  char* end = nullptr;
  const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
  int shift = 0;
  // One optional suffix letter multiplies by 1024 per step: "4K" gives 4 << 10 = 4096.
  if (*end == 'K') shift = 10;
  else if (*end == 'M') shift = 20;
  else if (*end == 'G') shift = 30;
  if (shift) ++end;
  // A terabyte is far more than any card holds.
  if (value.empty() || value[0] == '-' || *end || n > (1ULL << (40 - shift)))
    throw UsageError{flag + " wants a number of bytes up to 1T, optionally with K, M or G"};
  return static_cast<std::uint64_t>(n) << shift;
}

std::vector<RecordingKind> ParseKinds(const std::string& value) {
  std::vector<RecordingKind> kinds;
  std::stringstream list(value);
  // Duplicates are kept; an empty item such as in "NOR,,EVT" matches no code and throws.
  for (std::string code; std::getline(list, code, ',');) {
    if (code == "NOR") kinds.push_back(RecordingKind::Normal);
    else if (code == "EVT") kinds.push_back(RecordingKind::Event);
    else if (code == "MOT") kinds.push_back(RecordingKind::Motion);
    else throw UsageError{"--kinds wants NOR, EVT and MOT separated by commas"};
  }
  // Reached with an empty value, when getline yields no item.
  if (kinds.empty()) throw UsageError{"--kinds is empty"};
  return kinds;
}

// The flags of what only --single writes.
void ParseVariantFlag(const std::string& flag, const std::string& value, CommandLine& line) {
  RecordingSettings& v = line.variant;
  if (flag == "--audio-codec") {
    // AudioCodecFromName reports an unknown name by returning false.
    if (!AudioCodecFromName(value, &v.audio.codec))
      throw UsageError{"--audio-codec wants aac, pcm_s16le, pcm_u8, pcm_mulaw, pcm_alaw, adpcm_ima_wav or mp3"};
  } else if (flag == "--sample-rate") v.audio.sampleRate = ToInt(flag, value, 8000, 48000);
  else if (flag == "--audio-start") v.audio.startMs = ToInt(flag, value, 0, 3600 * 1000);
  else if (flag == "--start-offset") v.startOffsetMs = ToInt(flag, value, 0, 24 * 3600 * 1000);
  else if (flag == "--rear-size") ParseSize(flag, value, &v.rearWidth, &v.rearHeight);
  else if (flag == "--rear-sar") {
    // "4:3" gives 4 and 3; each part must be 1 to 65535, so a zero denominator is refused.
    const auto colon = value.find(':');
    if (colon == std::string::npos) throw UsageError{"--rear-sar wants N:D"};
    v.rearSarNum = ToInt(flag, value.substr(0, colon), 1, 65535);
    v.rearSarDen = ToInt(flag, value.substr(colon + 1), 1, 65535);
  } else if (flag == "--zero-tail") v.zeroTailBytes = ToBytes(flag, value);
  else if (flag == "--front-codec-tag") {
    if (value.size() != 4) throw UsageError{"--front-codec-tag wants four characters"};
    v.frontCodecTag = value;
  } else {
    throw UsageError{"unknown option " + flag};
  }
  // Reached only for a recognised flag, since unknown ones threw above; only the first variant
  // flag is kept.
  if (line.firstVariantFlag.empty()) line.firstVariantFlag = flag;
}

void ParseFlag(const std::string& flag, const std::string& value, CommandLine& line) {
  CardOptions& card = line.card;
  if (flag == "--count") card.count = ToInt(flag, value, 1, 1000);
  else if (flag == "--duration") {
    card.durationSeconds = ToInt(flag, value, 1, 3600);
    line.durationGiven = true;
  } else if (flag == "--fps") card.video.fps = ToInt(flag, value, 1, 120);
  else if (flag == "--gop") card.video.gopFrames = ToInt(flag, value, 1, 10000);
  else if (flag == "--bframes") card.video.bFrames = ToInt(flag, value, 0, 16);
  else if (flag == "--crf") card.video.crf = ToInt(flag, value, 0, 51);
  else if (flag == "--cameras") card.cameras = ToInt(flag, value, 1, 3);
  else if (flag == "--preset") card.video.preset = value;
  else if (flag == "--size") ParseSize(flag, value, &card.video.width, &card.video.height);
  else if (flag == "--video-codec") {
    if (!VideoCodecFromName(value, &card.video.codec)) throw UsageError{"--video-codec wants h264, hevc or mjpeg"};
  } else if (flag == "--pixel-format") card.video.pixelFormat = value;
  else if (flag == "--kinds") card.kinds = ParseKinds(value);
  else if (flag == "--single") {
    // Conflicts with a positional folder given earlier; a folder given later is caught by the
    // target check in ParseCommandLine.
    if (!line.target.empty()) throw UsageError{"--single and a folder: give one of them"};
    line.single = true;
    line.target = value;
  } else if (flag == "--container") {
    if (value == "avi") card.container = Container::Avi;
    else if (value == "mp4") card.container = Container::Mp4;
    else if (value == "both") card.container.reset();
    else throw UsageError{"--container wants avi, mp4 or both"};
  } else if (flag == "--gps") {
    if (value == "none") card.gps = GpsMode::None;
    else if (value == "valid") card.gps = GpsMode::Valid;
    else if (value == "void") card.gps = GpsMode::Void;
    else throw UsageError{"--gps wants none, valid or void"};
  } else if (flag == "--gps-rate") {
    card.fixesPerSecond = ToInt(flag, value, 1, 10);
    // The range check runs first, so "abc" reports 1 to 10, while "5" passes it and is rejected
    // here.
    if (card.fixesPerSecond != 1 && card.fixesPerSecond != 10) throw UsageError{"--gps-rate wants 1 or 10"};
  } else if (flag == "--firmware") {
    const auto dot = value.find('.');
    if (dot == std::string::npos) throw UsageError{"--firmware wants MAJOR.MINOR"};
    // "1.7" gives major 1 and minor 7; the part after the dot is taken whole, so "1.7.2" fails
    // ToInt.
    card.firmwareMajor = ToInt(flag, value.substr(0, dot), 0, 1000000);
    card.firmwareMinor = ToInt(flag, value.substr(dot + 1), 0, 1000000);
  } else {
    // Unknown names fall through to the variant flags, which throw if they do not know them
    // either.
    ParseVariantFlag(flag, value, line);
  }
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  CommandLine& line = parsed.line;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& arg = args[i];
      // Help only sets a flag; parsing goes on, so a bad flag after --help is still reported.
      if (arg == "--help" || arg == "-h") {
        line.help = true;
      } else if (arg == "--no-audio") {
        line.card.audio = false;
      } else if (arg == "--no-telemetry") {
        line.card.telemetry = false;
      } else if (arg == "--cover" || arg == "--unfinished" || arg == "--absurd-time-base") {
        (arg == "--cover" ? line.variant.coverPicture : arg == "--unfinished" ? line.variant.unfinished
                                                                              : line.variant.absurdTimeBase) = true;
        // Valueless variant switches record themselves here, because they never reach
        // ParseVariantFlag.
        if (line.firstVariantFlag.empty()) line.firstVariantFlag = arg;
      } else if (arg.rfind("--", 0) == 0) {
        if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
        ParseFlag(arg, args[++i], line);
      } else {
        // Any other word, including a single dash such as "-x", is taken as the target.
        if (!line.target.empty()) throw UsageError{"more than one target: " + line.target + " and " + arg};
        line.target = arg;
      }
    }
    if (!line.help && line.target.empty()) throw UsageError{"no folder and no --single FILE given"};
    // Variant flags without --single are refused, naming the first one given.
    if (!line.help && !line.single && !line.firstVariantFlag.empty())
      throw UsageError{line.firstVariantFlag + " is for one recording: give --single FILE"};
  } catch (const UsageError& e) {
    // The fields parsed before the error stay in parsed.line, but ok stays false.
    parsed.error = e.text;
    return parsed;
  }
  parsed.ok = true;
  return parsed;
}

SingleRecording SingleRecordingSettings(const CommandLine& line) {
  SingleRecording single;
  RecordingSettings& s = single.settings;
  // An explicit --container wins; "both" and the default leave the optional empty, so the
  // extension decides.
  if (line.card.container) {
    s.container = *line.card.container;
  } else if (!ContainerFromExtension(line.target, &s.container)) {
    single.error = "cannot tell the container from " + line.target + "; give --container avi or mp4";
    return single;
  }
  // A cameras value of 0 becomes two cameras.
  s.cameras = line.card.cameras ? line.card.cameras : 2;
  // Seconds to milliseconds: --duration 10 gives 10000, and no --duration gives 4000.
  s.durationMs = 1000 * (line.durationGiven ? line.card.durationSeconds : 4);
  s.video = line.card.video;
  const RecordingSettings& v = line.variant;
  s.audio = v.audio;
  // Audio follows --no-audio, while the codec, sample rate and start come from the variant flags.
  s.audio.enabled = line.card.audio;
  s.startOffsetMs = v.startOffsetMs;
  s.rearWidth = v.rearWidth;
  s.rearHeight = v.rearHeight;
  s.rearSarNum = v.rearSarNum;
  s.rearSarDen = v.rearSarDen;
  s.coverPicture = v.coverPicture;
  s.unfinished = v.unfinished;
  s.zeroTailBytes = v.zeroTailBytes;
  s.absurdTimeBase = v.absurdTimeBase;
  s.frontCodecTag = v.frontCodecTag;
  s.telemetry = line.card.telemetry;
  // A single --kinds entry is used as given; several, like the default list, fall back to Normal.
  const RecordingKind kind = line.card.kinds.size() == 1 ? line.card.kinds[0] : RecordingKind::Normal;
  // Without --gps the fixes are valid; the telemetry uses a fixed civil time and the --gps-rate
  // fix count.
  if (s.telemetry)
    s.samples = CardTelemetry(s.durationMs, kind, line.card.gps.value_or(GpsMode::Valid), CivilTime{2026, 12, 11, 9, 30, 0}, 1,
                              line.card.fixesPerSecond);
  single.ok = true;
  return single;
}
