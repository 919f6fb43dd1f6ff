#include "telemetryreader.h"

#include "filesource.h"
#include "readerio.h"
#include "recordingstreams.h"

#include <algorithm>
#include <cstring>

namespace {
// As for the splitter: a healthy recording opens in milliseconds, and a load holds up the next.
constexpr auto kOpenBudget = std::chrono::seconds(5);
}  // namespace

TelemetryReader::TelemetryReader() = default;

TelemetryReader::~TelemetryReader() {
  // The format context reads through the I/O context, which reads through io_ and file_.
  format_.reset();
  ioContext_.reset();
}

int32_t TelemetryReader::Load(const QString& path) {
  if (format_) return hr::WrongState;
  auto file = std::make_unique<FileSource>();
  if (hr::Failed(file->Load(path))) return hr::InvalidFileFormat;
  auto io = std::make_unique<ReaderIo>(*file);
  io->deadline = std::chrono::steady_clock::now() + kOpenBudget;
  ReaderIo& reader = *io;
  // As the splitter reads it: a zero-filled tail would make the AVI demuxer search it for an
  // index at the open and for one more chunk at the end of the reading, and a video header's
  // frame period decides, through time 0, the times of the samples.
  std::optional<avi::Layout> layout;
  avi::Extent extent{io->length, {}};
  const QByteArray container = file->Pins().front()->MediaTypes().front().subtype;
  if (container == "avi") {
    const auto stop = [&reader] { return reader.Interrupted(); };
    layout = avi::ReadLayout(*file, io->length, stop);
    if (layout) io->repairs = avi::RepairFramePeriods(*layout);
    extent = avi::Measure(*file, io->length, layout, stop);
    io->length = extent.end;
  }
  AVIOContextUPtr ioContext = io->MakeContext();
  AVFormatContext* ctx = avformat_alloc_context();
  if (!ioContext || !ctx) return avformat_free_context(ctx), hr::Fail;
  ctx->pb = ioContext.get();
  ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
  ctx->interrupt_callback = {&ReaderIo::InterruptCallback, io.get()};
  const QByteArray name = path.toUtf8();
  if (avformat_open_input(&ctx, name.constData(), DemuxerNamed(container), nullptr) < 0) return hr::InvalidFileFormat;
  AVFormatContextUPtr format(ctx);
  if (layout && !layout->unfinished) io->EndAfterIndexedChunks(*format);
  io->deadline.reset();
  int stream = -1;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVMediaType kind = format->streams[i]->codecpar->codec_type;
    const bool data = kind == AVMEDIA_TYPE_DATA || kind == AVMEDIA_TYPE_UNKNOWN;
    if (data && stream < 0) stream = static_cast<int>(i);
    // Nothing else is read, so the demuxer can skip it.
    if (!data || stream != static_cast<int>(i)) format->streams[i]->discard = AVDISCARD_ALL;
  }
  if (stream < 0) return hr::InvalidFileFormat;
  // Sample times count from the recording's time 0, as playback positions do.
  origin_ = recording::Origin(*format, recording::PlayedStreams(*format, extent.walkedChunks), layout);
  file_ = std::move(file);
  io_ = std::move(io);
  ioContext_ = std::move(ioContext);
  format_ = std::move(format);
  packet_ = MakePacket();
  stream_ = stream;
  path_ = path;
  ended_ = false;
  return hr::Ok;
}

int32_t TelemetryReader::ReadSample(uint8_t* buffer, uint32_t* size, uint32_t* timestamp) {
  if (!buffer || !size || !timestamp) return hr::Pointer;
  if (!format_) return hr::Fail;
  if (ended_) return hr::False;
  for (;;) {
    const int r = av_read_frame(format_.get(), packet_.get());
    if (r == AVERROR_EOF) {
      ended_ = true;
      return hr::False;
    }
    if (r < 0) {
      // A damaged chunk: the caller may read on.
      if (format_->pb && avio_feof(format_->pb)) {
        ended_ = true;
        return hr::False;
      }
      return hr::Fail;
    }
    // Empty chunks only keep AVI's chunk clock; they carry no sample.
    if (packet_->stream_index != stream_ || packet_->size <= 0) {
      av_packet_unref(packet_.get());
      continue;
    }
    const AVRational tb = format_->streams[stream_]->time_base;
    const int64_t ts = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
    const int64_t ms = ts == AV_NOPTS_VALUE ? 0 : mediatime::ToMs(mediatime::FromStreamTicks(ts, tb) - origin_).count();
    const uint32_t n = std::min<uint32_t>(*size, static_cast<uint32_t>(packet_->size));
    std::memcpy(buffer, packet_->data, n);
    *size = n;
    *timestamp = static_cast<uint32_t>(std::max<int64_t>(ms, 0));
    av_packet_unref(packet_.get());
    return hr::Ok;
  }
}
