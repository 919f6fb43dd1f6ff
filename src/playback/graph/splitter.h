// "Splitter": the demuxer. Reads an AVI or MP4 file through the file source, offers one output
// pin per camera (the first two video streams that are not a cover picture) and per audio
// stream in stream order, and on its own thread reads packets ahead of the decoders, seeking
// when the graph asks. Times leave it measured from the file's start (its earliest stream), so
// a recording whose streams start at 10 s plays from 0.
#pragma once

#include "avptr.h"
#include "aviscan.h"
#include "readerio.h"
#include "filter.h"
#include "graph.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class IAsyncReader;

class Splitter : public Filter, public ISeekableSource, public IPreparableSource {
 public:
  Splitter();
  ~Splitter() override;

  int32_t CheckInputType(const Pin& input, const MediaType& type) override;
  int32_t CompleteConnect(Pin& pin) override;
  void BreakConnect(Pin& pin) override;
  int32_t PrepareFrom(Filter& upstream, std::stop_token stop) override;

  void StartStreaming(const StreamingContext& context) override;
  void Abort() override;
  void Join() override;

  MediaTime Duration() const override { return duration_; }
  bool Continue(MediaTime target, int serial, SeekMode mode) override;
  void Seek(MediaTime target, int serial, SeekMode mode) override;
  std::optional<MediaTime> EndOfData() const override;

 private:
  struct Output {
    Pin* pin = nullptr;
    int streamIndex = -1;
    AVRational timeBase{1, 1};
    int64_t startTicks = 0;     // its first time, in its own ticks
    int64_t offsetTicks = 0;    // the file's start in its ticks, taken off every time
    bool decodeOrderTimes = false;
    bool video = false;
    // Video: the keyframes' times from the container's index, ascending; empty for audio and
    // when the container has no index.
    std::vector<MediaTime> keyframes;
  };
  struct SeekRequest {
    MediaTime target{0};
    int serial = 0;
  };
  int32_t OpenContainer(IAsyncReader& reader, const QByteArray& containerName, std::stop_token stop = {});
  // AVI that libavformat found no index for: index entries from the chunks themselves.
  void IndexFromChunks();
  void ChooseStreams();
  void SetTimes();
  // The video outputs' keyframes, in the times samples leave with (after SetTimes).
  void ListKeyframes();
  MediaTime StreamEnd(const Output& o) const;
  void CloseContainer();
  void ReadLoop();
  bool EnoughBuffered() const;
  SeekTarget TargetFor(const Output& output, MediaTime position, int serial, SeekMode mode) const;
  void DeliverEndOfStream(int serial, MediaTime segmentStart);

  // Set while connecting (UI thread), read-only while streaming.
  Pin& input_;
  IAsyncReader* reader_ = nullptr;
  QByteArray containerName_;  // of the open container
  std::unique_ptr<ReaderIo> ioState_;  // outlives io_
  AVIOContextUPtr io_;
  AVFormatContextUPtr format_;
  std::optional<avi::Layout> aviLayout_;
  std::vector<int64_t> walkedChunks_;  // per stream, when the AVI's chunks were counted
  std::vector<Output> outputs_;   // in stream order
  std::vector<int> pinOfStream_;  // stream index -> index in outputs_, -1 when none
  int seekOutput_ = -1;           // the output seeks are made on: the front camera's, if any
  MediaTime fileStart_{0};        // in container time
  MediaTime duration_{0};

  // Demux thread only.
  AVPacketUPtr packet_;
  int serial_ = 0;
  MediaTime segmentStart_{0};
  MediaTime lastSampleEnd_{MediaTime::min()};

  std::thread thread_;
  mutable std::mutex mutex_;  // guards the fields below (UI thread and demux thread)
  std::condition_variable wake_;
  std::optional<SeekRequest> pendingSeek_;
  bool aborted_ = false;
  // Once the demux thread read to the end for dataEndSerial_: the end of the last sample.
  std::optional<MediaTime> dataEnd_;
  int dataEndSerial_ = -1;
  int requestedSerial_ = 0;
};
