// Writes one recording as the recorder does, and the variants other recorders and mishaps
// leave: front video, optional rear and third video, optional audio and one telemetry stream,
// in an AVI or an MP4 container.
#pragma once

#include "telemetrysample.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

enum class Container { Avi, Mp4 };

enum class AudioCodec { Aac, PcmS16le, PcmU8, PcmMulaw, PcmAlaw, AdpcmImaWav, Mp3 };
enum class VideoCodec { H264, Hevc, Mjpeg };

struct VideoSettings {
  int width = 320;  // even
  int height = 180; // even
  int fps = 15;
  int gopFrames = 0;  // keyframe interval in frames; 0 means one second (MJPEG: every frame)
  int bFrames = 0;    // H.264 and HEVC only
  int crf = 23;       // MJPEG: quantiser crf / 4, at least 2
  std::string preset = "veryfast";
  VideoCodec codec = VideoCodec::H264;
  // Empty: the codec's usual, yuv420p (yuvj420p for MJPEG); else any format the encoder takes,
  // e.g. "yuv420p10le" for HEVC.
  std::string pixelFormat;
  friend bool operator==(const VideoSettings&, const VideoSettings&) = default;
};

struct AudioSettings {
  bool enabled = true;
  int sampleRate = 48000;  // 8000, 11025, 16000, 22050, 32000, 44100 or 48000, as the codec takes
  int channels = 1;        // 1 or 2
  double toneHz = 440.0;
  AudioCodec codec = AudioCodec::Aac;  // MP4 takes AAC and MP3 only
  // The sound begins this long after the pictures: its time stamps start later, no silence is
  // stored. AVI can only say it in whole audio packets (one sample for PCM).
  int startMs = 0;
  friend bool operator==(const AudioSettings&, const AudioSettings&) = default;
};

struct RecordingSettings {
  Container container = Container::Avi;
  int cameras = 2;  // 1: front only; 2: front then rear; 3: front, rear, then a third camera
  int durationMs = 4000;
  VideoSettings video;
  AudioSettings audio;
  bool telemetry = true;
  // Strictly increasing times in [0, durationMs), each sample 1..1024 bytes.
  std::vector<TelemetrySample> samples;

  // Every stream's time stamps start here instead of at 0, as other encoders write them. AVI
  // says it in each stream header's start field, in whole frames (at most an hour).
  int startOffsetMs = 0;
  // The rear (and the third) camera's picture: 0 means as the front; e.g. 640x480 for a 4:3
  // rear camera. Its sample aspect ratio goes to the codec and the container.
  int rearWidth = 0, rearHeight = 0;
  int rearSarNum = 1, rearSarDen = 1;
  // A thumbnail stored before the cameras: in MP4 an attached picture, in AVI (which has no
  // such thing) a one-frame MJPEG video stream.
  bool coverPicture = false;
  // AVI only. Left as by a power cut: zero frame counts in the headers, no index, RIFF and
  // movi sizes never filled in (0).
  bool unfinished = false;
  // A run of zeros after the recording, as a pre-allocated file leaves; a sparse hole, so even
  // gigabytes cost no disk.
  std::uint64_t zeroTailBytes = 0;
  // AVI only. The front video's header says a frame lasts 2^31-1 seconds (about 68 years).
  bool absurdTimeBase = false;
  // AVI only. This FourCC on the front stream (stream header and bitmap header) instead of
  // the codec's, so that no decoder is found for it. Four characters.
  std::string frontCodecTag;

  friend bool operator==(const RecordingSettings&, const RecordingSettings&) = default;
};

struct WriteResult {
  bool ok = false;
  std::string error;
  int videoFrames = 0;  // per camera
  explicit operator bool() const { return ok; }
};

// The container is chosen by settings.container, whatever the file's extension.
WriteResult WriteRecording(const std::filesystem::path& path, const RecordingSettings& settings);

// "AVI" or "MP4" by the file's extension, ignoring case; false when it is neither.
bool ContainerFromExtension(const std::filesystem::path& path, Container* container);

// The names the command line uses: "aac", "pcm_s16le", "pcm_u8", "pcm_mulaw", "pcm_alaw",
// "adpcm_ima_wav", "mp3"; "h264", "hevc", "mjpeg". The parsers return false for other names.
const char* AudioCodecName(AudioCodec codec);
bool AudioCodecFromName(const std::string& name, AudioCodec* codec);
const char* VideoCodecName(VideoCodec codec);
bool VideoCodecFromName(const std::string& name, VideoCodec* codec);
