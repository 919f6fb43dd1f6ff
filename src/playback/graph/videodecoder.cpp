#include "videodecoder.h"

#include <QThread>
#include <algorithm>

namespace {
// The machine's cores shared between the decoders of one graph; libavcodec's frame threads
// beyond that only add delay.
int ThreadsFor(int videoDecoders) {
  const int cores = std::max(1, QThread::idealThreadCount());
  return std::clamp(cores / std::max(1, videoDecoders), 1, 2);
}
}  // namespace

VideoDecoder::VideoDecoder() : DecoderFilter(QStringLiteral("video decode")) {}

VideoDecoder::~VideoDecoder() { StopDecoding(); }

int32_t VideoDecoder::CheckInputType(const Pin& input, const MediaType& type) {
  if (&input != &input_ || type.major != mediatype::kVideo || !type.codec) return hr::TypeNotAccepted;
  return avcodec_find_decoder(type.codec->codec_id) ? hr::Ok : hr::TypeNotAccepted;
}

int32_t VideoDecoder::CompleteConnect(Pin& pin) {
  if (&pin != &input_) return hr::Ok;
  // Opened with one thread here; StartStreaming reopens when it may use more.
  const int32_t r = decoder_.Open(input_.ConnectionType(), threads_);
  if (hr::Failed(r)) return r;
  MediaType out;
  out.major = mediatype::kVideo;
  out.subtype = mediatype::kRawVideo;
  out.timeBase = input_.ConnectionType().timeBase;
  out.frameRate = input_.ConnectionType().frameRate;
  output_.SetMediaTypes({out});
  return hr::Ok;
}

void VideoDecoder::StartStreaming(const StreamingContext& context) {
  if (!decoder_.IsOpen()) return;
  const int threads = ThreadsFor(context.videoDecoders);
  if (threads != threads_) {
    threads_ = threads;
    decoder_.Open(input_.ConnectionType(), threads_);
  }
  decoder_.Start();
}

int32_t VideoDecoder::PutParam(int paramId, int value) {
  const PictureAdjust before = CurrentPicture();
  std::unique_lock lock(paramMutex_);
  switch (paramId) {
    case decoderparam::kPictureProperties: params_.pictureProperties = value != 0; break;
    case decoderparam::kBrightness:
      params_.brightness = std::clamp(value, decoderparam::kMinBrightness, decoderparam::kMaxBrightness);
      break;
    case decoderparam::kTransform: params_.transform = value != 0; break;
    case decoderparam::kFlipVertical: params_.flipVertical = value != 0; break;
    case decoderparam::kFlipHorizontal: params_.mirrorHorizontal = value != 0; break;
    default: return hr::InvalidArg;
  }
  lock.unlock();
  if (pictureChanged_ && !(CurrentPicture() == before)) pictureChanged_();
  return hr::Ok;
}

int VideoDecoder::GetParam(int paramId) const {
  std::lock_guard lock(paramMutex_);
  switch (paramId) {
    case decoderparam::kPictureProperties: return params_.pictureProperties;
    case decoderparam::kBrightness: return params_.brightness;
    case decoderparam::kTransform: return params_.transform;
    case decoderparam::kFlipVertical: return params_.flipVertical;
    case decoderparam::kFlipHorizontal: return params_.mirrorHorizontal;
    default: return 0;
  }
}

void VideoDecoder::Notify(MediaTime lateness, MediaTime clockPosition) {
  decoder_.ReportLateness(lateness, clockPosition);
}

PictureAdjust VideoDecoder::CurrentPicture() const {
  std::lock_guard lock(paramMutex_);
  PictureAdjust p;
  if (params_.pictureProperties) p.brightness = params_.brightness;
  if (params_.transform) {
    p.flipVertical = params_.flipVertical;
    p.mirrorHorizontal = params_.mirrorHorizontal;
  }
  return p;
}

void VideoDecoder::OnFrame(StreamDecoder::Frame&& f) {
  if (f.serial != reachedSerial_) {
    if (f.start + std::max(f.duration, MediaTime(1)) > f.segmentStart) {
      reachedSerial_ = f.serial;
    } else if (Previewing() && previewedSerial_ != f.serial) {
      // The keyframe before the target, or the next picture on the way to it: shown while
      // decoding goes on to the target.
      previewedSerial_ = f.serial;
    } else {
      // Decoded only to reach the target: neither converted nor shown.
      last_ = std::move(f);
      return;
    }
  }
  last_ = {RefFrame(f.frame.get()), f.serial, f.segmentStart, f.start, f.duration};
  Emit(std::move(f));
}

void VideoDecoder::OnEnd(int serial, MediaTime segmentStart) {
  if (reachedSerial_ != serial && last_.frame && SinceRestart(last_.serial)) {
    // A seek past the last picture: the last picture is the one to show.
    StreamDecoder::Frame last = std::move(last_);
    last.serial = serial;
    last.segmentStart = segmentStart;
    reachedSerial_ = serial;
    Emit(std::move(last));
  }
  last_ = {};
  DeliverEndOfStream(serial, segmentStart);
}

void VideoDecoder::Emit(StreamDecoder::Frame&& f) {
  // The picture's shape: the stream's aspect ratio stands in where the frames carry none.
  if (f.frame->sample_aspect_ratio.num <= 0 && input_.ConnectionType().codec)
    f.frame->sample_aspect_ratio = input_.ConnectionType().codec->sample_aspect_ratio;
  MediaSample s;
  s.adjust = CurrentPicture();
  s.serial = f.serial;
  s.segmentStart = f.segmentStart;
  s.start = f.start;
  s.duration = f.duration;
  s.frame = std::move(f.frame);
  Deliver(output_, std::move(s));
}
