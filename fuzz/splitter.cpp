// Fuzz target: a recording from memory through the splitter and its decoders, as a play graph
// runs it: the container's headers and chunks (an index rebuilt from them, a zero tail, a frame
// period repaired), a few seconds of demuxing and decoding, a seek, and the teardown.
#include "componentfactory.h"
#include "components.h"
#include "graph/filesource.h"
#include "graph/graph.h"
#include "graph/splitter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {

// Every case must end well inside libFuzzer's timeout, also when a stream never ends.
constexpr auto kDecodeBudget = std::chrono::milliseconds(1500);

// The file source's part over a byte buffer: tells the container by its first bytes, then
// serves reads.
class MemorySource : public Filter, public IAsyncReader {
 public:
  MemorySource(const uint8_t* data, size_t size)
      : bytes_(data, data + size), output_(AddPin(QStringLiteral("Output"), PinDirection::Output)) {}

  bool Probe() {
    std::vector<uint8_t> head(std::min<size_t>(bytes_.size(), 64 * 1024) + AVPROBE_PADDING_SIZE, 0);
    std::copy_n(bytes_.begin(), head.size() - AVPROBE_PADDING_SIZE, head.begin());
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = head.data();
    probe.buf_size = static_cast<int>(head.size() - AVPROBE_PADDING_SIZE);
    int score = 0;
    const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
    if (!format) return false;
    MediaType type;
    type.major = mediatype::kStream;
    type.subtype = format->name;
    output_.SetMediaTypes({type});
    return true;
  }

  int64_t SyncRead(int64_t position, uint8_t* buffer, int64_t size) override {
    if (position < 0 || size < 0) return -1;
    if (position >= static_cast<int64_t>(bytes_.size())) return 0;
    const int64_t n = std::min<int64_t>(size, static_cast<int64_t>(bytes_.size()) - position);
    std::memcpy(buffer, bytes_.data() + position, static_cast<size_t>(n));
    return n;
  }
  int64_t Length() const override { return static_cast<int64_t>(bytes_.size()); }
  QString Path() const override { return QStringLiteral("memory"); }

 private:
  std::vector<uint8_t> bytes_;
  Pin& output_;
};

// Takes decoded pictures and sound and notes the end of each stream.
class Sink : public Filter {
 public:
  Sink() : input_(AddPin(QStringLiteral("In"), PinDirection::Input)) {}
  int32_t CheckInputType(const Pin&, const MediaType& type) override {
    return type.subtype == mediatype::kRawVideo || type.subtype == mediatype::kPcm ? hr::Ok : hr::TypeNotAccepted;
  }
  void Receive(Pin&, MediaSample&& sample) override {
    std::lock_guard lock(mutex_);
    if (sample.endOfStream && sample.serial == serial_) ended_ = true;
    // A picture's time is a time: no garbage the clock could choke on.
    if (sample.frame && sample.duration < MediaTime(0)) __builtin_trap();
    changed_.notify_all();
  }
  void Flush(Pin&, int serial, MediaTime) override {
    std::lock_guard lock(mutex_);
    serial_ = serial;
    ended_ = false;
  }
  bool WaitForEnd(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return changed_.wait_until(lock, deadline, [this] { return ended_; });
  }

 private:
  Pin& input_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int serial_ = 0;
  bool ended_ = false;
};

struct Quiet {
  Quiet() { av_log_set_level(AV_LOG_QUIET); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Quiet quiet;
  static ComponentFactory factory;
  static const bool registered = (RegisterPlaybackComponents(factory), true);
  (void)registered;

  auto source = std::make_shared<MemorySource>(data, size);
  if (!source->Probe()) return 0;
  Graph graph(factory);
  auto splitter = std::shared_ptr<Filter>(factory.CreateAs<Filter>(clsid::AviSplitter));
  graph.AddFilter(source, QStringLiteral("File Source"));
  graph.AddFilter(splitter, QStringLiteral("Splitter"));
  if (graph.ConnectDirect(source->Pins()[0], splitter->Pins()[0]) != hr::Ok) return 0;

  std::vector<std::shared_ptr<Sink>> sinks;
  for (Pin* out : splitter->Pins()) {
    if (out->Direction() != PinDirection::Output || out->MediaTypes().empty()) continue;
    Pin* from = out;
    if (out->MediaTypes().front().major == mediatype::kVideo) {
      auto decoder = std::shared_ptr<Filter>(factory.CreateAs<Filter>(clsid::VideoDecoder));
      graph.AddFilter(decoder, QStringLiteral("FFDShow Decoder"));
      if (graph.Connect(out, decoder->Pins()[0]) != hr::Ok) continue;
      from = decoder->Pins()[1];
    }
    auto sink = std::make_shared<Sink>();
    graph.AddFilter(sink, QStringLiteral("Sink"));
    if (graph.Connect(from, sink->Pins()[0]) == hr::Ok) sinks.push_back(sink);
  }
  // Streaming without the clock: every stream as fast as it decodes, to its end or the budget.
  graph.Pause();
  auto deadline = std::chrono::steady_clock::now() + kDecodeBudget;
  for (const auto& sink : sinks) sink->WaitForEnd(deadline);
  MediaTime duration{0};
  graph.GetDuration(&duration);
  if (duration < MediaTime(0)) __builtin_trap();
  graph.SetPositions(duration / 2);
  deadline = std::chrono::steady_clock::now() + kDecodeBudget;
  for (const auto& sink : sinks) sink->WaitForEnd(deadline);
  return 0;
}
