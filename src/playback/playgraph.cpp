/*
 * Builds and drives the playback graph for one recording. Build takes the prepared file source and
 * splitter and connects them. It then counts the video streams and builds one or two chains of
 * decoder, colour converter and windowless renderer, plus an audio renderer, leaving the graph
 * cued and Stopped. Transport, seeking, rate and picture calls go through the graph's control and
 * seeking interfaces and through the state_ field. Picture parameter changes made while paused are
 * shown by re-seeking to the current position. Windows of cameras that cannot be decoded get a
 * still picture instead. Teardown removes the filters downstream first and resets every member.
 */
#include "playgraph.h"

#include "audiooutput.h"
#include "componentfactory.h"
#include "graph/audiorenderer.h"
#include "graph/videorenderer.h"
#include "graph/videodecoder.h"
#include "graph/telemetryreader.h"
#include "graphutils.h"
#include "preparedrecording.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace {
// Play clamps any rate other than exactly 1 into this range.
constexpr float kMinRate = 0.5f;
constexpr float kMaxRate = 2.0f;
constexpr int kBrightnessParam = 1012;

// Paints a still picture over a video window whose camera cannot be decoded: its renderer gets
// no pictures, and the window would show whatever was there before.
class NoVideoPainter : public QObject {
 public:
  // The window must not be null; update() makes the still show at once rather than at the next
  // natural repaint.
  NoVideoPainter(QWidget* window, QImage picture) : window_(window), picture_(std::move(picture)) {
    window_->installEventFilter(this);
    window_->update();
  }
  // The window may already be gone, which the QPointer reports as null. Otherwise the filter is
  // removed and a repaint is asked for, so the window's own painting shows again.
  ~NoVideoPainter() override {
    if (!window_) return;
    window_->removeEventFilter(this);
    window_->update();
  }

 protected:
  // Returning true keeps the window from painting over the still, which is stretched to the whole
  // window.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::Paint) return false;
    QPainter painter(window_);
    painter.drawImage(window_->rect(), picture_);
    return true;
  }

 private:
  QPointer<QWidget> window_;
  const QImage picture_;
};
}  // namespace

// refreshContext_ is the context of the queued refresh, so Qt drops a pending refresh once this
// object and its context are destroyed.
CPlayGraph::CPlayGraph(ComponentFactory& factory, AudioOutput* audio, int mode, QWidget* frontWindow,
                       QWidget* rearWindow)
    : factory_(factory),
      audio_(audio),
      mode_(mode),
      frontWindow_(frontWindow),
      rearWindow_(rearWindow),
      refreshContext_(std::make_unique<QObject>()) {}

CPlayGraph::~CPlayGraph() { Teardown(); }

int32_t CPlayGraph::Build(const QString& path) { return Build(PrepareRecording(factory_, path)); }

int32_t CPlayGraph::Build(std::shared_ptr<PreparedRecording> prepared) {
  // Any previous graph is torn down first, so each Build starts from empty members.
  if (graph_) Teardown();
  if (fileSource_) fileSource_.reset();
  if (!prepared) return hr::Pointer;
  filePath_ = prepared->path;

  // The graph is created and configured before the preparation's result is looked at, so a failed
  // preparation returns with graph_ already set.
  graph_ = factory_.CreateAs<Graph>(clsid::FilterGraph);
  if (!graph_) return hr::ClassNotRegistered;
  graph_->SetUnthrottled(unthrottled_);
  if (cueWait_) graph_->SetCueTimeout(*cueWait_);
  if (hr::Failed(prepared->result)) return prepared->result;
  int32_t r = graph_->AddFilter(prepared->fileSource, QStringLiteral("File Source"));
  if (hr::Failed(r)) return r;
  fileSource_ = prepared->fileSource;
  r = graph_->AddFilter(prepared->splitter, QStringLiteral("Splitter"));
  if (hr::Failed(r)) return r;
  splitter_ = prepared->splitter;
  // The graph holds them now; a prepared recording is built once.
  prepared->fileSource.reset();
  prepared->splitter.reset();
  const int32_t connected = ConnectFilters(graph_.get(), fileSource_.get(), splitter_.get());
  if (hr::Failed(connected)) return connected;
  // Stream counts other than one or two return the source-to-splitter result, with no decoders or
  // renderers added.
  videoStreamCount_ = CountVideoStreams(splitter_.get());
  if (videoStreamCount_ == 1) return BuildOneVideo();
  if (videoStreamCount_ == 2) return BuildTwoVideos();
  return connected;
}

// A paused or stopped graph decodes nothing, so a new brightness or flip would only show with
// the next frame after Play; decoding the current position again shows it at once. Queued, so a
// slider's run of changes costs one refresh.
void CPlayGraph::RefreshPausedPicture() {
  // A run of calls before the queued lambda runs costs only one re-seek; the flag clears when the
  // lambda starts.
  if (refreshPending_) return;
  refreshPending_ = true;
  QTimer::singleShot(0, refreshContext_.get(), [this] {
    refreshPending_ = false;
    if (!graph_ || (state_ != PlayState::Paused && state_ != PlayState::Stopped)) return;
    MediaTime position{0};
    // The renderers' pictures are invalidated first; seeking to the unchanged position then
    // decodes the current picture again with the new adjustment.
    graph_->InvalidatePictures();
    if (hr::Succeeded(Seeking()->GetCurrentPosition(&position))) Seeking()->SetPositions(position);
  });
}

// The handler is attached only to decoders that are VideoDecoder instances; null or other decoder
// classes are skipped.
void CPlayGraph::WatchDecoders() {
  for (const auto& decoder : {decoder1_, decoder2_})
    if (auto* d = dynamic_cast<VideoDecoder*>(decoder.get())) d->SetPictureChangedHandler([this] { RefreshPausedPicture(); });
}

// audioRenderer_ is set only when the add succeeded, and callers ignore the result, so a graph
// without audio still plays video.
int32_t CPlayGraph::AddAudioRenderer() {
  const int32_t r = AddFilterByClsid(graph_.get(), factory_, clsid::DSoundRenderer,
                                     QStringLiteral("DirectSound Audio Renderer"), &audioRenderer_);
  if (auto* audio = dynamic_cast<AudioRenderer*>(audioRenderer_.get())) audio->SetAudioOutput(audio_);
  return r;
}

// The windowless mode must come first: VideoRenderer's SetVideoClippingWindow returns WrongState
// in any other mode. A null window gets an empty destination.
int32_t CPlayGraph::SetUpRenderer(Filter* renderer, QWidget* window) {
  auto* config = Query<IVideoRendererConfig>(renderer);
  if (!config) return hr::NoInterface;
  config->SetRenderingMode(RenderingMode::Windowless);
  auto* control = Query<IWindowlessControl>(renderer);
  if (!control) return hr::NoInterface;
  control->SetVideoPosition(window ? window->rect() : QRect());
  control->SetVideoClippingWindow(window);
  // Each picture in its own shape inside its window: a 4:3 rear camera is not stretched to the
  // window's 16:9.
  control->SetAspectRatioMode(AspectRatioMode::LetterBox);
  return hr::Ok;
}

int32_t CPlayGraph::AddFilterSteps(std::initializer_list<FilterStep> steps) {
  // In the given order, stopping at the first failure with its code.
  for (const FilterStep& s : steps) {
    const int32_t r = AddFilterByClsid(graph_.get(), factory_, s.classId, QString::fromLatin1(s.name), s.member);
    if (hr::Failed(r)) return r;
  }
  return hr::Ok;
}

int32_t CPlayGraph::BuildOneVideo() {
  // The result is ignored, so a missing audio renderer does not stop the build.
  AddAudioRenderer();
  if (const int32_t r = AddFilterSteps({{clsid::VideoDecoder, "FFDShow Decoder1", &decoder1_},
                                        {clsid::ColourConverter, "Color Space Convertor 1", &converter1_},
                                        {clsid::VideoMixingRenderer, "Mixing Renderer9", &renderer1_}});
      hr::Failed(r))
    return r;
  WatchDecoders();
  if (const int32_t r = SetUpRenderer(renderer1_.get(), frontWindow_); hr::Failed(r)) return r;
  // A zero cache makes GetDurationMs ask the graph again for the new recording.
  durationCache_ = MediaTime(0);
  Query<IVideoRendererConfig>(renderer1_.get())->SetRenderingPrefs(kRenderPrefsForceOffscreen);
  if (audioRenderer_) ConnectFilters(graph_.get(), splitter_.get(), audioRenderer_.get());
  // Even when the splitter reaches no decoder, the converter and renderer connections are still
  // tried, with their results ignored.
  if (hr::Failed(ConnectFilters(graph_.get(), splitter_.get(), decoder1_.get()))) ShowNoVideo(0);
  ConnectFilters(graph_.get(), decoder1_.get(), converter1_.get());
  ConnectFilters(graph_.get(), converter1_.get(), renderer1_.get());
  // The graph is cued to Stopped, so the first picture can be shown before Play.
  Control()->StopWhenReady();
  state_ = PlayState::Stopped;
  built_ = true;
  GetDurationMs();
  Query<IWindowlessControl>(renderer1_.get())->GetNativeVideoSize(&nativeWidth_, &nativeHeight_);
  return hr::Ok;
}

// The decoders are added first, then the converters, then the renderers, and the first failure
// ends the build with its code.
int32_t CPlayGraph::BuildTwoVideos() {
  AddAudioRenderer();
  if (const int32_t r = AddFilterSteps({{clsid::VideoDecoder, "FFDShow Decoder1", &decoder1_},
                                        {clsid::VideoDecoder, "FFDShow Decoder2", &decoder2_},
                                        {clsid::ColourConverter, "Color Space Convertor 1", &converter1_},
                                        {clsid::ColourConverter, "Color Space Convertor 2", &converter2_},
                                        {clsid::VideoMixingRenderer, "Mixing Renderer9-1", &renderer1_},
                                        {clsid::VideoMixingRenderer, "Mixing Renderer9-2", &renderer2_}});
      hr::Failed(r))
    return r;
  WatchDecoders();
  const std::pair<Filter*, QWidget*> renderers[] = {{renderer1_.get(), frontWindow_},
                                                    {renderer2_.get(), rearWindow_}};
  for (const auto& [renderer, window] : renderers) {
    if (const int32_t r = SetUpRenderer(renderer, window); hr::Failed(r)) return r;
    // Both renderers write the same fields, so the rear renderer's size is the one kept.
    Query<IWindowlessControl>(renderer)->GetNativeVideoSize(&nativeWidth_, &nativeHeight_);
    Query<IVideoRendererConfig>(renderer)->SetRenderingPrefs(kRenderPrefsForceOffscreen);
  }
  durationCache_ = MediaTime(0);
  if (audioRenderer_) ConnectFilters(graph_.get(), splitter_.get(), audioRenderer_.get());
  // Each camera to its own decoder by stream order: a front stream no decoder takes must not
  // send the rear camera to the front window.
  const bool front = hr::Succeeded(ConnectCamera(graph_.get(), splitter_.get(), 0, decoder1_.get()));
  if (front) {
    ConnectFilters(graph_.get(), decoder1_.get(), converter1_.get());
    ConnectFilters(graph_.get(), converter1_.get(), renderer1_.get());
  }
  const bool rear = hr::Succeeded(ConnectCamera(graph_.get(), splitter_.get(), 1, decoder2_.get()));
  if (!front) ShowNoVideo(0);
  if (!rear) ShowNoVideo(1);
  // With neither camera decodable the build returns here, before the graph is cued, its state set
  // or built_ marked.
  if (!front && !rear) return hr::False;
  if (rear) {
    ConnectFilters(graph_.get(), decoder2_.get(), converter2_.get());
    ConnectFilters(graph_.get(), converter2_.get(), renderer2_.get());
  }
  Control()->StopWhenReady();
  state_ = PlayState::Stopped;
  GetDurationMs();
  built_ = true;
  return hr::Ok;
}

// Only cameras 0 and 1 index the arrays. The camera is marked undecodable even when there is no
// window or still to paint, and a new painter replaces the camera's earlier one.
void CPlayGraph::ShowNoVideo(int camera) {
  undecodable_[camera] = true;
  QWidget* window = camera == 0 ? frontWindow_.data() : rearWindow_.data();
  if (window && !noVideoPicture_.isNull()) noVideoPainters_[camera] = std::make_unique<NoVideoPainter>(window, noVideoPicture_);
}

bool CPlayGraph::CameraUndecodable(int camera) const { return (camera == 0 || camera == 1) && undecodable_[camera]; }

// Only a running graph reports an end; paused at the end it does not.
bool CPlayGraph::HasEnded() const { return state_ == PlayState::Running && StreamsEnded(); }

bool CPlayGraph::StreamsEnded() const {
  if (!graph_) return false;
  // Without the splitter's end of data nothing counts as ended.
  const auto* source = Query<ISeekableSource>(splitter_.get());
  const std::optional<MediaTime> end = source ? source->EndOfData() : std::nullopt;
  if (!end) return false;
  // Each connected VideoRenderer must have taken its end of stream. Renderers of other classes and
  // unconnected ones are not waited for.
  for (const std::shared_ptr<Filter>& renderer : {renderer1_, renderer2_}) {
    const auto* video = dynamic_cast<const VideoRenderer*>(renderer.get());
    if (!video) continue;
    const std::vector<Pin*> pins = video->Pins();
    const bool connected = std::any_of(pins.begin(), pins.end(), [](Pin* p) { return p->ConnectedTo() != nullptr; });
    if (connected && !video->Stats().endOfStream) return false;
  }
  MediaTime position{0}, duration{0};
  Seeking()->GetCurrentPosition(&position);
  Seeking()->GetDuration(&duration);
  // The earlier of the data's end and the duration counts, e.g. end 59.8 s against duration 60 s:
  // position 59.8 s has ended.
  return position >= std::min(*end, duration);
}

void CPlayGraph::Teardown() {
  state_ = PlayState::Empty;
  // Dropping the painters removes their filters and repaints the windows.
  for (auto& painter : noVideoPainters_) painter.reset();
  undecodable_[0] = undecodable_[1] = false;
  if (graph_) {
    // The graph never had a notification window to clear: the end of a recording is polled.
    state_ = PlayState::Stopped;
    // Downstream filters go first, the file source last. Every member is reset, even one that was
    // never added.
    std::shared_ptr<Filter>* const order[] = {&audioRenderer_, &renderer1_,  &renderer2_, &decoder1_,
                                              &decoder2_,      &brightness1_, &brightness2_, &converter1_,
                                              &converter2_,    &splitter_,   &fileSource_};
    for (std::shared_ptr<Filter>* member : order) {
      if (*member) graph_->RemoveFilter(member->get());
      member->reset();
    }
    // Whatever intelligent connect added and nothing is connected to goes too.
    RemoveAllFilters(graph_.get());
    graph_.reset();
  }
  built_ = false;
}

int32_t CPlayGraph::Play() {
  // Running or Empty graphs are refused; Play does not restart a running graph.
  if (state_ != PlayState::Paused && state_ != PlayState::Stopped) return hr::WrongState;
  if (!graph_) return hr::Fail;
  MediaTime position{0}, duration{0};
  Seeking()->GetCurrentPosition(&position);
  Seeking()->GetDuration(&duration);
  // A finished recording starts again; its streams may have ended before the header's duration.
  if (position == duration || StreamsEnded()) Seeking()->SetPositions(MediaTime(0));
  if (rate_ == 1.0f) {
    Seeking()->SetRate(1.0);
  } else {
    // The stored rate is clamped as well, e.g. 3.0 becomes 2.0 and 0.2 becomes 0.5.
    rate_ = std::max(std::min(rate_, kMaxRate), kMinRate);
    Seeking()->SetRate(rate_);
  }
  Control()->Run();
  state_ = PlayState::Running;
  // The balance is centred on every Play.
  if (auto* audio = Query<IBasicAudio>(audioRenderer_.get())) audio->put_Balance(0);
  return hr::Ok;
}

int32_t CPlayGraph::Pause() {
  if (!graph_) return hr::Fail;
  const int32_t r = Control()->Pause();
  // The state becomes Paused whatever Pause returned, and from Stopped as well.
  state_ = PlayState::Paused;
  return r;
}

int32_t CPlayGraph::Stop() {
  if (state_ != PlayState::Running && state_ != PlayState::Paused) return hr::WrongState;
  if (!graph_) return hr::Fail;
  const int32_t r = Control()->Stop();
  state_ = PlayState::Stopped;
  return r;
}

void CPlayGraph::SetRate(float rate) {
  const bool wasRunning = state_ == PlayState::Running;
  Pause();
  // When not running, the graph stays Paused and the new rate is first clamped and applied by the
  // next Play.
  rate_ = rate;
  if (wasRunning) Play();
}

bool CPlayGraph::SeekTo(uint64_t ms) {
  // With no graph a seek counts as done.
  if (!graph_) return true;
  return hr::Succeeded(Seeking()->SetPositions(mediatime::FromMs(static_cast<int64_t>(ms))));
}

bool CPlayGraph::ScrubTo(uint64_t ms) {
  if (!graph_) return true;
  // A preview seek lets the decoders show pictures on the way to the target, for scrubbing.
  return hr::Succeeded(Seeking()->SetPositions(mediatime::FromMs(static_cast<int64_t>(ms)), SeekMode::Preview));
}

bool CPlayGraph::StepBack(int seconds) {
  if (state_ != PlayState::Running && state_ != PlayState::Paused) return false;
  if (!graph_) return false;
  MediaTime position{0};
  Seeking()->GetCurrentPosition(&position);
  position -= MediaTime(std::chrono::seconds(seconds));
  // The position is clamped at 0, e.g. 3 s back by 5 s seeks to 0.
  if (position < MediaTime(0)) position = MediaTime(0);
  return hr::Succeeded(Seeking()->SetPositions(position));
}

bool CPlayGraph::StepForward(int seconds) {
  if (state_ != PlayState::Running && state_ != PlayState::Paused) return false;
  if (!graph_) return false;
  MediaTime position{0}, duration{0};
  Seeking()->GetCurrentPosition(&position);
  Seeking()->GetDuration(&duration);
  position += MediaTime(std::chrono::seconds(seconds));
  // The position is clamped at the duration, so stepping forward near the end seeks to the end.
  if (position > duration) position = duration;
  return hr::Succeeded(Seeking()->SetPositions(position));
}

uint64_t CPlayGraph::GetPositionMs() const {
  if (!graph_) return 0;
  MediaTime position{0};
  // A failed position query reads as 0, the same as having no graph.
  if (hr::Failed(Seeking()->GetCurrentPosition(&position))) return 0;
  return static_cast<uint64_t>(mediatime::ToMs(position).count());
}

uint64_t CPlayGraph::GetDurationMs() {
  // Zero means not yet known, so the graph is asked on each call until it reports a nonzero
  // duration.
  if (durationCache_.count() == 0 && graph_) Seeking()->GetDuration(&durationCache_);
  return static_cast<uint64_t>(mediatime::ToMs(durationCache_).count());
}

int32_t CPlayGraph::Repaint() {
  if (renderer1_) {
    auto* control = Query<IWindowlessControl>(renderer1_.get());
    if (!control) return hr::NoInterface;
    if (frontWindow_) {
      control->SetVideoPosition(frontWindow_->rect());
      // A null painter makes VideoRenderer only schedule a repaint of the window.
      control->RepaintVideo(frontWindow_, nullptr);
    }
  }
  // The rear renderer is repainted only in mode 2.
  if (renderer2_ && mode_ == 2 && rearWindow_) {
    if (auto* control = Query<IWindowlessControl>(renderer2_.get())) {
      control->SetVideoPosition(rearWindow_->rect());
      control->RepaintVideo(rearWindow_, nullptr);
    }
  }
  return hr::Ok;
}

int32_t CPlayGraph::PaintFront(QPainter* painter) {
  auto* control = Query<IWindowlessControl>(renderer1_.get());
  if (!control) return hr::Fail;
  // VideoRenderer paints directly when the painter's device is the window or one of its ancestors,
  // and otherwise only schedules a repaint.
  return control->RepaintVideo(frontWindow_, painter);
}

void CPlayGraph::SetBrightness(int value) {
  // The value goes to whichever brightness filters exist and answer IBrightnessControl.
  for (const auto& filter : {brightness1_, brightness2_})
    if (auto* control = Query<IBrightnessControl>(filter.get())) control->SetValue(kBrightnessParam, value);
}

int32_t CPlayGraph::SetRearFlip(int parameter, int on) {
  auto* params = Query<IDecoderParameters>(decoder2_.get());
  if (!params) return hr::Fail;
  // Transform is switched on first: VideoDecoder applies its flips only while transform is set.
  // Both PutParam results are ignored.
  params->PutParam(decoderparam::kTransform, 1);
  params->PutParam(parameter, on);
  return hr::Ok;
}

bool CPlayGraph::GrabFrame(int channel, QImage* image) {
  if (!image) return false;
  // Channel 0 is the front window; channel 1 is the rear, and only in mode 2.
  Filter* renderer = channel == 0 ? renderer1_.get() : (channel == 1 && mode_ == 2 ? renderer2_.get() : nullptr);
  auto* control = Query<IWindowlessControl>(renderer);
  if (!control) return false;
  std::vector<uint8_t> dib;
  if (hr::Failed(control->GetCurrentImage(&dib)) || dib.size() < sizeof(BitmapInfoHeader)) return false;
  BitmapInfoHeader header;
  std::memcpy(&header, dib.data(), sizeof header);
  const int width = header.biWidth;
  const int height = header.biHeight;
  const size_t row = static_cast<size_t>(width) * 4;
  // The bitmap is accepted only with a positive size, 32 bits per pixel and enough bytes for every
  // row.
  if (width <= 0 || height <= 0 || header.biBitCount != 32 ||
      dib.size() < sizeof header + row * static_cast<size_t>(height))
    return false;
  QImage copy(width, height, QImage::Format_RGB32);
  if (copy.isNull()) return false;
  const uint8_t* rows = dib.data() + sizeof header;
  // DIB rows are stored bottom-up, so for height 480, row 0 of the image comes from stored row
  // 479.
  for (int y = 0; y < height; ++y)
    std::memcpy(copy.scanLine(y), rows + row * static_cast<size_t>(height - 1 - y), row);
  *image = std::move(copy);
  return true;
}

// Decoders are numbered from 1; any other number gives null.
IDecoderParameters* CPlayGraph::Decoder(int number) const {
  if (number == 1) return Query<IDecoderParameters>(decoder1_.get());
  if (number == 2) return Query<IDecoderParameters>(decoder2_.get());
  return nullptr;
}

Filter* CPlayGraph::Renderer(int number) const {
  return number == 1 ? renderer1_.get() : number == 2 ? renderer2_.get() : nullptr;
}

std::vector<QString> CPlayGraph::FilterNames() const {
  std::vector<QString> names;
  // With no graph the list is empty.
  if (graph_)
    for (Filter* f : graph_->EnumFilters()) names.push_back(f->Name());
  return names;
}

std::vector<Graph::Connection> CPlayGraph::Connections() const {
  return graph_ ? graph_->Connections() : std::vector<Graph::Connection>{};
}
