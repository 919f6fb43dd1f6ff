/*
 * Reads written recordings back through libavformat, libavcodec and libswscale for the make-card
 * tests. Open opens a file and reads its stream info. ProbeStreams copies each stream's header
 * fields, then reads every packet to gather counts and first, keyframe and end times.
 * DecodePictures and DecodeSound pick one stream with NthStream and run DecodeStream. DecodeStream
 * feeds that stream's packets to a decoder and hands each frame to a callback, which turns it into
 * a QImage or float samples. A global test environment lowers libav's log level before the tests
 * run.
 */
#include "mediaprobe.h"

#include "avhandles.h"

#include <gtest/gtest.h>

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace mediaprobe {

namespace {

// The encoders' statistics would bury the test output.
class QuietLibav : public ::testing::Environment {
 public:
  // Only errors and worse still reach the output.
  void SetUp() override { av_log_set_level(AV_LOG_ERROR); }
};
// Registered during static initialisation, so it is in place before RUN_ALL_TESTS; googletest owns
// the environment from here on.
[[maybe_unused]] ::testing::Environment* const kQuietLibav = ::testing::AddGlobalTestEnvironment(new QuietLibav);

// Null when the file cannot be opened or its stream info cannot be read. The stream info fills
// codec parameters such as size and sample rate where the header leaves them out.
av::InputContextPtr Open(const std::filesystem::path& path) {
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return nullptr;
  av::InputContextPtr context(raw);
  if (avformat_find_stream_info(context.get(), nullptr) < 0) return nullptr;
  return context;
}

// A pts of 90000 in a 1/90000 base gives 1000 ms.
double ToMs(std::int64_t t, AVRational base) { return t * av_q2d(base) * 1000.0; }

// Decodes every frame of one stream and hands each to sink.
template <typename Sink>
void DecodeStream(AVFormatContext* context, AVStream* stream, Sink&& sink) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return;
  av::CodecContextPtr decoder(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(decoder.get(), stream->codecpar);
  // With the stream's time base set, the decoder's frame timestamps, such as
  // best_effort_timestamp, come out in that base.
  decoder->pkt_timebase = stream->time_base;
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return;
  const av::PacketPtr packet(av_packet_alloc());
  const av::FramePtr frame(av_frame_alloc());
  auto receive = [&] {
    // One packet can yield zero or several frames; each is handed on, then unreferenced before the
    // frame is reused.
    while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
      sink(frame.get());
      av_frame_unref(frame.get());
    }
  };
  // Packets of other streams still have to be read to reach this stream's, and are dropped.
  while (av_read_frame(context, packet.get()) >= 0) {
    if (packet->stream_index == stream->index && avcodec_send_packet(decoder.get(), packet.get()) >= 0) receive();
    av_packet_unref(packet.get());
  }
  // A null packet starts draining, so frames still held for reordering, as with B-frames, reach
  // the sink too.
  avcodec_send_packet(decoder.get(), nullptr);
  receive();
}

// The ordinal counts only streams of the type: 1 for video is the second video stream, whatever
// lies between.
AVStream* NthStream(AVFormatContext* context, AVMediaType type, int ordinal) {
  for (unsigned i = 0; i < context->nb_streams; ++i)
    if (context->streams[i]->codecpar->codec_type == type && ordinal-- == 0) return context->streams[i];
  return nullptr;
}

}  // namespace

std::vector<StreamInfo> ProbeStreams(const std::filesystem::path& path) {
  const av::InputContextPtr context = Open(path);
  std::vector<StreamInfo> streams;
  if (!context) return streams;
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVStream* st = context->streams[i];
    StreamInfo info;
    info.type = st->codecpar->codec_type;
    info.codec = st->codecpar->codec_id;
    info.codecTag = st->codecpar->codec_tag;
    info.profile = st->codecpar->profile;
    info.pixelFormat = st->codecpar->format;
    info.width = st->codecpar->width;
    info.height = st->codecpar->height;
    // The stream's own aspect wins when its numerator is non-zero.
    info.sampleAspect = st->sample_aspect_ratio.num ? st->sample_aspect_ratio : st->codecpar->sample_aspect_ratio;
    info.sampleRate = st->codecpar->sample_rate;
    info.disposition = st->disposition;
    if (const AVDictionaryEntry* title = av_dict_get(st->metadata, "title", nullptr, 0)) info.title = title->value;
    info.timeBase = st->time_base;
    info.headerFrames = st->nb_frames;
    info.videoDelay = st->codecpar->video_delay;
    // -1 when the demuxer found no start time.
    info.startMs = st->start_time == AV_NOPTS_VALUE ? -1 : ToMs(st->start_time, st->time_base);
    streams.push_back(info);
  }
  const av::PacketPtr packet(av_packet_alloc());
  while (av_read_frame(context.get(), packet.get()) >= 0) {
    // streams holds one entry per stream in index order, so the packet's index picks its entry.
    StreamInfo& info = streams[packet->stream_index];
    const AVRational base = context->streams[packet->stream_index]->time_base;
    // Empty packets are left out of every figure.
    if (packet->size > 0) {
      if (info.packets == 0) info.firstMs = ToMs(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts, base);
      if (packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE && packet->pts != packet->dts)
        info.ptsDiffersFromDts = true;
      ++info.packets;
      if (info.type == AVMEDIA_TYPE_VIDEO && (packet->flags & AV_PKT_FLAG_KEY))
        info.keyframeMs.push_back(ToMs(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts, base));
      const std::int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      // endMs is the latest pts + duration seen: pts 900 and duration 100 in a 1/1000 base end at
      // 1000 ms.
      info.endMs = std::max(info.endMs, ToMs(time + packet->duration, base));
    }
    av_packet_unref(packet.get());
  }
  return streams;
}

// Without find_stream_info no packet has been read, so the counts come from the file's index
// alone.
std::vector<int> IndexEntriesAtOpen(const std::filesystem::path& path) {
  std::vector<int> entries;
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return entries;
  const av::InputContextPtr context(raw);
  for (unsigned i = 0; i < context->nb_streams; ++i) entries.push_back(avformat_index_get_entries_count(context->streams[i]));
  return entries;
}

QImage PictureFromFrame(const AVFrame* frame) {
  // Same size in and out; only the pixel format changes.
  SwsContext* scaler = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                      frame->width, frame->height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
  // swscale's vector code writes past the end of a line whose width is not a multiple of its
  // vector size: it gets a padded frame, the picture a copy.
  const av::FramePtr rgb(av_frame_alloc());
  rgb->format = AV_PIX_FMT_RGB32;
  rgb->width = frame->width;
  rgb->height = frame->height;
  QImage picture(frame->width, frame->height, QImage::Format_RGB32);
  // Aligning to 64 gives each row padding that swscale may write into.
  if (av_frame_get_buffer(rgb.get(), 64) == 0) {
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, rgb->data, rgb->linesize);
    // Each row copies only width × 4 bytes, leaving the padding behind.
    for (int y = 0; y < frame->height; ++y)
      std::memcpy(picture.scanLine(y), rgb->data[0] + static_cast<std::ptrdiff_t>(y) * rgb->linesize[0], 4 * static_cast<size_t>(frame->width));
  }
  sws_freeContext(scaler);
  return picture;
}

// Empty when the file or the requested video stream is missing.
std::vector<QImage> DecodePictures(const std::filesystem::path& path, int videoOrdinal) {
  std::vector<QImage> pictures;
  const av::InputContextPtr context = Open(path);
  if (!context) return pictures;
  AVStream* stream = NthStream(context.get(), AVMEDIA_TYPE_VIDEO, videoOrdinal);
  if (!stream) return pictures;
  DecodeStream(context.get(), stream, [&](AVFrame* frame) { pictures.push_back(PictureFromFrame(frame)); });
  return pictures;
}

std::vector<float> DecodeSound(const std::filesystem::path& path, int* sampleRate, double* startMs) {
  std::vector<float> sound;
  const av::InputContextPtr context = Open(path);
  if (!context) return sound;
  AVStream* stream = NthStream(context.get(), AVMEDIA_TYPE_AUDIO, 0);
  if (!stream) return sound;
  *sampleRate = stream->codecpar->sample_rate;
  DecodeStream(context.get(), stream, [&](AVFrame* frame) {
    // The first decoded frame sets the start time, in ms from the stream's time base.
    if (sound.empty() && startMs) *startMs = ToMs(frame->best_effort_timestamp, stream->time_base);
    const auto format = static_cast<AVSampleFormat>(frame->format);
    // Planar or not, the first channel's samples are the first of each group.
    const int step = av_sample_fmt_is_planar(format) ? 1 : frame->ch_layout.nb_channels;
    const std::uint8_t* data = frame->extended_data[0];
    for (int i = 0; i < frame->nb_samples; ++i) {
      const int at = i * step;
      // Planar formats map to their packed twin, so FLTP and FLT share a case.
      switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_FLT: sound.push_back(reinterpret_cast<const float*>(data)[at]); break;
        // Dividing by 32768 maps -32768..32767 into [-1, 1).
        case AV_SAMPLE_FMT_S16: sound.push_back(reinterpret_cast<const std::int16_t*>(data)[at] / 32768.0f); break;
        case AV_SAMPLE_FMT_S32: sound.push_back(static_cast<float>(reinterpret_cast<const std::int32_t*>(data)[at] / 2147483648.0)); break;
        case AV_SAMPLE_FMT_U8: sound.push_back((data[at] - 128) / 128.0f); break;
        // The return leaves this frame only; later frames are still handed to the lambda.
        default: ADD_FAILURE() << "decoded sound in " << av_get_sample_fmt_name(format); return;
      }
    }
  });
  return sound;
}

}  // namespace mediaprobe
