// The filter graph manager: holds the filters by name, connects their pins (with intelligent
// connect, which inserts an audio decoder where a compressed audio pin meets a renderer), and
// runs, pauses, stops, seeks and times the whole graph in media time.
#pragma once

#include "clock.h"
#include "filter.h"
#include "interfaces.h"

#include <QObject>
#include <QTimer>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

class ComponentFactory;

// Where a seek sends one stream, as the source hands it to the filter its output feeds.
struct SeekTarget {
  int serial = 0;         // samples of older serials are stale from now on
  MediaTime position{0};  // the first picture or sound to present is the one holding it
  // The stream's keyframe at or before the position; none for streams without keyframes to go
  // by (audio) or without an index.
  std::optional<MediaTime> keyframe;
  SeekMode mode = SeekMode::Exact;
};

// A filter that produces the graph's samples from a file and can seek (the splitter). UI thread.
class ISeekableSource {
 public:
  virtual ~ISeekableSource() = default;
  virtual MediaTime Duration() const = 0;
  // Sends every stream to `target` without reading anything again, when every decoder downstream
  // can reach it by decoding on from where it is (and no keyframe nearer the target lies ahead of
  // it); samples before `serial` become stale. False when one cannot: the caller then restarts
  // with Seek and a newer serial, which overrides whatever this call began.
  virtual bool Continue(MediaTime target, int serial, SeekMode mode) = 0;
  // Makes every downstream sample before `serial` stale and reads again from the keyframe at or
  // before `target`; the decoders pass over what precedes the target.
  virtual void Seek(MediaTime target, int serial, SeekMode mode) = 0;
  // Once everything since the last seek has been read and delivered: the end of the last sample
  // (a recording's streams can end before its header says). None while reading goes on.
  virtual std::optional<MediaTime> EndOfData() const { return std::nullopt; }
};

// A source that can read its container before it joins a graph, on any thread (one at a time):
// what opening a file costs in reads then happens away from the window. Connected afterwards to
// the same upstream filter, it reads nothing again.
class IPreparableSource {
 public:
  virtual ~IPreparableSource() = default;
  // Opens what `upstream` (a file source holding a loaded file) offers; S_OK, or the failure the
  // connection would have met. Reading ends early, with a failure, once `stop` is requested.
  virtual int32_t PrepareFrom(Filter& upstream, std::stop_token stop) = 0;
};

// The input of a filter that decodes what a seekable source delivers (the decoders). UI thread.
class ISeekableInput {
 public:
  virtual ~ISeekableInput() = default;
  // Drops everything queued and waits for the stream again from the keyframe before the target.
  virtual void RestartSeek(Pin& input, const SeekTarget& target) = 0;
  // Takes the target on without dropping what is queued, when nothing decoded so far ends past
  // the target and decoding is at or past the stream's keyframe before it. False changes nothing
  // downstream of this filter but may leave it waiting for the restart that must follow.
  virtual bool ContinueSeek(Pin& input, const SeekTarget& target) = 0;
  // Frames decoded so far, for telling a decoder that works its way to a target from one that
  // has stopped (any thread).
  virtual int64_t FramesDecoded() const = 0;
};

// A filter at the end of a chain; the graph waits for it when cueing.
class IRenderer {
 public:
  virtual ~IRenderer() = default;
  // Blocks until the renderer holds a sample of the current serial (or the end of its stream),
  // at most until `deadline`, and shows it. True when it did.
  virtual bool WaitUntilCued(std::chrono::steady_clock::time_point deadline) = 0;
  // Whether it shows a picture of the current serial, or reached the end of its stream without
  // one, already (UI thread; never waits).
  virtual bool Cued() const = 0;
};

class Graph : public Component, public IMediaControl, public IMediaSeeking {
 public:
  explicit Graph(ComponentFactory& factory);
  ~Graph() override;

  // IFilterGraph-like. A name already in use gets " 0001", " 0002"... appended.
  int32_t AddFilter(std::shared_ptr<Filter> filter, const QString& name);
  int32_t RemoveFilter(Filter* filter);
  std::vector<Filter*> EnumFilters() const;
  Filter* FindFilterByName(const QString& name) const;
  // Breaks the link of `pin` and its peer; S_FALSE when it was not connected.
  int32_t Disconnect(Pin* pin);
  // Direct connection of an output pin to an input pin, trying the output's types in order.
  int32_t ConnectDirect(Pin* output, Pin* input);
  // IGraphBuilder::Connect: direct, else through an intermediate filter from the factory.
  int32_t Connect(Pin* output, Pin* input);

  struct Connection {
    QString fromFilter, fromPin, toFilter, toPin;
    friend bool operator==(const Connection&, const Connection&) = default;
  };
  // Every link, in filter order then pin order, for tests and diagnostics.
  std::vector<Connection> Connections() const;

  // IMediaControl.
  int32_t Run() override;
  int32_t Pause() override;
  int32_t Stop() override;
  int32_t StopWhenReady() override;
  // How long StopWhenReady waits for the first pictures; 250 ms unless set. With less, the
  // pictures show when they come, and Cued() tells when they have.
  void SetCueTimeout(std::chrono::milliseconds timeout) { cueTimeout_ = timeout; }
  // Every connected renderer shows its first picture since the last cue or seek (or has ended).
  bool Cued() const;
  GraphState State() const override { return state_; }

  // IMediaSeeking. While running, a seek holds the clock at the target until every video
  // renderer shows its first picture there (or its stream ends, or decoding stops getting
  // anywhere), so playback goes on from it instead of dropping what decoding took.
  using IMediaSeeking::SetPositions;
  int32_t SetPositions(MediaTime current, SeekMode mode) override;
  int32_t GetCurrentPosition(MediaTime* position) const override;
  int32_t GetDuration(MediaTime* duration) const override;
  int32_t SetRate(double rate) override;
  int32_t GetRate(double* rate) const override;

  // The pictures must be decoded anew (a decoder parameter changed what they look like): the next
  // seek is carried out even where the pictures it asks for seem to be on their way already.
  void InvalidatePictures() { previewTarget_.reset(); }

  // For throughput measurements: renderers take every frame as it comes. Before streaming only.
  void SetUnthrottled(bool unthrottled) { unthrottled_ = unthrottled; }
  const PlaybackClock& Clock() const { return clock_; }
  PlaybackClock& Clock() { return clock_; }
  bool IsStreaming() const { return streaming_; }

 private:
  struct Entry {
    std::shared_ptr<Filter> filter;
  };
  void StartStreaming();
  void StopStreaming();
  std::vector<IRenderer*> ConnectedRenderers() const;
  void NotifyClockChanged();
  void OnRendererCued();
  void HoldForCues();
  void WatchHeldSeek();
  void ResumeAfterSeek();
  int64_t FramesDecoded() const;
  ISeekableSource* Source() const;
  int32_t ConnectThrough(Pin* output, Pin* input, const QUuid& classId);

  // UI thread only.
  ComponentFactory& factory_;
  std::vector<Entry> filters_;
  PlaybackClock clock_;
  GraphState state_ = GraphState::Stopped;
  bool streaming_ = false;
  bool unthrottled_ = false;
  std::chrono::milliseconds cueTimeout_;
  int serial_ = 0;
  // Video renderers a seek while running still waits for before the clock goes on.
  int pendingCues_ = 0;
  // Looks at a held seek now and then; when the decoders made no progress since the last look,
  // the clock goes on without the pictures, so a stream that cannot be decoded there does not
  // stop the others.
  std::unique_ptr<QTimer> stallWatch_;
  int64_t decodedAtLastLook_ = 0;
  // The target of the latest seek when it was a preview: with the clock standing, decoding goes
  // on to that very frame, so an exact seek to it (the end of a drag) has nothing left to do.
  std::optional<MediaTime> previewTarget_;
};
