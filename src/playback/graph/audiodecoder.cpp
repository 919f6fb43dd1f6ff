/*
 * Decodes an audio stream. It accepts an audio type on its own input only when libavcodec has a
 * decoder for the codec. When the input connects it opens the decoder and offers PCM output in the
 * input's time base. It then stamps each decoded frame and hands it on, dropping frames that end
 * before the seek target.
 */
#include "audiodecoder.h"

AudioDecoder::AudioDecoder() : DecoderFilter(QStringLiteral("audio decode")) {}

AudioDecoder::~AudioDecoder() { StopDecoding(); }

int32_t AudioDecoder::CheckInputType(const Pin& input, const MediaType& type) {
  if (&input != &input_ || type.major != mediatype::kAudio || !type.codec) return hr::TypeNotAccepted;
  return avcodec_find_decoder(type.codec->codec_id) ? hr::Ok : hr::TypeNotAccepted;
}

int32_t AudioDecoder::CompleteConnect(Pin& pin) {
  if (&pin != &input_) return hr::Ok;
  const int32_t r = decoder_.Open(input_.ConnectionType(), 1);
  if (hr::Failed(r)) return r;
  MediaType out;
  out.major = mediatype::kAudio;
  out.subtype = mediatype::kPcm;
  out.timeBase = input_.ConnectionType().timeBase;
  // Output types are set only after the decoder opened; a failed open returns its error and leaves
  // no output type.
  output_.SetMediaTypes({out});
  return hr::Ok;
}

void AudioDecoder::StartStreaming(const StreamingContext&) { decoder_.Start(); }

void AudioDecoder::OnFrame(StreamDecoder::Frame&& f) {
  if (!f.frame || f.frame->nb_samples <= 0) return;
  // A new serial restarts the running clock at its segment start.
  if (f.serial != serial_) {
    serial_ = f.serial;
    nextStart_ = f.segmentStart;
  }
  // If the previous frame started at 1000 and lasted 20, a frame without a timestamp starts at
  // 1020.
  if (f.frame->best_effort_timestamp == AV_NOPTS_VALUE) f.start = nextStart_;
  nextStart_ = f.start + f.duration;
  // With segment start 5000, a frame at 4980 lasting 20 is dropped, while one at 4990 straddles
  // the target and is kept whole.
  if (f.start + f.duration <= f.segmentStart) return;  // before the seek target
  MediaSample s;
  s.serial = f.serial;
  s.segmentStart = f.segmentStart;
  s.start = f.start;
  s.duration = f.duration;
  s.frame = std::move(f.frame);
  Deliver(output_, std::move(s));
}
