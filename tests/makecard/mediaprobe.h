// What the make-card tests read back from a written recording with libavformat and
// libavcodec: the streams and their timing, the decoded pictures and the decoded sound.
#pragma once

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace mediaprobe {

struct StreamInfo {
  AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
  AVCodecID codec = AV_CODEC_ID_NONE;
  unsigned codecTag = 0;
  int profile = 0;
  int pixelFormat = -1;
  int width = 0, height = 0;
  AVRational sampleAspect{0, 1};   // the stream's, else the codec's; 0/1 when unknown
  int sampleRate = 0;
  int disposition = 0;
  std::string title;
  AVRational timeBase{0, 1};
  std::int64_t headerFrames = 0;   // nb_frames as the header says
  int videoDelay = 0;              // frames of reordering (B-frames) the decoder reported
  double startMs = 0;              // the stream's start time after find_stream_info
  double firstMs = -1;             // the first non-empty packet's time (pts, else dts)
  int packets = 0;                 // non-empty packets
  bool ptsDiffersFromDts = false;  // some packet has both and they differ
  std::vector<double> keyframeMs;  // presentation times of the keyframes (video)
  double endMs = 0;                // end of the last packet (pts + duration)
};

// Empty when the file cannot be opened.
std::vector<StreamInfo> ProbeStreams(const std::filesystem::path& path);

// Index entries per stream right after the header is read (before any packet): what an index
// in the file (AVI's idx1, MP4's sample tables) gave the demuxer. Empty when it cannot open.
std::vector<int> IndexEntriesAtOpen(const std::filesystem::path& path);

// A decoded frame as RGB32.
QImage PictureFromFrame(const AVFrame* frame);

// Every picture of the n-th video stream (0 front, 1 rear), in presentation order, as RGB32.
std::vector<QImage> DecodePictures(const std::filesystem::path& path, int videoOrdinal);

// The first channel of the audio as a decoder plays it, with the container's priming removed,
// in [-1, 1] whatever the sample format. startMs, when given, receives the first sample's time.
std::vector<float> DecodeSound(const std::filesystem::path& path, int* sampleRate, double* startMs = nullptr);

}  // namespace mediaprobe
