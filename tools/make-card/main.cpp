// make-card: writes a sample memory card of the recorder (or one recording) for the tests,
// the benchmarks and the demo.
#include "cardplan.h"
#include "commandline.h"
#include "recordingwriter.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Puts one recording's settings on a single line. Telemetry samples whose first byte is 'M' count
// as M records and all others as GPRMC fixes. Each trailing clause appears only when its setting
// is not the plain case.
std::string Describe(const RecordingSettings& s) {
  int accel = 0, fixes = 0;
  for (const TelemetrySample& sample : s.samples) (sample.bytes[0] == 'M' ? accel : fixes)++;
  std::string audio = s.audio.enabled ? std::to_string(s.audio.sampleRate) + " Hz " +
                                           (s.audio.channels > 1 ? "stereo " : "mono ") + AudioCodecName(s.audio.codec)
                                     : "no audio";
  // A zero audio start is left out; 250 appends " from 250 ms" to the audio clause.
  if (s.audio.enabled && s.audio.startMs) audio += " from " + std::to_string(s.audio.startMs) + " ms";
  const std::string telemetry = s.telemetry ? std::to_string(accel) + " M records, " + std::to_string(fixes) + " GPRMC"
                                            : "no telemetry";
  std::string video = VideoCodecName(s.video.codec);
  if (!s.video.pixelFormat.empty()) video += " " + s.video.pixelFormat;
  // snprintf cuts the text at 511 characters, so the extras of variable length are appended to the
  // std::string afterwards.
  char text[512];
  std::snprintf(text, sizeof text, "%s, %d camera%s, %dx%d @ %d fps %s, %.1f s, %s, %s",
                s.container == Container::Avi ? "AVI" : "MP4", s.cameras, s.cameras > 1 ? "s" : "", s.video.width,
                s.video.height, s.video.fps, video.c_str(), s.durationMs / 1000.0, audio.c_str(), telemetry.c_str());
  std::string described = text;
  // A zero rear width means the rear cameras take the front size, so only an explicit rear size is
  // reported, and only when a rear camera exists.
  if (s.cameras > 1 && s.rearWidth) described += ", rear " + std::to_string(s.rearWidth) + "x" + std::to_string(s.rearHeight);
  // Equal numerator and denominator mean square pixels: 1:1 is left out, while 4:3 is reported as
  // "rear aspect 4:3".
  if (s.cameras > 1 && s.rearSarNum != s.rearSarDen)
    described += ", rear aspect " + std::to_string(s.rearSarNum) + ":" + std::to_string(s.rearSarDen);
  if (s.startOffsetMs) described += ", starting at " + std::to_string(s.startOffsetMs) + " ms";
  if (s.coverPicture) described += ", cover picture";
  if (s.unfinished) described += ", unfinished";
  if (s.absurdTimeBase) described += ", absurd front time base";
  if (!s.frontCodecTag.empty()) described += ", front tagged " + s.frontCodecTag;
  if (s.zeroTailBytes) described += ", " + std::to_string(s.zeroTailBytes) + " zero bytes after";
  return described;
}

// Exit status 2 when the settings cannot be built from the command line, 1 when writing fails, 0
// on success; the reported time covers WriteRecording alone.
int WriteSingle(const CommandLine& line) {
  const SingleRecording single = SingleRecordingSettings(line);
  if (!single.ok) {
    std::fprintf(stderr, "make-card: %s\n", single.error.c_str());
    return 2;
  }
  const auto begin = std::chrono::steady_clock::now();
  const WriteResult result = WriteRecording(line.target, single.settings);
  if (!result) {
    std::fprintf(stderr, "make-card: %s: %s\n", line.target.c_str(), result.error.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("%s: %s (%d frames per camera, %.1f s to write)\n", line.target.c_str(), Describe(single.settings).c_str(),
              result.videoFrames, seconds);
  return 0;
}

// Each recording is printed and flushed as it is written, so progress shows during later encodes.
// The firmware's minor number is zero-padded to three digits: 2 and 7 print as 2.007.
int WriteCardFolder(const CommandLine& line) {
  const CardResult result = WriteCard(line.target, line.card, [](const CardRecording& r, const std::filesystem::path& path) {
    std::printf("%s: %s, %s\n", path.string().c_str(), KindCode(r.kind), Describe(r.settings).c_str());
    std::fflush(stdout);
  });
  if (!result.ok) {
    std::fprintf(stderr, "make-card: %s\n", result.error.c_str());
    return 1;
  }
  std::printf("%s: firmware %d.%03d\n", result.written.back().string().c_str(), line.card.firmwareMajor,
              line.card.firmwareMinor);
  return 0;
}

}  // namespace

// The arguments exclude the program name. A parse error prints the message and the usage to stderr
// with status 2; help prints the usage to stdout and writes nothing.
int main(int argc, char** argv) {
  const ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok) {
    std::fprintf(stderr, "make-card: %s\n%s", parsed.error.c_str(), kMakeCardUsage);
    return 2;
  }
  if (parsed.line.help) {
    std::fputs(kMakeCardUsage, stdout);
    return 0;
  }
  // The encoders' statistics would bury the list of what was written.
  av_log_set_level(AV_LOG_ERROR);
  return parsed.line.single ? WriteSingle(parsed.line) : WriteCardFolder(parsed.line);
}
