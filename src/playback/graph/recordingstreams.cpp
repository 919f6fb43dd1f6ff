/*
 * Picks the streams to play and the recording's time origin from a libavformat context and, for
 * AVI, the parsed layout. PlayedStreams chooses the streams, and Origin converts each chosen
 * stream's StartTicks to media time and takes the earliest.
 */
#include "recordingstreams.h"

#include <algorithm>
#include <cstring>

namespace recording {
namespace {
// The two cameras; a third stream is not shown.
constexpr int kMaxCameras = 2;

bool IsAvi(const AVFormatContext& format) { return std::strcmp(format.iformat->name, "avi") == 0; }
}  // namespace

std::vector<int> PlayedStreams(const AVFormatContext& format, const std::vector<int64_t>& walkedChunks) {
  // Frames per video stream, to tell a cover picture (one frame) from a camera.
  auto framesOf = [&](unsigned i) -> int64_t {
    const AVStream* st = format.streams[i];
    // A walked chunk count wins over the headers, which say 0 frames for an unfinished AVI.
    if (i < walkedChunks.size() && walkedChunks[i] > 0) return walkedChunks[i];
    return std::max<int64_t>({st->nb_frames, avformat_index_get_entries_count(st), 0});
  };
  int64_t mostFrames = 0;
  for (unsigned i = 0; i < format.nb_streams; ++i)
    if (format.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) mostFrames = std::max(mostFrames, framesOf(i));
  std::vector<int> played;
  int cameras = 0;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    const AVStream* st = format.streams[i];
    const AVMediaType kind = st->codecpar->codec_type;
    if (kind == AVMEDIA_TYPE_AUDIO) played.push_back(static_cast<int>(i));
    if (kind != AVMEDIA_TYPE_VIDEO) continue;
    // A thumbnail: MP4 marks it; AVI has no such mark and stores it as a stream of one frame.
    const bool cover = (st->disposition & AV_DISPOSITION_ATTACHED_PIC) || (framesOf(i) == 1 && mostFrames > 1);
    // Covers do not use up a camera slot; a third camera is dropped.
    if (cover || cameras >= kMaxCameras) continue;
    ++cameras;
    played.push_back(static_cast<int>(i));
  }
  return played;
}

int64_t StartTicks(const AVFormatContext& format, int stream, const std::optional<avi::Layout>& layout) {
  const AVStream* st = format.streams[stream];
  if (!IsAvi(format)) return st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  if (!layout || stream >= static_cast<int>(layout->streams.size())) return 0;
  const avi::StreamHeader& h = layout->streams[stream];
  const bool video = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
  // The counter start is divided by the sample size, taken as at least 1 so a zero size cannot
  // divide by zero.
  return avi::CounterStart(h) / std::max(1, avi::UnitsFor(h, st->codecpar->codec_id, video).sampleSize);
}

MediaTime Origin(const AVFormatContext& format, const std::vector<int>& played,
                 const std::optional<avi::Layout>& layout) {
  std::optional<MediaTime> origin;
  for (int i : played) {
    const MediaTime start = mediatime::FromStreamTicks(StartTicks(format, i, layout), format.streams[i]->time_base);
    origin = origin ? std::min(*origin, start) : start;
  }
  // With no played streams the origin is 0.
  return origin.value_or(MediaTime(0));
}

}  // namespace recording
