#include "graph.h"

#include "componentfactory.h"

#include <QTimer>
#include <algorithm>

namespace {
// How long cueing may hold the UI thread for the first pictures: decoding a keyframe takes a few
// tens of milliseconds. A stream slower than this (a busy machine, a damaged start) does not keep
// the window waiting: its first picture shows when it comes.
constexpr auto kCueTimeout = std::chrono::milliseconds(250);
// How often a seek that holds the running clock looks whether the decoders still get anywhere. A
// seek in a long group of pictures decodes for a second or more, which is progress; a decoder
// that has taken no frame for this long is stuck, and the clock goes on without it.
constexpr int kSeekStallCheckMs = 500;

// Filters intelligent connect may insert, by the major type of the output pin they take. The
// audio decoder keeps the AAC decoder's class id and name, by which the start-up check and the
// graph have always known it, and decodes whatever audio codec libavcodec knows.
struct Intermediate {
  QByteArray major;
  QUuid classId;
  const char* name;
};
const Intermediate kIntermediates[] = {
    {mediatype::kAudio, clsid::AacDecoder, "AAC Audio Decoder"},
};
}  // namespace

Graph::Graph(ComponentFactory& factory)
    : factory_(factory), cueTimeout_(kCueTimeout), stallWatch_(std::make_unique<QTimer>()) {
  stallWatch_->setInterval(kSeekStallCheckMs);
  QObject::connect(stallWatch_.get(), &QTimer::timeout, [this] { WatchHeldSeek(); });
}

Graph::~Graph() {
  StopStreaming();
  // Links point into other filters' pins; cut them before any filter goes.
  for (const Entry& e : filters_)
    for (Pin* p : e.filter->Pins()) Disconnect(p);
}

int32_t Graph::AddFilter(std::shared_ptr<Filter> filter, const QString& name) {
  if (!filter) return hr::Pointer;
  if (std::any_of(filters_.begin(), filters_.end(),
                  [&](const Entry& e) { return e.filter == filter; }))
    return hr::InvalidArg;
  QString unique = name;
  for (int n = 1; FindFilterByName(unique); ++n)
    unique = name + QStringLiteral(" %1").arg(n, 4, 10, QLatin1Char('0'));
  filter->name_ = unique;
  filters_.push_back({std::move(filter)});
  return unique == name ? hr::Ok : hr::False;
}

int32_t Graph::RemoveFilter(Filter* filter) {
  const auto it = std::find_if(filters_.begin(), filters_.end(),
                               [&](const Entry& e) { return e.filter.get() == filter; });
  if (it == filters_.end()) return hr::NotFound;
  // A filter cannot leave while samples may still flow through it.
  StopStreaming();
  // Outputs first: a splitter closes its file when its input goes, and must not strand a peer.
  const std::vector<Pin*> pins = filter->Pins();
  for (auto p = pins.rbegin(); p != pins.rend(); ++p) Disconnect(*p);
  filter->name_.clear();
  filters_.erase(it);
  return hr::Ok;
}

std::vector<Filter*> Graph::EnumFilters() const {
  std::vector<Filter*> out;
  for (const Entry& e : filters_) out.push_back(e.filter.get());
  return out;
}

Filter* Graph::FindFilterByName(const QString& name) const {
  for (const Entry& e : filters_)
    if (e.filter->Name() == name) return e.filter.get();
  return nullptr;
}

int32_t Graph::Disconnect(Pin* pin) {
  if (!pin) return hr::Pointer;
  Pin* peer = pin->peer_;
  if (!peer) return hr::False;
  if (streaming_) StopStreaming();
  Pin* out = pin->Direction() == PinDirection::Output ? pin : peer;
  Pin* in = out == pin ? peer : pin;
  in->Owner().BreakConnect(*in);
  out->Owner().BreakConnect(*out);
  pin->peer_ = nullptr;
  peer->peer_ = nullptr;
  pin->connectionType_ = {};
  peer->connectionType_ = {};
  return hr::Ok;
}

int32_t Graph::ConnectDirect(Pin* output, Pin* input) {
  if (!output || !input) return hr::Pointer;
  if (output->Direction() != PinDirection::Output || input->Direction() != PinDirection::Input)
    return hr::InvalidArg;
  if (output->peer_ || input->peer_) return hr::AlreadyConnected;
  if (streaming_) return hr::WrongState;
  for (const MediaType& type : output->MediaTypes()) {
    if (hr::Failed(input->Owner().CheckInputType(*input, type))) continue;
    output->peer_ = input;
    input->peer_ = output;
    output->connectionType_ = type;
    input->connectionType_ = type;
    // The upstream end completes first: a splitter or decoder may only now know what it offers.
    int32_t r = output->Owner().CompleteConnect(*output);
    if (hr::Succeeded(r)) r = input->Owner().CompleteConnect(*input);
    if (hr::Succeeded(r)) return hr::Ok;
    Disconnect(output);
    return r;
  }
  return hr::TypeNotAccepted;
}

int32_t Graph::Connect(Pin* output, Pin* input) {
  const int32_t direct = ConnectDirect(output, input);
  if (direct == hr::Ok || direct == hr::Pointer || direct == hr::AlreadyConnected ||
      direct == hr::WrongState || direct == hr::InvalidArg)
    return direct;
  for (const Intermediate& step : kIntermediates) {
    const bool offers = std::any_of(output->MediaTypes().begin(), output->MediaTypes().end(),
                                    [&](const MediaType& t) { return t.major == step.major; });
    if (!offers) continue;
    if (ConnectThrough(output, input, step.classId) == hr::Ok) return hr::Ok;
  }
  return hr::CannotConnect;
}

int32_t Graph::ConnectThrough(Pin* output, Pin* input, const QUuid& classId) {
  std::unique_ptr<Filter> created = factory_.CreateAs<Filter>(classId);
  if (!created) return hr::ClassNotRegistered;
  std::shared_ptr<Filter> middle(std::move(created));
  QString name;
  for (const Intermediate& step : kIntermediates)
    if (step.classId == classId) name = QString::fromLatin1(step.name);
  AddFilter(middle, name);
  for (Pin* midIn : middle->Pins()) {
    if (midIn->Direction() != PinDirection::Input || midIn->ConnectedTo()) continue;
    if (ConnectDirect(output, midIn) != hr::Ok) continue;
    for (Pin* midOut : middle->Pins()) {
      if (midOut->Direction() != PinDirection::Output || midOut->ConnectedTo()) continue;
      if (ConnectDirect(midOut, input) == hr::Ok) return hr::Ok;
    }
    break;
  }
  RemoveFilter(middle.get());
  return hr::CannotConnect;
}

std::vector<Graph::Connection> Graph::Connections() const {
  std::vector<Connection> out;
  for (const Entry& e : filters_)
    for (Pin* p : e.filter->Pins())
      if (p->Direction() == PinDirection::Output && p->ConnectedTo())
        out.push_back({e.filter->Name(), p->Name(), p->ConnectedTo()->Owner().Name(),
                       p->ConnectedTo()->Name()});
  return out;
}

void Graph::StartStreaming() {
  if (streaming_) return;
  StreamingContext context;
  context.clock = &clock_;
  context.unthrottled = unthrottled_;
  context.cued = [this] { OnRendererCued(); };
  for (const Entry& e : filters_)
    for (Pin* p : e.filter->Pins())
      if (p->Direction() == PinDirection::Input && p->ConnectedTo() &&
          p->ConnectionType().major == mediatype::kVideo && p->ConnectionType().codec)
        ++context.videoDecoders;
  streaming_ = true;
  // Downstream first, so nothing is delivered to a filter that is not ready for it; the source is
  // added first and therefore started last.
  for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) it->filter->StartStreaming(context);
}

void Graph::StopStreaming() {
  if (!streaming_) return;
  clock_.Stop();
  // Abort all before joining any: a thread may be waiting on its neighbour's queue.
  for (const Entry& e : filters_) e.filter->Abort();
  for (const Entry& e : filters_) e.filter->Join();
  streaming_ = false;
  state_ = GraphState::Stopped;
}

void Graph::NotifyClockChanged() {
  for (const Entry& e : filters_) e.filter->ClockChanged();
}

ISeekableSource* Graph::Source() const {
  for (const Entry& e : filters_)
    if (auto* s = Query<ISeekableSource>(e.filter.get())) return s;
  return nullptr;
}

int64_t Graph::FramesDecoded() const {
  int64_t frames = 0;
  for (const Entry& e : filters_)
    if (auto* input = Query<ISeekableInput>(e.filter.get())) frames += input->FramesDecoded();
  return frames;
}

void Graph::OnRendererCued() {
  if (pendingCues_ > 0 && --pendingCues_ == 0) ResumeAfterSeek();
}

void Graph::HoldForCues() {
  clock_.Stop();
  pendingCues_ = 0;
  for (const Entry& e : filters_) {
    if (!Query<IRenderer>(e.filter.get())) continue;
    for (Pin* p : e.filter->Pins())
      if (p->Direction() == PinDirection::Input && p->ConnectedTo() &&
          p->ConnectionType().major == mediatype::kVideo)
        ++pendingCues_;
  }
  if (pendingCues_ == 0) return;
  decodedAtLastLook_ = FramesDecoded();
  stallWatch_->start();
}

void Graph::WatchHeldSeek() {
  if (pendingCues_ > 0) {
    const int64_t decoded = FramesDecoded();
    if (decoded != decodedAtLastLook_) {
      decodedAtLastLook_ = decoded;
      return;
    }
  }
  ResumeAfterSeek();
}

void Graph::ResumeAfterSeek() {
  pendingCues_ = 0;
  stallWatch_->stop();
  if (state_ != GraphState::Running || clock_.IsRunning()) return;
  clock_.Start();
  NotifyClockChanged();
}

int32_t Graph::Run() {
  pendingCues_ = 0;
  previewTarget_.reset();
  StartStreaming();
  clock_.Start();
  state_ = GraphState::Running;
  NotifyClockChanged();
  return hr::Ok;
}

int32_t Graph::Pause() {
  pendingCues_ = 0;
  StartStreaming();
  clock_.Stop();
  state_ = GraphState::Paused;
  NotifyClockChanged();
  return hr::Ok;
}

int32_t Graph::Stop() {
  pendingCues_ = 0;
  clock_.Stop();
  state_ = GraphState::Stopped;
  NotifyClockChanged();
  return hr::Ok;
}

std::vector<IRenderer*> Graph::ConnectedRenderers() const {
  std::vector<IRenderer*> out;
  for (const Entry& e : filters_) {
    auto* renderer = Query<IRenderer>(e.filter.get());
    if (!renderer) continue;
    const std::vector<Pin*> pins = e.filter->Pins();
    if (std::any_of(pins.begin(), pins.end(), [](Pin* p) { return p->ConnectedTo() != nullptr; }))
      out.push_back(renderer);
  }
  return out;
}

bool Graph::Cued() const {
  const std::vector<IRenderer*> renderers = ConnectedRenderers();
  return std::all_of(renderers.begin(), renderers.end(), [](IRenderer* r) { return r->Cued(); });
}

int32_t Graph::StopWhenReady() {
  Pause();
  const auto deadline = std::chrono::steady_clock::now() + cueTimeout_;
  bool all = true;
  for (IRenderer* renderer : ConnectedRenderers())
    if (!renderer->WaitUntilCued(deadline)) all = false;
  state_ = GraphState::Stopped;
  return all ? hr::Ok : hr::False;
}

int32_t Graph::SetPositions(MediaTime current, SeekMode mode) {
  ISeekableSource* source = Source();
  if (!source) return hr::NotFound;
  const MediaTime duration = source->Duration();
  current = std::clamp(current, MediaTime(0), std::max(duration, MediaTime(0)));
  const bool sameAsPreview = mode == SeekMode::Exact && previewTarget_ == current &&
                             state_ != GraphState::Running && clock_.Position() == current;
  previewTarget_.reset();
  if (sameAsPreview) return hr::Ok;
  if (mode == SeekMode::Preview) previewTarget_ = current;
  if (state_ == GraphState::Running && streaming_ && !unthrottled_) HoldForCues();
  clock_.SetPosition(current);
  // Decoding on from where the decoders are is the cheap way for a step forward within a group
  // of pictures; anything else reads again from the keyframe. A refused continuation may have
  // been taken on by some decoders already: the restart's newer serial makes that stale.
  if (!source->Continue(current, ++serial_, mode)) source->Seek(current, ++serial_, mode);
  // Presents at once what is there already: the pictures may be decoded before this returns.
  NotifyClockChanged();
  if (state_ == GraphState::Running && pendingCues_ == 0) ResumeAfterSeek();
  return hr::Ok;
}

int32_t Graph::GetCurrentPosition(MediaTime* position) const {
  if (!position) return hr::Pointer;
  ISeekableSource* source = Source();
  if (!source) return hr::NotFound;
  *position = std::clamp(clock_.Position(), MediaTime(0), std::max(source->Duration(), MediaTime(0)));
  return hr::Ok;
}

int32_t Graph::GetDuration(MediaTime* duration) const {
  if (!duration) return hr::Pointer;
  ISeekableSource* source = Source();
  if (!source) return hr::NotFound;
  *duration = source->Duration();
  return hr::Ok;
}

int32_t Graph::SetRate(double rate) {
  if (!(rate > 0)) return hr::InvalidArg;
  clock_.SetRate(rate);
  NotifyClockChanged();
  return hr::Ok;
}

int32_t Graph::GetRate(double* rate) const {
  if (!rate) return hr::Pointer;
  *rate = clock_.Rate();
  return hr::Ok;
}
