// "FFDShow Decoder": the video decoder filter on libavcodec, one decode thread per instance,
// with the parameter interface for picture brightness and the rear image's flips. A parameter
// change applies to the next frame that leaves the decoder: each frame carries the adjustment in
// force when it left, and the converter applies it to the displayed picture. Quality messages
// from downstream make it skip frames while its pictures come late.
#pragma once

#include "decoderfilter.h"
#include "interfaces.h"

#include <functional>
#include <mutex>

class VideoDecoder : public DecoderFilter, public IDecoderParameters, public IQualityControl {
 public:
  VideoDecoder();
  ~VideoDecoder() override;

  int32_t CheckInputType(const Pin& input, const MediaType& type) override;
  int32_t CompleteConnect(Pin& pin) override;
  void StartStreaming(const StreamingContext& context) override;

  int32_t PutParam(int paramId, int value) override;
  int GetParam(int paramId) const override;

  // Decode thread: the converter downstream passes on how late its pictures come.
  void Notify(MediaTime lateness, MediaTime clockPosition) override;
  StreamDecoder::Statistics DecodeStats() const { return decoder_.Stats(); }

  // Told (on the UI thread, from PutParam) when a parameter changed what the pictures look like,
  // so a paused graph can have its current picture decoded again.
  void SetPictureChangedHandler(std::function<void()> handler) { pictureChanged_ = std::move(handler); }

 protected:
  // Passes over the frames before a seek's target (a preview seek shows the first of them), then
  // delivers every frame. Tests hold frames here.
  void OnFrame(StreamDecoder::Frame&& f) override;
  void OnEnd(int serial, MediaTime segmentStart) override;

 private:
  PictureAdjust CurrentPicture() const;
  void Emit(StreamDecoder::Frame&& f);

  int threads_ = 1;  // set when streaming starts
  std::function<void()> pictureChanged_;  // UI thread

  // Decode thread only.
  StreamDecoder::Frame last_;  // the last frame decoded, to show at the end when a seek passed them all
  int reachedSerial_ = -1;     // the latest seek whose target picture has been delivered
  int previewedSerial_ = -1;   // the latest seek that has had its preview picture

  mutable std::mutex paramMutex_;  // guards params_ (UI thread writes, decode thread reads)
  struct {
    bool pictureProperties = false;
    int brightness = 0;
    bool transform = false;
    bool flipVertical = false;
    bool mirrorHorizontal = false;
  } params_;
};
