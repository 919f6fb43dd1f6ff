#include "recordingwriter.h"

#include "aviedit.h"
#include "avhandles.h"
#include "framepainter.h"
#include "mp4edit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace {

// AVI keeps no time stamps for a stream of ours: a chunk's time is its index, one tick of the
// stream's time base per chunk. libavformat pads with empty chunks up to a packet's time but
// refuses to pad more than this many ticks at once.
constexpr std::int64_t kAviMaxPaddingTicks = 60000;
constexpr std::int64_t kAviBridgeStepMs = 30000;
constexpr AVRational kMillisecond{1, 1000};
constexpr std::size_t kMaxSampleBytes = 1024;  // the player's reader buffer
// PCM has no frames of its own; packets of this many samples keep the chunks of an AVI small.
constexpr int kPcmPacketSamples = 1024;
// libavformat takes an AVI stream header's start only up to an hour and reads 0 beyond.
constexpr std::int64_t kAviMaxStartMs = 3600 * 1000;
// The largest numerator a time base can hold: a frame of 2^31 - 1 seconds, about 68 years.
constexpr std::uint32_t kAbsurdFrameSeconds = 0x7FFFFFFF;
constexpr int kAudioRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000};

struct AudioCodecInfo {
  AudioCodec codec;
  const char* name;
  AVCodecID id;
  const char* encoder;  // by name where libavcodec has several for the id
};
constexpr AudioCodecInfo kAudioCodecs[] = {
    {AudioCodec::Aac, "aac", AV_CODEC_ID_AAC, nullptr},
    {AudioCodec::PcmS16le, "pcm_s16le", AV_CODEC_ID_PCM_S16LE, nullptr},
    {AudioCodec::PcmU8, "pcm_u8", AV_CODEC_ID_PCM_U8, nullptr},
    {AudioCodec::PcmMulaw, "pcm_mulaw", AV_CODEC_ID_PCM_MULAW, nullptr},
    {AudioCodec::PcmAlaw, "pcm_alaw", AV_CODEC_ID_PCM_ALAW, nullptr},
    {AudioCodec::AdpcmImaWav, "adpcm_ima_wav", AV_CODEC_ID_ADPCM_IMA_WAV, nullptr},
    {AudioCodec::Mp3, "mp3", AV_CODEC_ID_MP3, "libmp3lame"},
};

struct VideoCodecInfo {
  VideoCodec codec;
  const char* name;
  const char* encoder;
  AVPixelFormat usualFormat;
};
constexpr VideoCodecInfo kVideoCodecs[] = {
    {VideoCodec::H264, "h264", "libx264", AV_PIX_FMT_YUV420P},
    {VideoCodec::Hevc, "hevc", "libx265", AV_PIX_FMT_YUV420P},
    // JPEG is full range; the encoder refuses limited-range yuv420p unless told to be lax.
    {VideoCodec::Mjpeg, "mjpeg", "mjpeg", AV_PIX_FMT_YUVJ420P},
};

const AudioCodecInfo& Info(AudioCodec codec) {
  for (const AudioCodecInfo& i : kAudioCodecs)
    if (i.codec == codec) return i;
  return kAudioCodecs[0];
}

const VideoCodecInfo& Info(VideoCodec codec) {
  for (const VideoCodecInfo& i : kVideoCodecs)
    if (i.codec == codec) return i;
  return kVideoCodecs[0];
}

struct WriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Check(int result, const std::string& what) {
  if (result < 0) throw WriteError(what + ": " + av::ErrorText(result));
}

std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return ((a % b) + b) % b; }

// Writes one sample value in [-1, 1] into any of the sample formats our encoders take.
void PutSample(AVFrame* frame, int channel, int index, float value) {
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const bool planar = av_sample_fmt_is_planar(format);
  const int channels = frame->ch_layout.nb_channels;
  std::uint8_t* plane = frame->extended_data[planar ? channel : 0];
  const int at = planar ? index : index * channels + channel;
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_FLT:
      reinterpret_cast<float*>(plane)[at] = value;
      break;
    case AV_SAMPLE_FMT_S16:
      reinterpret_cast<std::int16_t*>(plane)[at] = static_cast<std::int16_t>(std::lround(value * 32767.0f));
      break;
    case AV_SAMPLE_FMT_S32:
      reinterpret_cast<std::int32_t*>(plane)[at] = static_cast<std::int32_t>(std::lround(value * 2147483647.0));
      break;
    case AV_SAMPLE_FMT_U8:
      plane[at] = static_cast<std::uint8_t>(128 + std::lround(value * 127.0f));
      break;
    default:
      throw WriteError("the audio encoder wants a sample format make-card does not write");
  }
}

AVSampleFormat PickSampleFormat(const AVCodec* codec) {
  // Float first: the AAC encoder takes only that, and the tone is computed in float.
  const AVSampleFormat preferred[] = {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P,
                                      AV_SAMPLE_FMT_S32P, AV_SAMPLE_FMT_S32, AV_SAMPLE_FMT_U8, AV_SAMPLE_FMT_U8P};
  if (!codec->sample_fmts) return AV_SAMPLE_FMT_S16;
  for (AVSampleFormat want : preferred)
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
      if (*f == want) return want;
  throw WriteError(std::string(codec->name) + " takes no sample format make-card writes");
}

class RecordingWriter {
 public:
  RecordingWriter(const std::filesystem::path& path, const RecordingSettings& settings)
      : path_(path), settings_(settings) {}

  int Write();
  // After a failed Write: closes the file and removes it if this writer created it.
  void Abandon();

 private:
  struct VideoOut {
    AVStream* stream = nullptr;
    av::CodecContextPtr encoder;
    av::FramePtr frame;   // what the encoder takes
    av::FramePtr canvas;  // yuv420p as painted, when the encoder takes another format
    av::ScalerPtr scaler;
    std::unique_ptr<FramePainter> painter;
    // AVI has no room for negative decoding times (B-frames start below 0); the video is
    // moved alone so audio and telemetry keep their times.
    bool shiftKnown = false;
    std::int64_t dtsShift = 0;
  };
  struct AudioOut {
    AVStream* stream = nullptr;
    av::CodecContextPtr encoder;
    av::FramePtr frame;
    int packetSamples = 0;
    std::int64_t nextSample = 0;
    std::int64_t totalSamples = 0;
    // The encoder's priming samples: MP4 declares them in its edit list, AVI cannot, so there
    // the first packet is put at 0 and the tone is generated this far ahead, which lines up
    // what a decoder plays with the pictures.
    std::int64_t primingInAvi = 0;
    // From the first picture to the first sample a decoder plays, in samples: the start the
    // container can say, so the beeps stay on the pictures' seconds.
    std::int64_t startSamples = 0;
    // Added to the encoder's time stamps (in samples).
    std::int64_t packetShift = 0;
    // AVI: the stream header's start, in ticks of tickSamples samples.
    std::int64_t aviStartTicks = 0;
    std::int64_t tickSamples = 1;
    // AVI, framed codecs: the packets that fit in the recording; -1: no limit.
    std::int64_t aviPacketsLeft = -1;
  };

  void Validate() const;
  void OpenContainer();
  VideoOut OpenVideo(const AVCodec* codec, AVPixelFormat format, int width, int height, AVRational sar) const;
  void AddCover();
  void AddVideo(int camera);
  void AddAudio();
  void AddTelemetry();
  void WriteCover();
  void EncodeVideoFrame(VideoOut& out, int frameNumber);
  void EncodeAudioUntil(std::int64_t ms);
  void WriteTelemetryUntil(std::int64_t ms);
  void WriteTelemetryPacket(std::int64_t ms, std::int64_t duration, const std::string& bytes);
  void Drain(AVCodecContext* encoder, AVStream* stream, VideoOut* video, std::int64_t audioShift);
  void Flush();
  void EditAvi();
  void EditMp4();

  bool IsAvi() const { return settings_.container == Container::Avi; }
  // Where the container's own time stamps put a stream's start: MP4 takes the offset in the
  // packets, AVI in the stream headers afterwards.
  std::int64_t StartTicks(const AVStream* stream, std::int64_t ms) const {
    return IsAvi() ? 0 : av_rescale_q(ms, kMillisecond, stream->time_base);
  }

  const std::filesystem::path& path_;
  const RecordingSettings& settings_;
  av::OutputContextPtr context_;
  std::unique_ptr<VideoOut> cover_;
  std::vector<VideoOut> videos_;
  std::unique_ptr<AudioOut> audio_;
  AVStream* telemetry_ = nullptr;
  std::size_t nextSample_ = 0;
  std::int64_t lastTelemetryMs_ = -1;
  av::PacketPtr packet_{av_packet_alloc()};
  bool createdFile_ = false;
};

void RecordingWriter::Validate() const {
  const VideoSettings& v = settings_.video;
  const bool avi = IsAvi();
  if (settings_.cameras < 1 || settings_.cameras > 3) throw WriteError("cameras must be 1, 2 or 3");
  if (v.width < 32 || v.height < 32 || v.width % 2 || v.height % 2) throw WriteError("size must be even and at least 32x32");
  if (settings_.cameras > 1) {
    if ((settings_.rearWidth == 0) != (settings_.rearHeight == 0)) throw WriteError("the rear size wants a width and a height");
    if (settings_.rearWidth && (settings_.rearWidth < 32 || settings_.rearHeight < 32 || settings_.rearWidth % 2 ||
                                settings_.rearHeight % 2))
      throw WriteError("the rear size must be even and at least 32x32");
    if (settings_.rearSarNum < 1 || settings_.rearSarDen < 1) throw WriteError("the rear's sample aspect ratio must be positive");
  }
  if (v.fps < 1 || v.fps > 120) throw WriteError("fps must be 1..120");
  if (settings_.durationMs < 1000 / v.fps) throw WriteError("duration is shorter than one frame");
  if (v.bFrames < 0 || v.bFrames > 16) throw WriteError("bframes must be 0..16");
  if (v.codec == VideoCodec::Mjpeg && v.bFrames) throw WriteError("MJPEG has no B-frames");
  if (v.gopFrames < 0) throw WriteError("gop must not be negative");
  if (settings_.startOffsetMs < 0) throw WriteError("the start offset must not be negative");

  const AudioSettings& a = settings_.audio;
  if (a.enabled) {
    if (std::find(std::begin(kAudioRates), std::end(kAudioRates), a.sampleRate) == std::end(kAudioRates) ||
        (a.channels != 1 && a.channels != 2))
      throw WriteError("audio must be 8000, 11025, 16000, 22050, 32000, 44100 or 48000 Hz, mono or stereo");
    if (!avi && a.codec != AudioCodec::Aac && a.codec != AudioCodec::Mp3)
      throw WriteError(std::string("MP4 takes AAC or MP3 audio, not ") + Info(a.codec).name);
    if (a.startMs < 0 || a.startMs >= settings_.durationMs) throw WriteError("the audio must start inside the recording");
  }
  if (avi && settings_.startOffsetMs + (a.enabled ? a.startMs : 0) > kAviMaxStartMs)
    throw WriteError("an AVI stream cannot start more than an hour in (libavformat reads such a start as 0)");
  if (!avi && (settings_.unfinished || settings_.absurdTimeBase || !settings_.frontCodecTag.empty()))
    throw WriteError("an unfinished header, an absurd time base and a foreign codec tag are for AVI only");
  if (!settings_.frontCodecTag.empty()) {
    const std::string& tag = settings_.frontCodecTag;
    if (tag.size() != 4 || std::any_of(tag.begin(), tag.end(), [](char c) { return c < 0x20 || c > 0x7E; }))
      throw WriteError("a codec tag is four printable characters");
    const unsigned fourcc = MKTAG(tag[0], tag[1], tag[2], tag[3]);
    const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), avformat_get_mov_video_tags(), nullptr};
    const AVCodecID known = av_codec_get_id(tables, fourcc);
    if (known != AV_CODEC_ID_NONE)
      throw WriteError("libavformat knows the codec tag " + tag + " (" + avcodec_get_name(known) + ")");
  }

  if (!settings_.telemetry) return;
  std::int64_t previous = -1;
  for (const TelemetrySample& s : settings_.samples) {
    // Two samples in one millisecond cannot be told apart in AVI (one chunk is one
    // millisecond) and break the muxers' increasing-time rule in MP4: refuse them here instead
    // of letting the container move one of them.
    if (s.ms < 0) throw WriteError("telemetry times start at 0");
    if (s.ms <= previous) throw WriteError("telemetry times must strictly increase");
    if (s.ms >= settings_.durationMs) throw WriteError("telemetry sample after the end of the recording");
    if (s.bytes.empty() || s.bytes.size() > kMaxSampleBytes) throw WriteError("telemetry sample must be 1..1024 bytes");
    previous = s.ms;
  }
}

void RecordingWriter::OpenContainer() {
  AVFormatContext* raw = nullptr;
  Check(avformat_alloc_output_context2(&raw, nullptr, IsAvi() ? "avi" : "mp4", path_.c_str()), "container");
  context_.reset(raw);
}

RecordingWriter::VideoOut RecordingWriter::OpenVideo(const AVCodec* codec, AVPixelFormat format, int width, int height,
                                                     AVRational sar) const {
  const VideoSettings& v = settings_.video;
  VideoOut out;
  out.encoder.reset(avcodec_alloc_context3(codec));
  AVCodecContext* enc = out.encoder.get();
  enc->width = width;
  enc->height = height;
  enc->pix_fmt = format;
  enc->time_base = {1, v.fps};
  enc->framerate = {v.fps, 1};
  if (sar.num) enc->sample_aspect_ratio = sar;
  enc->colorspace = AVCOL_SPC_SMPTE170M;
  enc->color_primaries = AVCOL_PRI_SMPTE170M;
  enc->color_trc = AVCOL_TRC_SMPTE170M;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  const bool fullRange = format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
  enc->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  if (context_->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const std::string name = codec->name;
  if (name == "libx264") {
    enc->gop_size = v.gopFrames > 0 ? v.gopFrames : v.fps;
    enc->keyint_min = enc->gop_size;
    enc->max_b_frames = v.bFrames;
    av_opt_set(enc->priv_data, "preset", v.preset.c_str(), 0);
    // High takes 8-bit 4:2:0 only; other formats get the profile x264 picks for them.
    if (format == AV_PIX_FMT_YUV420P) av_opt_set(enc->priv_data, "profile", "high", 0);
    av_opt_set_double(enc->priv_data, "crf", v.crf, 0);
    // A fixed keyframe interval: the player's seeking tests count on it.
    av_opt_set(enc->priv_data, "x264-params", "scenecut=0", 0);
  } else if (name == "libx265") {
    const int gop = v.gopFrames > 0 ? v.gopFrames : v.fps;
    enc->gop_size = gop;
    enc->max_b_frames = v.bFrames;
    av_opt_set(enc->priv_data, "preset", v.preset.c_str(), 0);
    av_opt_set_double(enc->priv_data, "crf", v.crf, 0);
    // As with x264: keyframes on the interval only, and closed GOPs, so a keyframe is a place
    // to start decoding; x265's banner and statistics would bury make-card's own output.
    const std::string params = "keyint=" + std::to_string(gop) + ":min-keyint=" + std::to_string(gop) +
                               ":scenecut=0:open-gop=0:bframes=" + std::to_string(v.bFrames) + ":log-level=error";
    av_opt_set(enc->priv_data, "x265-params", params.c_str(), 0);
  } else {
    // MJPEG: every picture a keyframe, at a fixed quantiser.
    const int q = std::clamp(v.crf / 4, 2, 31);
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = q * FF_QP2LAMBDA;
    enc->qmin = enc->qmax = q;
  }
  Check(avcodec_open2(enc, codec, nullptr), std::string("video encoder ") + codec->name);

  out.frame.reset(av_frame_alloc());
  out.frame->format = enc->pix_fmt;
  out.frame->width = width;
  out.frame->height = height;
  Check(av_frame_get_buffer(out.frame.get(), 0), "video frame");
  if (format != AV_PIX_FMT_YUV420P) {
    out.canvas.reset(av_frame_alloc());
    out.canvas->format = AV_PIX_FMT_YUV420P;
    out.canvas->width = width;
    out.canvas->height = height;
    Check(av_frame_get_buffer(out.canvas.get(), 0), "video frame");
    out.scaler.reset(sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, format, SWS_POINT, nullptr,
                                    nullptr, nullptr));
    if (!out.scaler) throw WriteError(std::string("no conversion to ") + (desc ? desc->name : "that pixel format"));
  }
  return out;
}

void RecordingWriter::AddCover() {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (!codec) throw WriteError("the MJPEG encoder is not available");
  const int width = std::max(32, settings_.video.width / 4 * 2);
  const int height = std::max(32, settings_.video.height / 4 * 2);
  cover_ = std::make_unique<VideoOut>(OpenVideo(codec, AV_PIX_FMT_YUVJ420P, width, height, {0, 1}));
  cover_->stream = avformat_new_stream(context_.get(), nullptr);
  if (!cover_->stream) throw WriteError("cover stream");
  Check(avcodec_parameters_from_context(cover_->stream->codecpar, cover_->encoder.get()), "cover parameters");
  cover_->stream->time_base = cover_->encoder->time_base;
  cover_->stream->disposition = AV_DISPOSITION_ATTACHED_PIC;
  av_dict_set(&cover_->stream->metadata, "title", "Cover", 0);
}

void RecordingWriter::AddVideo(int camera) {
  const VideoSettings& v = settings_.video;
  const VideoCodecInfo& info = Info(v.codec);
  const AVCodec* codec = avcodec_find_encoder_by_name(info.encoder);
  if (!codec) throw WriteError(std::string(info.encoder) + " encoder is not available");
  AVPixelFormat format = info.usualFormat;
  if (!v.pixelFormat.empty()) {
    format = av_get_pix_fmt(v.pixelFormat.c_str());
    if (format == AV_PIX_FMT_NONE) throw WriteError("unknown pixel format " + v.pixelFormat);
  }
  bool supported = !codec->pix_fmts;
  for (const AVPixelFormat* f = codec->pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f) supported |= *f == format;
  if (!supported) throw WriteError(std::string(info.encoder) + " does not take " + av_get_pix_fmt_name(format));
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  if (!desc || desc->log2_chroma_w > 1 || desc->log2_chroma_h > 1 || (desc->flags & AV_PIX_FMT_FLAG_RGB))
    throw WriteError(std::string("make-card paints YUV pictures, not ") + av_get_pix_fmt_name(format));

  const bool rear = camera > 0;
  const int width = rear && settings_.rearWidth ? settings_.rearWidth : v.width;
  const int height = rear && settings_.rearHeight ? settings_.rearHeight : v.height;
  // Square pixels stay unstated, as the recorder writes them.
  const AVRational sar = rear && settings_.rearSarNum != settings_.rearSarDen ? AVRational{settings_.rearSarNum, settings_.rearSarDen}
                                                                              : AVRational{0, 1};
  VideoOut out = OpenVideo(codec, format, width, height, sar);
  out.stream = avformat_new_stream(context_.get(), nullptr);
  if (!out.stream) throw WriteError("video stream");
  Check(avcodec_parameters_from_context(out.stream->codecpar, out.encoder.get()), "video parameters");
  out.stream->time_base = out.encoder->time_base;
  out.stream->avg_frame_rate = out.encoder->framerate;
  if (sar.num) out.stream->sample_aspect_ratio = sar;
  // libavformat's AVI muxer knows no FourCC for HEVC (and writes none) but its demuxer reads
  // the one such recorders write.
  if (IsAvi() && v.codec == VideoCodec::Hevc) out.stream->codecpar->codec_tag = MKTAG('H', 'E', 'V', 'C');
  static const char* const kTitles[] = {"Front", "Rear", "Third"};
  av_dict_set(&out.stream->metadata, "title", kTitles[camera], 0);
  out.painter = std::make_unique<FramePainter>(camera, width, height);
  videos_.push_back(std::move(out));
}

void RecordingWriter::AddAudio() {
  const AudioSettings& a = settings_.audio;
  const AudioCodecInfo& info = Info(a.codec);
  const AVCodec* codec = info.encoder ? avcodec_find_encoder_by_name(info.encoder) : avcodec_find_encoder(info.id);
  if (!codec) throw WriteError(std::string(info.name) + " encoder is not available");
  audio_ = std::make_unique<AudioOut>();
  audio_->encoder.reset(avcodec_alloc_context3(codec));
  AVCodecContext* enc = audio_->encoder.get();
  enc->sample_fmt = PickSampleFormat(codec);
  enc->sample_rate = a.sampleRate;
  av_channel_layout_default(&enc->ch_layout, a.channels);
  if (a.codec == AudioCodec::Aac) enc->bit_rate = a.channels == 1 ? 64000 : 96000;
  if (a.codec == AudioCodec::Mp3) enc->bit_rate = a.channels == 1 ? 64000 : 128000;
  enc->time_base = {1, a.sampleRate};
  if (context_->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(enc, codec, nullptr), std::string("audio encoder ") + info.name);

  audio_->stream = avformat_new_stream(context_.get(), nullptr);
  if (!audio_->stream) throw WriteError("audio stream");
  Check(avcodec_parameters_from_context(audio_->stream->codecpar, enc), "audio parameters");
  audio_->stream->time_base = enc->time_base;
  const bool framed = enc->frame_size > 0;
  audio_->packetSamples = framed ? enc->frame_size : kPcmPacketSamples;
  audio_->primingInAvi = IsAvi() ? enc->initial_padding : 0;

  const int rate = a.sampleRate;
  const std::int64_t recordingSamples = static_cast<std::int64_t>(settings_.durationMs) * rate / 1000;
  if (IsAvi()) {
    // An AVI stream header counts its start in the stream's ticks: a whole packet for a framed
    // codec (as libavformat writes its header), a sample for PCM.
    audio_->tickSamples = framed ? enc->frame_size : 1;
    const std::int64_t wanted = (static_cast<std::int64_t>(settings_.startOffsetMs) + a.startMs) * rate / 1000;
    audio_->aviStartTicks = (wanted + audio_->tickSamples / 2) / audio_->tickSamples;
    const int fps = settings_.video.fps;
    const std::int64_t videoTicks = (static_cast<std::int64_t>(settings_.startOffsetMs) * fps + 500) / 1000;
    audio_->startSamples = audio_->aviStartTicks * audio_->tickSamples - (videoTicks * rate + fps / 2) / fps;
    audio_->packetShift = audio_->primingInAvi;
  } else {
    audio_->startSamples = (static_cast<std::int64_t>(a.startMs) * rate + 500) / 1000;
    audio_->packetShift = (static_cast<std::int64_t>(settings_.startOffsetMs) + a.startMs) * rate / 1000;
  }
  audio_->totalSamples = recordingSamples - audio_->startSamples;
  if (IsAvi() && framed) {
    // AVI plays every coded frame, priming included: end the sound with the last whole frame
    // inside the recording, so the file is no longer than its pictures.
    const std::int64_t frames = audio_->totalSamples / enc->frame_size;
    audio_->totalSamples = std::max<std::int64_t>(0, frames * enc->frame_size - audio_->primingInAvi);
    audio_->aviPacketsLeft = frames;
  }
  if (audio_->totalSamples <= 0) throw WriteError("the audio starts too late to hold a packet");

  audio_->frame.reset(av_frame_alloc());
  audio_->frame->format = enc->sample_fmt;
  audio_->frame->sample_rate = enc->sample_rate;
  audio_->frame->nb_samples = audio_->packetSamples;
  Check(av_channel_layout_copy(&audio_->frame->ch_layout, &enc->ch_layout), "audio layout");
  Check(av_frame_get_buffer(audio_->frame.get(), 0), "audio frame");
}

void RecordingWriter::AddTelemetry() {
  telemetry_ = avformat_new_stream(context_.get(), nullptr);
  if (!telemetry_) throw WriteError("telemetry stream");
  telemetry_->codecpar->codec_type = AVMEDIA_TYPE_DATA;
  // MP4 needs a codec it knows to give the track a sample entry; AVI's 'dats' stream has no
  // format block and takes none.
  telemetry_->codecpar->codec_id = IsAvi() ? AV_CODEC_ID_NONE : AV_CODEC_ID_BIN_DATA;
  telemetry_->time_base = kMillisecond;
}

void RecordingWriter::Drain(AVCodecContext* encoder, AVStream* stream, VideoOut* video, std::int64_t audioShift) {
  for (;;) {
    const int result = avcodec_receive_packet(encoder, packet_.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
    Check(result, "encoding");
    if (video && !video->shiftKnown) {
      video->shiftKnown = true;
      if (IsAvi() && packet_->dts < 0) video->dtsShift = -packet_->dts;
    }
    const std::int64_t shift = video ? video->dtsShift : audioShift;
    if (packet_->pts != AV_NOPTS_VALUE) packet_->pts += shift;
    if (packet_->dts != AV_NOPTS_VALUE) packet_->dts += shift;
    if (!video && audio_->aviPacketsLeft == 0) {
      // Padding an encoder flushes beyond the last whole frame (LAME does): AVI would play it.
      av_packet_unref(packet_.get());
      continue;
    }
    if (!video && audio_->aviPacketsLeft > 0) --audio_->aviPacketsLeft;
    av_packet_rescale_ts(packet_.get(), encoder->time_base, stream->time_base);
    if (video) {
      const std::int64_t start = StartTicks(stream, settings_.startOffsetMs);
      if (packet_->pts != AV_NOPTS_VALUE) packet_->pts += start;
      if (packet_->dts != AV_NOPTS_VALUE) packet_->dts += start;
    }
    packet_->stream_index = stream->index;
    Check(av_interleaved_write_frame(context_.get(), packet_.get()), "writing");
  }
}

void RecordingWriter::WriteCover() {
  VideoOut& c = *cover_;
  Check(av_frame_make_writable(c.canvas.get()), "cover frame");
  FramePainter::PaintCover(c.canvas.get());
  Check(av_frame_make_writable(c.frame.get()), "cover frame");
  sws_scale(c.scaler.get(), c.canvas->data, c.canvas->linesize, 0, c.canvas->height, c.frame->data, c.frame->linesize);
  c.frame->pts = 0;
  Check(avcodec_send_frame(c.encoder.get(), c.frame.get()), "cover encoding");
  Check(avcodec_send_frame(c.encoder.get(), nullptr), "cover encoding");
  Drain(c.encoder.get(), c.stream, &c, 0);
}

void RecordingWriter::EncodeVideoFrame(VideoOut& out, int frameNumber) {
  AVFrame* canvas = out.canvas ? out.canvas.get() : out.frame.get();
  Check(av_frame_make_writable(canvas), "video frame");
  out.painter->Paint(canvas, frameNumber);
  if (out.scaler) {
    Check(av_frame_make_writable(out.frame.get()), "video frame");
    sws_scale(out.scaler.get(), canvas->data, canvas->linesize, 0, canvas->height, out.frame->data, out.frame->linesize);
  }
  out.frame->pts = frameNumber;
  Check(avcodec_send_frame(out.encoder.get(), out.frame.get()), "video encoding");
  Drain(out.encoder.get(), out.stream, &out, 0);
}

void RecordingWriter::EncodeAudioUntil(std::int64_t ms) {
  AudioOut& a = *audio_;
  const int rate = settings_.audio.sampleRate;
  const std::int64_t limit = std::min(a.totalSamples, ms * rate / 1000 - a.startSamples);
  while (a.nextSample < limit) {
    AVFrame* frame = a.frame.get();
    Check(av_frame_make_writable(frame), "audio frame");
    const int count = static_cast<int>(std::min<std::int64_t>(a.packetSamples, a.totalSamples - a.nextSample));
    frame->nb_samples = count;
    for (int i = 0; i < count; ++i) {
      // A beep in the first quarter of every second of the pictures, so a listener (or a test)
      // can hear that sound and pictures keep in step.
      const std::int64_t n = a.nextSample + i + a.primingInAvi + a.startSamples;
      const double seconds = static_cast<double>(n) / rate;
      const bool on = FloorMod(n, rate) < rate / 4;
      const float value = on ? static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * settings_.audio.toneHz * seconds)) : 0.0f;
      for (int c = 0; c < settings_.audio.channels; ++c) PutSample(frame, c, i, value);
    }
    frame->pts = a.nextSample;
    a.nextSample += count;
    Check(avcodec_send_frame(a.encoder.get(), frame), "audio encoding");
    Drain(a.encoder.get(), a.stream, nullptr, a.packetShift);
  }
}

void RecordingWriter::WriteTelemetryPacket(std::int64_t ms, std::int64_t duration, const std::string& bytes) {
  if (bytes.empty()) {
    Check(av_new_packet(packet_.get(), 0), "telemetry packet");
  } else {
    Check(av_new_packet(packet_.get(), static_cast<int>(bytes.size())), "telemetry packet");
    std::copy(bytes.begin(), bytes.end(), packet_->data);
  }
  packet_->pts = packet_->dts = ms + StartTicks(telemetry_, settings_.startOffsetMs);
  packet_->duration = duration;
  packet_->flags |= AV_PKT_FLAG_KEY;
  packet_->stream_index = telemetry_->index;
  lastTelemetryMs_ = ms;
  Check(av_interleaved_write_frame(context_.get(), packet_.get()), "writing telemetry");
}

void RecordingWriter::WriteTelemetryUntil(std::int64_t ms) {
  const auto& samples = settings_.samples;
  for (; nextSample_ < samples.size() && samples[nextSample_].ms < ms; ++nextSample_) {
    const TelemetrySample& s = samples[nextSample_];
    if (IsAvi()) {
      // Chunk times only count from the first chunk, so an empty chunk at 0 anchors the clock
      // when the first sample comes later; further empty chunks bridge gaps the muxer would
      // refuse to pad.
      if (lastTelemetryMs_ < 0 && s.ms > 0) WriteTelemetryPacket(0, 0, {});
      while (s.ms - lastTelemetryMs_ > kAviMaxPaddingTicks) WriteTelemetryPacket(lastTelemetryMs_ + kAviBridgeStepMs, 0, {});
    }
    // MP4 ends a track at its last sample's end: a sample without a duration would fall outside
    // the track's edit and be lost when read, so each lasts until the next, the last until the
    // end of the recording.
    const std::int64_t end = nextSample_ + 1 < samples.size() ? samples[nextSample_ + 1].ms : settings_.durationMs;
    WriteTelemetryPacket(s.ms, end - s.ms, s.bytes);
  }
}

void RecordingWriter::Flush() {
  for (VideoOut& v : videos_) {
    Check(avcodec_send_frame(v.encoder.get(), nullptr), "video flush");
    Drain(v.encoder.get(), v.stream, &v, 0);
  }
  if (audio_) {
    Check(avcodec_send_frame(audio_->encoder.get(), nullptr), "audio flush");
    Drain(audio_->encoder.get(), audio_->stream, nullptr, audio_->packetShift);
  }
}

void RecordingWriter::EditAvi() {
  const bool offsets = settings_.startOffsetMs > 0 || (audio_ && audio_->aviStartTicks > 0);
  if (!offsets && !settings_.absurdTimeBase && settings_.frontCodecTag.empty() && !settings_.unfinished) return;
  AviEditor avi(path_);
  if (avi.StreamCount() != static_cast<int>(context_->nb_streams)) throw WriteError("AVI stream headers do not match the streams");
  const int front = videos_.front().stream->index;
  if (offsets) {
    for (unsigned i = 0; i < context_->nb_streams; ++i) {
      const int index = static_cast<int>(i);
      const std::uint32_t scale = avi.Scale(index), rate = avi.Rate(index);
      if (audio_ && index == audio_->stream->index) {
        // The tone was generated for this start: the header's tick must be the one assumed.
        if (static_cast<std::int64_t>(scale) * settings_.audio.sampleRate != static_cast<std::int64_t>(rate) * audio_->tickSamples)
          throw WriteError("the AVI audio header counts in ticks make-card did not expect");
        avi.SetStart(index, static_cast<std::uint32_t>(audio_->aviStartTicks));
      } else {
        avi.SetStart(index, static_cast<std::uint32_t>((static_cast<std::int64_t>(settings_.startOffsetMs) * rate + 500 * scale) /
                                                       (1000 * static_cast<std::int64_t>(scale))));
      }
    }
  }
  if (settings_.absurdTimeBase) avi.SetTimeBase(front, kAbsurdFrameSeconds, 1);
  if (!settings_.frontCodecTag.empty()) avi.SetCodecTag(front, settings_.frontCodecTag);
  if (settings_.unfinished) avi.LeaveUnfinished();
}

void RecordingWriter::EditMp4() {
  const std::int64_t soundStartMs = audio_ ? settings_.startOffsetMs + settings_.audio.startMs : 0;
  if (!cover_ && soundStartMs == 0) return;
  Mp4Editor mp4(path_);
  if (cover_) mp4.MoveUserDataFirst();
  // libavformat's edit list either skips the priming or starts the sound late, never both.
  if (soundStartMs > 0) mp4.SetSoundStart(soundStartMs, audio_->encoder->initial_padding);
  mp4.Save();
}

int RecordingWriter::Write() {
  Validate();
  OpenContainer();
  if (settings_.coverPicture) AddCover();
  for (int camera = 0; camera < settings_.cameras; ++camera) AddVideo(camera);
  if (settings_.audio.enabled) AddAudio();
  if (settings_.telemetry) AddTelemetry();

  Check(avio_open(&context_->pb, path_.c_str(), AVIO_FLAG_WRITE), "opening " + path_.string());
  createdFile_ = true;
  Check(avformat_write_header(context_.get(), nullptr), "header");

  if (cover_) WriteCover();
  const int fps = settings_.video.fps;
  const int frames = static_cast<int>(static_cast<std::int64_t>(settings_.durationMs) * fps / 1000);
  for (int n = 0; n < frames; ++n) {
    // Everything that starts before the next frame goes in with this one.
    const std::int64_t untilMs = n + 1 == frames ? settings_.durationMs : (static_cast<std::int64_t>(n) + 1) * 1000 / fps;
    if (audio_) EncodeAudioUntil(untilMs);
    if (telemetry_) WriteTelemetryUntil(untilMs);
    for (VideoOut& v : videos_) EncodeVideoFrame(v, n);
  }
  if (audio_) EncodeAudioUntil(settings_.durationMs);
  if (telemetry_) WriteTelemetryUntil(settings_.durationMs);
  Flush();
  Check(av_write_trailer(context_.get()), "trailer");
  Check(avio_closep(&context_->pb), "closing " + path_.string());

  try {
    if (IsAvi()) EditAvi();
    else EditMp4();
  } catch (const AviEditError& e) {
    throw WriteError(e.what());
  } catch (const Mp4EditError& e) {
    throw WriteError(e.what());
  } catch (const std::filesystem::filesystem_error& e) {
    throw WriteError(e.what());
  }
  if (settings_.zeroTailBytes) {
    std::error_code error;
    // A hole, not written zeros: the file system allocates nothing for it.
    std::filesystem::resize_file(path_, std::filesystem::file_size(path_) + settings_.zeroTailBytes, error);
    if (error) throw WriteError("zero tail: " + error.message());
  }
  return frames;
}

void RecordingWriter::Abandon() {
  cover_.reset();
  videos_.clear();
  audio_.reset();
  context_.reset();
  if (createdFile_) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
}

}  // namespace

bool ContainerFromExtension(const std::filesystem::path& path, Container* container) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (ext == ".AVI") *container = Container::Avi;
  else if (ext == ".MP4") *container = Container::Mp4;
  else return false;
  return true;
}

const char* AudioCodecName(AudioCodec codec) { return Info(codec).name; }

bool AudioCodecFromName(const std::string& name, AudioCodec* codec) {
  for (const AudioCodecInfo& i : kAudioCodecs)
    if (name == i.name) {
      *codec = i.codec;
      return true;
    }
  return false;
}

const char* VideoCodecName(VideoCodec codec) { return Info(codec).name; }

bool VideoCodecFromName(const std::string& name, VideoCodec* codec) {
  for (const VideoCodecInfo& i : kVideoCodecs)
    if (name == i.name) {
      *codec = i.codec;
      return true;
    }
  return false;
}

WriteResult WriteRecording(const std::filesystem::path& path, const RecordingSettings& settings) {
  WriteResult result;
  RecordingWriter writer(path, settings);
  try {
    result.videoFrames = writer.Write();
    result.ok = true;
  } catch (const WriteError& e) {
    result.error = e.what();
    writer.Abandon();
  }
  return result;
}
