// Small recordings written once per test program with make-card's writer, so each test knows
// exactly which frame of which camera a window must show.
#pragma once

#include "recordingwriter.h"

#include <QString>

namespace playbacktest {

struct Recording {
  const char* name;
  bool mp4;
  int cameras;
  bool audio;
};

inline constexpr int kFps = 15;
inline constexpr int kDurationMs = 4000;
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 180;

// The path of the named recording ("two.avi", "one.avi", "two.mp4", "one.mp4", "mute.avi"),
// written on first use into a folder that lives as long as the program.
QString Path(const QString& name);

// two.avi's settings: AVI, front and rear at kWidth x kHeight, kFps, kDurationMs, AAC 48 kHz
// mono, telemetry (an M record at 0 and 1700 ms, a GPRMC at 500 ms). Change what a test needs:
//   RecordingSettings s = BaseSettings();
//   s.video.codec = VideoCodec::Hevc;
//   PathFor("hevc.avi", s);
RecordingSettings BaseSettings();
// A recording with these settings under this name (in Path's folder), written on first use;
// the name decides the file, so asking again for it with other settings is a fatal error.
QString PathFor(const QString& name, const RecordingSettings& settings);
// The sample card's root: TAVRO_SAMPLE_CARD, else the build tree's card; empty when neither
// holds a Recordings folder.
QString SampleCard();
// A file of the given bytes in the same folder.
QString WriteFile(const QString& name, const QByteArray& bytes);

}  // namespace playbacktest
