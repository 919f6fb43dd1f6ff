// Which streams of a recording the player shows and hears, and where its time 0 is. The splitter
// and the telemetry reader both ask, so the map and the graphs follow the pictures also when a
// recording's streams start at 10 s.
#pragma once

#include "avptr.h"
#include "aviscan.h"
#include "mediatime.h"

#include <optional>
#include <vector>

namespace recording {

// The first two cameras (video that is no cover picture) and every audio stream, in stream
// order. `walkedChunks` holds each stream's chunk count when an unfinished AVI's chunks were
// counted (its headers say 0 frames), else nothing.
std::vector<int> PlayedStreams(const AVFormatContext& format, const std::vector<int64_t>& walkedChunks);

// A stream's first time in its own ticks: where libavformat starts an AVI stream's counter, or
// the start an MP4 stream says.
int64_t StartTicks(const AVFormatContext& format, int stream, const std::optional<avi::Layout>& layout);

// Time 0 of the recording in container time: the earliest start of the played streams.
MediaTime Origin(const AVFormatContext& format, const std::vector<int>& played,
                 const std::optional<avi::Layout>& layout);

}  // namespace recording
