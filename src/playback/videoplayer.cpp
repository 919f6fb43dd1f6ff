/*
 * Holds at most one play graph at a time and forwards each transport, paint and decoder call to
 * it, with a fixed answer when there is none. Open builds a fresh graph for every recording; Close
 * and the destructor release it through ReplacePlayGraph. The UI thread alone replaces the graph,
 * so its own calls read the pointer unlocked; the telemetry worker goes only through the
 * mutex-guarded calls at the end.
 */
#include "videoplayer.h"

#include "audiooutput.h"
#include "componentfactory.h"
#include "graph/telemetryreader.h"
#include "preparedrecording.h"
#include "registry.h"

CVideoPlayer::CVideoPlayer(ComponentFactory& factory, AudioOutput* audio) : factory_(factory), audio_(audio) {
  WriteLibraryMarker(QStringLiteral("usingDShow"));
}

CVideoPlayer::~CVideoPlayer() { Close(); }

// The swap happens under the mutex, but the old graph is destroyed only after the lock is
// released.
void CVideoPlayer::ReplacePlayGraph(std::unique_ptr<CPlayGraph> next) {
  std::unique_ptr<CPlayGraph> old;
  {
    std::lock_guard lock(playGraphMutex_);
    old = std::move(playGraph_);
    playGraph_ = std::move(next);
  }
  // Torn down outside the lock: joining the graph's threads must not keep the worker waiting.
  old.reset();
}

void CVideoPlayer::Attach(QWidget* frontWindow, QWidget* rearWindow) {
  mode_ = 2;
  frontWindow_ = frontWindow;
  rearWindow_ = rearWindow;
  // Only the first Attach creates a graph; a later one just records the windows for the next Open.
  if (!playGraph_)
    ReplacePlayGraph(std::make_unique<CPlayGraph>(factory_, audio_, mode_, frontWindow_, rearWindow_));
}

int CVideoPlayer::CheckFilters() const {
  if (!playGraph_) return -1;
  // Probed in this order, so the first missing component decides; a missing telemetry reader gives
  // -1, the same code as having no play graph.
  const std::pair<const QUuid&, int> probes[] = {{clsid::TelemetryReader, -1},
                                                 {clsid::VideoDecoder, -2},
                                                 {clsid::AacDecoder, -3},
                                                 {clsid::BrightnessFilter, -4}};
  for (const auto& [classId, code] : probes)
    if (!factory_.CreateAs<Filter>(classId)) return code;
  return 1;
}

bool CVideoPlayer::Open(const QString& path) {
  if (!frontWindow_ || path.isEmpty()) return false;
  // The file is read here on the calling thread, with a stop token that is never requested.
  return Open(PrepareRecording(factory_, path));
}

bool CVideoPlayer::Open(std::shared_ptr<PreparedRecording> prepared, std::chrono::milliseconds cueWait) {
  if (!frontWindow_ || !prepared || prepared->path.isEmpty()) return false;
  if (playGraph_) {
    playGraph_->Stop();
    playGraph_->SeekTo(0);
    Close();
  }
  // The new graph takes the current mode and windows. The settings below must be in place before
  // Build, which reads them.
  ReplacePlayGraph(std::make_unique<CPlayGraph>(factory_, audio_, mode_, frontWindow_, rearWindow_));
  playGraph_->SetUnthrottled(unthrottled_);
  playGraph_->SetNoVideoPicture(noVideoPicture_);
  playGraph_->SetCueWait(cueWait);
  // Build returning 1 (neither camera connected) still counts as opened.
  if (hr::Succeeded(playGraph_->Build(std::move(prepared)))) return true;
  // On failure no play graph is left behind.
  Close();
  return false;
}

void CVideoPlayer::Close() { ReplacePlayGraph(nullptr); }

bool CVideoPlayer::Play() { return playGraph_ ? hr::Succeeded(playGraph_->Play()) : true; }
int32_t CVideoPlayer::Pause() { return playGraph_ ? playGraph_->Pause() : hr::Fail; }
int32_t CVideoPlayer::Stop() { return playGraph_ ? playGraph_->Stop() : hr::WrongState; }

void CVideoPlayer::SetRate(float rate) {
  if (playGraph_) playGraph_->SetRate(rate);
}

bool CVideoPlayer::SeekTo(uint64_t ms) { return playGraph_ ? playGraph_->SeekTo(ms) : true; }
bool CVideoPlayer::ScrubTo(uint64_t ms) { return playGraph_ ? playGraph_->ScrubTo(ms) : true; }
bool CVideoPlayer::StepBack(int seconds) { return playGraph_ && playGraph_->StepBack(seconds); }
bool CVideoPlayer::StepForward(int seconds) { return playGraph_ && playGraph_->StepForward(seconds); }
uint64_t CVideoPlayer::GetPositionMs() const { return playGraph_ ? playGraph_->GetPositionMs() : 0; }
uint64_t CVideoPlayer::GetDurationMs() { return playGraph_ ? playGraph_->GetDurationMs() : 0; }

void CVideoPlayer::Repaint() {
  if (playGraph_) playGraph_->Repaint();
}

void CVideoPlayer::PaintFront(QPainter* painter) {
  if (playGraph_) playGraph_->PaintFront(painter);
}

void CVideoPlayer::SetBrightness(int value) {
  if (playGraph_) playGraph_->SetBrightness(value);
}

void CVideoPlayer::SetRearFlip(int parameter, int on) {
  if (playGraph_) playGraph_->SetRearFlip(parameter, on);
}

bool CVideoPlayer::GrabFrame(int channel, QImage* image) {
  // Before Attach mode_ is 0, so the rear channel is refused.
  if (channel == 1 && mode_ != 2) return false;
  return playGraph_ && playGraph_->GrabFrame(channel, image);
}

IDecoderParameters* CVideoPlayer::Decoder(int number) const {
  return playGraph_ ? playGraph_->Decoder(number) : nullptr;
}

// These four calls take the mutex because the worker calls them off the UI thread while the UI
// thread may replace playGraph_.
bool CVideoPlayer::HasPlayGraph() const {
  std::lock_guard lock(playGraphMutex_);
  return playGraph_ != nullptr;
}

bool CVideoPlayer::HoldTelemetryReader(std::shared_ptr<TelemetryReader> reader) {
  std::lock_guard lock(playGraphMutex_);
  if (!playGraph_) return false;
  playGraph_->telemetryReader = std::move(reader);
  return true;
}

std::shared_ptr<TelemetryReader> CVideoPlayer::HeldTelemetryReader() const {
  std::lock_guard lock(playGraphMutex_);
  return playGraph_ ? playGraph_->telemetryReader : nullptr;
}

void CVideoPlayer::ReleaseTelemetryReader(const std::shared_ptr<TelemetryReader>& reader) {
  std::lock_guard lock(playGraphMutex_);
  // Clears only a matching reader, so releasing one load's reader cannot drop a reader a later
  // load has stored.
  if (playGraph_ && playGraph_->telemetryReader == reader) playGraph_->telemetryReader.reset();
}
