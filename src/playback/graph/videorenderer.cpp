#include "videorenderer.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <cstring>

namespace {
// Pictures waiting to be shown: enough to ride over one late UI tick, few enough that a seek or
// a parameter change shows up within a tenth of a second.
constexpr size_t kQueueCapacity = 3;
// While decoding cannot keep up, late pictures are dropped unconverted; but one is still shown
// when the window would otherwise stand still for longer than this, so it goes on moving.
constexpr MediaTime kMaxStill = std::chrono::milliseconds(250);
constexpr int64_t kLongestTimerMs = 1000;
}  // namespace

VideoRenderer::VideoRenderer() : input_(AddPin(QStringLiteral("VMR Input0"), PinDirection::Input)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &VideoRenderer::Present);
}

VideoRenderer::~VideoRenderer() {
  Abort();
  if (window_) window_->removeEventFilter(this);
}

VideoRenderer::Statistics VideoRenderer::Stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

int32_t VideoRenderer::CheckInputType(const Pin& input, const MediaType& type) {
  return &input == &input_ && type.major == mediatype::kVideo && type.subtype == mediatype::kRgb32
             ? hr::Ok
             : hr::TypeNotAccepted;
}

void VideoRenderer::BreakConnect(Pin&) {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

void VideoRenderer::StartStreaming(const StreamingContext& context) {
  clock_ = context.clock;
  unthrottled_ = context.unthrottled;
  cued_ = context.cued;
  std::lock_guard lock(mutex_);
  aborted_ = false;
}

void VideoRenderer::Abort() {
  {
    std::lock_guard lock(mutex_);
    aborted_ = true;
  }
  changed_.notify_all();
}

void VideoRenderer::ClockChanged() { Present(); }

void VideoRenderer::PostPresent() {
  QMetaObject::invokeMethod(this, &VideoRenderer::Present, Qt::QueuedConnection);
}

void VideoRenderer::Receive(Pin&, MediaSample&& sample) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    return aborted_ || sample.serial != serial_ || queue_.size() < kQueueCapacity || sample.endOfStream;
  });
  if (aborted_ || sample.serial != serial_) return;
  // Behind a queued picture the new one waits for the presentation that picture has armed; only
  // a picture at the front needs the UI thread woken.
  const bool front = queue_.empty();
  if (sample.endOfStream && lastDropped_) {
    // Everything after the last shown picture came late: the last one is still the one to
    // stay on screen at the end.
    queue_.push_back(std::move(*lastDropped_));
  } else if (!sample.endOfStream) {
    keptThisSerial_ = true;
    lastKeptStart_ = sample.start;
  }
  lastDropped_.reset();
  queue_.push_back(std::move(sample));
  const bool post = front && !presentPosted_;
  if (post) presentPosted_ = true;
  lock.unlock();
  changed_.notify_all();  // a cueing UI thread may be waiting for the first picture
  if (post) PostPresent();
}

void VideoRenderer::Flush(Pin&, int serial, MediaTime) {
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    serial_ = serial;
    stats_.endOfStream = false;
    keptThisSerial_ = false;
    lastDropped_.reset();
  }
  changed_.notify_all();
  shownThisSerial_ = false;
  timer_.stop();
}

void VideoRenderer::Present() {
  std::optional<MediaSample> show;
  bool ended = false;
  {
    std::lock_guard lock(mutex_);
    presentPosted_ = false;
    const bool running = clock_ && clock_->IsRunning();
    const MediaTime now = clock_ ? clock_->Position() : MediaTime(0);
    bool first = !shownThisSerial_;
    while (!queue_.empty()) {
      MediaSample& f = queue_.front();
      if (f.endOfStream) {
        stats_.endOfStream = true;
        ended = true;
        queue_.pop_front();
        continue;
      }
      // The first picture after a seek or a cue is shown whatever the clock says: it is the
      // one the position asked for.
      const bool due = unthrottled_ || first || f.start <= now;
      if (!due) break;
      if (show && running && !unthrottled_) ++stats_.dropped;
      if (show && unthrottled_) ++stats_.presented;
      show = std::move(f);
      queue_.pop_front();
      first = false;
    }
    if (show) {
      ++stats_.presented;
      if (running && !unthrottled_ && show->start <= now) {
        const MediaTime late = now - show->start;
        stats_.maxLateness = std::max(stats_.maxLateness, late);
        stats_.totalLateness += late;
        ++stats_.timedPresentations;
      }
    }
  }
  changed_.notify_all();
  const bool firstOfSerial = !shownThisSerial_ && (show || ended);
  if (show) {
    shownThisSerial_ = true;
    current_ = std::move(*show);
    if (current_.frame) {
      nativeWidth_ = current_.frame->width;
      nativeHeight_ = current_.frame->height;
    }
    if (window_) window_->update();
  }
  if (ended) shownThisSerial_ = true;
  if (firstOfSerial && cued_) cued_();
  Schedule();
}

void VideoRenderer::Schedule() {
  MediaTime next{0};
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty() || presentPosted_) return;
    if (queue_.front().endOfStream || unthrottled_) {
      presentPosted_ = true;
      next = MediaTime::min();
    } else {
      next = queue_.front().start;
    }
  }
  if (next == MediaTime::min()) {
    PostPresent();
    return;
  }
  const auto delay = clock_ ? clock_->WallDelayUntil(next) : std::nullopt;
  if (!delay) return;  // stopped: ClockChanged presents again when it runs
  // A picture due far ahead (a broken header's times) is looked at again each second: a Qt timer
  // takes an int of milliseconds, and the clock may move meanwhile anyway.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*delay).count();
  timer_.start(static_cast<int>(std::clamp<int64_t>(ms, 0, kLongestTimerMs)));
}

bool VideoRenderer::TakeIfLate(MediaSample& sample, std::optional<SampleTiming>* timing) {
  std::lock_guard lock(mutex_);
  // Paused or unthrottled, every picture is shown; so is the first after a seek or a cue, the
  // one the position asked for.
  if (!clock_ || unthrottled_ || aborted_ || sample.serial != serial_ || !keptThisSerial_ || !clock_->IsRunning())
    return false;
  const MediaTime now = clock_->Position();
  const MediaTime late = now - (sample.start + std::max(sample.duration, MediaTime(1)));
  *timing = SampleTiming{late, now};
  if (late <= MediaTime(0) || sample.start - lastKeptStart_ >= kMaxStill) return false;
  ++stats_.droppedLate;
  lastDropped_ = std::move(sample);
  return true;
}

bool VideoRenderer::WaitUntilCued(std::chrono::steady_clock::time_point deadline) {
  {
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, deadline, [this] { return aborted_ || !queue_.empty(); });
    if (queue_.empty()) return false;
  }
  Present();
  std::lock_guard lock(mutex_);
  return current_.frame != nullptr || stats_.endOfStream;
}

int32_t VideoRenderer::SetRenderingMode(RenderingMode mode) {
  mode_ = mode;
  return hr::Ok;
}

int32_t VideoRenderer::SetRenderingPrefs(int) { return hr::Ok; }

int32_t VideoRenderer::SetVideoPosition(const QRect& destination) {
  destination_ = destination;
  destinationSet_ = true;
  std::lock_guard lock(mutex_);
  desiredSize_ = destination.size();
  return hr::Ok;
}

int32_t VideoRenderer::SetVideoClippingWindow(QWidget* window) {
  if (mode_ != RenderingMode::Windowless) return hr::WrongState;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) {
    window_->installEventFilter(this);
    if (!destinationSet_) {
      std::lock_guard lock(mutex_);
      desiredSize_ = window_->size();
    }
  }
  return hr::Ok;
}

int32_t VideoRenderer::SetAspectRatioMode(AspectRatioMode mode) {
  aspect_ = mode;
  std::lock_guard lock(mutex_);
  aspectShared_ = mode;
  return hr::Ok;
}

QRect VideoRenderer::PictureRect(QSize native, AVRational sampleAspect, const QRect& target, AspectRatioMode mode) {
  if (mode != AspectRatioMode::LetterBox || native.isEmpty() || target.isEmpty()) return target;
  // The shape on screen: width x SAR by height; an unknown SAR (0/1) means square samples.
  const bool known = sampleAspect.num > 0 && sampleAspect.den > 0;
  const int64_t shapeW = static_cast<int64_t>(native.width()) * (known ? sampleAspect.num : 1);
  const int64_t shapeH = static_cast<int64_t>(native.height()) * (known ? sampleAspect.den : 1);
  // The full height when the picture is no wider than the target, else the full width.
  int64_t w = target.height() * shapeW / shapeH;
  int64_t h = target.height();
  if (w > target.width()) {
    w = target.width();
    h = std::max<int64_t>(1, target.width() * shapeH / shapeW);
  }
  w = std::max<int64_t>(1, w);
  return QRect(target.left() + static_cast<int>((target.width() - w) / 2),
               target.top() + static_cast<int>((target.height() - h) / 2), static_cast<int>(w), static_cast<int>(h));
}

QSize VideoRenderer::PictureSize(QSize native, AVRational sampleAspect) const {
  std::lock_guard lock(mutex_);
  return PictureRect(native, sampleAspect, QRect(QPoint(0, 0), desiredSize_), aspectShared_).size();
}

bool VideoRenderer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  if (event->type() == QEvent::Resize) {
    // The window is the clipping window and the picture fills its client area; follow it so the
    // next pictures come at the new size even before the owner asks.
    const QSize size = static_cast<QResizeEvent*>(event)->size();
    destination_ = QRect(QPoint(0, 0), size);
    std::lock_guard lock(mutex_);
    desiredSize_ = size;
  } else if (event->type() == QEvent::Paint) {
    if (current_.image.isNull() && !current_.frame) return false;
    QPainter painter(window_);
    Paint(painter, destinationSet_ || !destination_.isEmpty() ? destination_ : window_->rect());
    return true;  // the window itself must not paint over the picture
  }
  return false;
}

void VideoRenderer::Paint(QPainter& painter, const QRect& target) {
  if (target.isEmpty()) return;
  const AVFrame* frame = current_.frame.get();
  const QRect place = frame ? PictureRect(QSize(frame->width, frame->height), frame->sample_aspect_ratio, target, aspect_)
                            : target;
  // Only for a picture that came while the window had no size, or the last one of a stream that
  // came late: converting here is the exception.
  if (current_.image.isNull() && frame)
    current_.image = ColorConverter::ToImage(*frame, place.size(), current_.adjust, paintScaler_);
  if (current_.image.isNull()) return;
  // Black only where the picture is not, so a full window is not painted twice.
  const QRegion bars = QRegion(target).subtracted(QRegion(place));
  for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
  // Converted for exactly this place unless the window changed size since: then scaled once more.
  if (current_.image.size() == place.size())
    painter.drawImage(place.topLeft(), current_.image);
  else
    painter.drawImage(place, current_.image);
}

int32_t VideoRenderer::RepaintVideo(QWidget* window, QPainter* painter) {
  if (!window) window = window_;
  if (!window) return hr::Pointer;
  QWidget* device = painter ? dynamic_cast<QWidget*>(painter->device()) : nullptr;
  if (!painter || !device || (device != window && !device->isAncestorOf(window))) {
    window->update();
    return hr::Ok;
  }
  const QRect target = destination_.isEmpty() ? window->rect() : destination_;
  Paint(*painter, target.translated(window->mapTo(device, QPoint(0, 0))));
  return hr::Ok;
}

int32_t VideoRenderer::GetNativeVideoSize(int* width, int* height) const {
  if (!width || !height) return hr::Pointer;
  *width = nativeWidth_;
  *height = nativeHeight_;
  return hr::Ok;
}

int32_t VideoRenderer::GetCurrentImage(std::vector<uint8_t>* dib) const {
  if (!dib) return hr::Pointer;
  if (!current_.frame) return hr::Fail;
  // As displayed: brightness and flips included, at the picture's native size.
  const QImage image = ColorConverter::ToImage(*current_.frame, QSize(current_.frame->width, current_.frame->height),
                                               current_.adjust, nativeScaler_);
  if (image.isNull()) return hr::Fail;
  BitmapInfoHeader header;
  header.biWidth = image.width();
  header.biHeight = image.height();
  const size_t row = static_cast<size_t>(image.width()) * 4;
  header.biSizeImage = static_cast<uint32_t>(row * image.height());
  dib->resize(sizeof header + header.biSizeImage);
  std::memcpy(dib->data(), &header, sizeof header);
  uint8_t* out = dib->data() + sizeof header;
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(out + row * (image.height() - 1 - y), image.constScanLine(y), row);
  return hr::Ok;
}
