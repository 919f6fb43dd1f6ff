// A gate the video decoders' frames pass on their way out of the codec, so a test decides when
// pictures may come instead of racing the decode threads: InstallFrameGate puts decoders that
// stop at the gate into a component factory in place of the plain video decoder.
#pragma once

#include "graph/videodecoder.h"

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class ComponentFactory;

class FrameGate {
 public:
  struct Frame {
    QString decoder;  // "FFDShow Decoder1" (front) or "FFDShow Decoder2" (rear)
    int serial;
    MediaTime start;
  };

  // From now on frames starting after `after` wait at the gate; only those of the decoder named
  // `decoder`, when one is given.
  void Hold(MediaTime after = MediaTime::min(), const QString& decoder = QString());
  void Release();
  // The first frame starting after `after` that each decoder takes runs `action` on its decode
  // thread, before it is held or passed on.
  void RunOnDecodeThread(MediaTime after, std::function<void(VideoDecoder&)> action);
  bool ActionRan(const QString& decoder) const;
  // Every frame that reached the gate, in order, held or not.
  std::vector<Frame> Frames() const;
  bool Reached(const std::function<bool(const Frame&)>& match) const;

 private:
  friend class GatedVideoDecoder;
  // Decode thread: records the frame and waits while it is held; false when the decoder was
  // aborted meanwhile.
  bool Pass(VideoDecoder& decoder, const StreamDecoder::Frame& frame);
  void SetAborted(const VideoDecoder* decoder, bool aborted);

  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable changed_;
  bool held_ = false;
  MediaTime after_{MediaTime::min()};
  QString decoder_;
  std::set<const VideoDecoder*> aborted_;
  MediaTime actionAfter_{MediaTime::max()};
  std::function<void(VideoDecoder&)> action_;
  std::set<QString> actionStarted_, actionDone_;
  std::vector<Frame> frames_;
};

// Registers the gated decoder for the video decoder's class id; every graph built from the
// factory afterwards decodes through the returned gate.
std::shared_ptr<FrameGate> InstallFrameGate(ComponentFactory& factory);
