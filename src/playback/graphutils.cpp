/*
 * Helpers for assembling and dismantling a playback graph. AddFilterByClsid creates a component
 * and adds it to the graph. ConnectFilters and ConnectCamera pair free output pins with free input
 * pins through Graph::Connect. CountVideoStreams tells the caller whether to build for one camera
 * or two. RemoveAllFilters clears out whatever is left unconnected once the known filters are
 * gone.
 */
#include "graphutils.h"

#include "componentfactory.h"
#include "graph/graph.h"

#include <algorithm>

namespace {
// Three failed pairs are enough to pass the splitter's two video pins on the way to its audio pin.
constexpr int kConnectAttempts = 3;
}  // namespace

// The factory's object is moved into a shared_ptr before the add, so the graph and the caller
// share it. The add's own result code is returned, including any success code that is not Ok.
int32_t AddFilterByClsid(Graph* graph, const ComponentFactory& factory, const QUuid& classId,
                         const QString& name, std::shared_ptr<Filter>* filter) {
  if (!graph || !filter) return hr::Pointer;
  std::unique_ptr<Filter> created = factory.CreateAs<Filter>(classId);
  if (!created) return hr::ClassNotRegistered;
  std::shared_ptr<Filter> shared(std::move(created));
  const int32_t r = graph->AddFilter(shared, name);
  if (hr::Failed(r)) return r;
  *filter = std::move(shared);
  return r;
}

// Outputs are scanned in pin order and, for each one, every free input is tried. Pins that are
// already connected are skipped without counting as failures.
int32_t ConnectFilters(Graph* graph, Filter* upstream, Filter* downstream) {
  if (!graph || !upstream || !downstream) return hr::Pointer;
  int failures = 0;
  for (Pin* out : upstream->Pins()) {
    if (out->Direction() != PinDirection::Output || out->ConnectedTo()) continue;
    for (Pin* in : downstream->Pins()) {
      if (in->Direction() != PinDirection::Input || in->ConnectedTo()) continue;
      // The limit is checked before each attempt, so at most three Connect calls fail; the fourth
      // candidate pair returns Fail untried.
      if (failures >= kConnectAttempts) return hr::Fail;
      if (graph->Connect(out, in) == hr::Ok) return hr::Ok;
      ++failures;
    }
  }
  return hr::Fail;
}

// Only output pins offering a video media type are numbered. With one video pin and camera 1, the
// loop runs out and returns NotFound.
int32_t ConnectCamera(Graph* graph, Filter* splitter, int camera, Filter* downstream) {
  if (!graph || !splitter || !downstream) return hr::Pointer;
  int n = 0;
  for (Pin* out : splitter->Pins()) {
    if (out->Direction() != PinDirection::Output) continue;
    const bool video = std::any_of(out->MediaTypes().begin(), out->MediaTypes().end(),
                                   [](const MediaType& t) { return t.major == mediatype::kVideo; });
    // The short-circuit leaves n unchanged on non-video pins, so n counts only video pins.
    if (!video || n++ != camera) continue;
    if (out->ConnectedTo()) return hr::AlreadyConnected;
    int32_t result = hr::NotFound;
    for (Pin* in : downstream->Pins()) {
      if (in->Direction() != PinDirection::Input || in->ConnectedTo()) continue;
      result = graph->Connect(out, in);
      if (result == hr::Ok) return hr::Ok;
    }
    // The last connection's failure is returned, or NotFound when the pin had no free input to
    // try; any non-failing code other than Ok becomes Fail.
    return hr::Failed(result) ? result : hr::Fail;
  }
  return hr::NotFound;
}

// Counts each video type on each output pin, so a pin offering two video types counts twice.
int CountVideoStreams(Filter* splitter) {
  if (!splitter) return 0;
  int count = 0;
  for (Pin* p : splitter->Pins()) {
    if (p->Direction() != PinDirection::Output) continue;
    for (const MediaType& t : p->MediaTypes())
      if (t.major == mediatype::kVideo) ++count;
  }
  return count;
}

// Filters with any connected pin are left in place.
void RemoveAllFilters(Graph* graph) {
  if (!graph) return;
  for (Filter* f : graph->EnumFilters()) {
    bool connected = false;
    for (Pin* p : f->Pins()) connected = connected || p->ConnectedTo();
    if (connected) continue;
    // The first failed removal ends the sweep, leaving later filters in the graph.
    if (hr::Failed(graph->RemoveFilter(f))) return;
  }
}
