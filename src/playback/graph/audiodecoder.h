// The audio decoder component, which intelligent connect inserts between the splitter's audio pin
// and the audio renderer. It takes every codec libavcodec decodes (AAC, PCM in its many forms,
// mu-law and A-law, ADPCM, MP3...), as the recorders write all of them, and hands on decoded
// frames in the codec's own sample format; the renderer converts them for its device. Decodes on
// its own thread.
#pragma once

#include "decoderfilter.h"

class AudioDecoder : public DecoderFilter {
 public:
  AudioDecoder();
  ~AudioDecoder() override;

  int32_t CheckInputType(const Pin& input, const MediaType& type) override;
  int32_t CompleteConnect(Pin& pin) override;
  void StartStreaming(const StreamingContext& context) override;

 private:
  void OnFrame(StreamDecoder::Frame&& f) override;

  // Decode thread only: where the next frame starts when its packet carried no time (some AVI
  // writers stamp only the first chunk of a stream).
  int serial_ = -1;
  MediaTime nextStart_{0};
};
