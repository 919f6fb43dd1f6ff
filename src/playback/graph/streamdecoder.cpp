#include "streamdecoder.h"

#include <pthread.h>

namespace {
// Dropping single pictures wins back one frame time each; this far behind the renderer would
// show next to nothing for seconds, so the decoder skips ahead to the next keyframe after the
// clock (the recorder writes one a second) and goes on from there.
constexpr MediaTime kFarBehind = std::chrono::milliseconds(500);
}  // namespace

StreamDecoder::StreamDecoder(QString threadName, FrameHandler onFrame, EndHandler onEnd)
    : threadName_(std::move(threadName)), onFrame_(std::move(onFrame)), onEnd_(std::move(onEnd)) {}

StreamDecoder::~StreamDecoder() {
  Abort();
  Join();
}

int32_t StreamDecoder::Open(const MediaType& type, int threads) {
  if (!type.codec) return hr::TypeNotAccepted;
  const AVCodec* decoder = avcodec_find_decoder(type.codec->codec_id);
  if (!decoder) return hr::TypeNotAccepted;
  AVCodecContextUPtr ctx(avcodec_alloc_context3(decoder));
  if (!ctx || avcodec_parameters_to_context(ctx.get(), type.codec.get()) < 0) return hr::Fail;
  ctx->pkt_timebase = type.timeBase;
  ctx->thread_count = threads;
  // Frame threads cost one frame of delay per thread but scale across cores; slices do not
  // help the recorder's single-slice streams.
  ctx->thread_type = FF_THREAD_FRAME;
  if (avcodec_open2(ctx.get(), decoder, nullptr) < 0) return hr::TypeNotAccepted;
  codec_ = std::move(ctx);
  timeBase_ = type.timeBase;
  decodeOrderTimes_ = type.decodeOrderTimes;
  nominalDuration_ = type.frameRate.num > 0 ? mediatime::FromStreamTicks(1, av_inv_q(type.frameRate))
                                            : MediaTime(0);
  frame_ = MakeFrame();
  return hr::Ok;
}

void StreamDecoder::Close() {
  Abort();
  Join();
  codec_.reset();
}

void StreamDecoder::Start() {
  if (!codec_ || thread_.joinable()) return;
  queue_.Reset();
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), threadName_.left(15).toUtf8().constData());
    Loop();
  });
}

void StreamDecoder::Abort() { queue_.Abort(); }

void StreamDecoder::Join() {
  if (thread_.joinable()) thread_.join();
}

void StreamDecoder::Loop() {
  for (;;) {
    std::optional<MediaSample> s = queue_.Pop();
    if (!s) return;
    if (s->serial != serial_) {
      // A seek: what the codec holds belongs to the old position.
      avcodec_flush_buffers(codec_.get());
      presentationTimes_.Clear();
      serial_ = s->serial;
      ResetQuality();
    }
    if (s->endOfStream) {
      avcodec_send_packet(codec_.get(), nullptr);
      DecodeAll(s->serial, s->segmentStart);
      onEnd_(s->serial, s->segmentStart);
      queue_.SetFinished(true);
      // Drained codecs take no more input until flushed; the next serial flushes.
      serial_ = -1;
      continue;
    }
    if (!ShouldDecode(*s->packet)) {
      packetsSkipped_.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    if (decodeOrderTimes_) presentationTimes_.Sent(s->packet->dts);
    int r = avcodec_send_packet(codec_.get(), s->packet.get());
    while (r == AVERROR(EAGAIN)) {
      DecodeAll(s->serial, s->segmentStart);
      r = avcodec_send_packet(codec_.get(), s->packet.get());
    }
    DecodeAll(s->serial, s->segmentStart);
  }
}

void StreamDecoder::DecodeAll(int serial, MediaTime segmentStart) {
  while (avcodec_receive_frame(codec_.get(), frame_.get()) == 0) {
    Frame f;
    f.serial = serial;
    f.segmentStart = segmentStart;
    int64_t ts = frame_->best_effort_timestamp;
    if (decodeOrderTimes_) presentationTimes_.Next(*frame_, &ts);
    f.start = ts != AV_NOPTS_VALUE ? mediatime::FromStreamTicks(ts, timeBase_) : MediaTime(0);
    if (codec_->codec_type == AVMEDIA_TYPE_AUDIO && frame_->sample_rate > 0)
      f.duration = mediatime::FromStreamTicks(frame_->nb_samples, AVRational{1, frame_->sample_rate});
    else if (frame_->pkt_duration > 0)
      f.duration = mediatime::FromStreamTicks(frame_->pkt_duration, timeBase_);
    else
      f.duration = nominalDuration_;
    f.frame = MakeFrame();
    av_frame_move_ref(f.frame.get(), frame_.get());
    onFrame_(std::move(f));
  }
}

void StreamDecoder::ReportLateness(MediaTime lateness, MediaTime clockPosition) {
  if (!codec_) return;
  if (lateness > kFarBehind && !catchUpTo_) {
    catchUpTo_ = clockPosition;
    catchUps_.fetch_add(1, std::memory_order_relaxed);
  }
  const bool behind = lateness > MediaTime(0);
  if (behind != skippingNonReference_) {
    skippingNonReference_ = behind;
    codec_->skip_frame = behind ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    if (behind) nonReferenceStretches_.fetch_add(1, std::memory_order_relaxed);
  }
  skippingFrames_ = catchUpTo_ || skippingNonReference_;
}

bool StreamDecoder::ShouldDecode(const AVPacket& packet) {
  if (!catchUpTo_) return true;
  if (!(packet.flags & AV_PKT_FLAG_KEY)) return false;
  const int64_t ts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
  if (ts != AV_NOPTS_VALUE && mediatime::FromStreamTicks(ts, timeBase_) < *catchUpTo_) return false;
  // Decoding starts afresh here, as after a seek: the frames still in the codec are late, and a
  // keyframe whose neighbours refer across it must be taken as a random access point.
  avcodec_flush_buffers(codec_.get());
  catchUpTo_.reset();
  skippingFrames_ = skippingNonReference_;
  return true;
}

void StreamDecoder::ResetQuality() {
  catchUpTo_.reset();
  skippingNonReference_ = false;
  codec_->skip_frame = AVDISCARD_DEFAULT;
  skippingFrames_ = false;
}

StreamDecoder::Statistics StreamDecoder::Stats() const {
  return {packetsSkipped_.load(std::memory_order_relaxed), catchUps_.load(std::memory_order_relaxed),
          nonReferenceStretches_.load(std::memory_order_relaxed)};
}
