/*
 * Builds a player over two 344x194 offscreen windows from the fixture's own factory, reads the
 * frame mark each window renders, and turns the graph's position into the frame number the test
 * recordings show there.
 */
#include "playertestfixture.h"

#include "testenvironment.h"

#include "audiooutput.h"
#include "platformservices.h"

#include <QTest>

void PlayerFixture::SetUp() {
  RegisterPlaybackComponents(factory_);
  front_ = std::make_unique<QWidget>();
  rear_ = std::make_unique<QWidget>();
  front_->resize(344, 194);
  rear_->resize(344, 194);
  // The components must already be registered in factory_, since the player creates its graph from
  // it.
  player_ = std::make_unique<CVideoPlayer>(factory_, &testenv::Services().Audio());
  player_->Attach(front_.get(), rear_.get());
}

void PlayerFixture::TearDown() { player_.reset(); }

std::optional<FrameMark> PlayerFixture::Shown(QWidget* window) {
  return ReadFrameMark(window->grab().toImage());
}

// qWaitFor re-grabs the window until the mark matches or 10 s pass.
bool PlayerFixture::ShowsFrame(QWidget* window, int frameNumber) {
  return QTest::qWaitFor(
      [&] {
        const auto mark = Shown(window);
        return mark && mark->frameNumber == frameNumber;
      },
      10000);
}

VideoRenderer* PlayerFixture::Renderer(int number) const {
  return player_->PlayGraph() ? dynamic_cast<VideoRenderer*>(player_->PlayGraph()->Renderer(number)) : nullptr;
}

MediaTime PlayerFixture::GraphPosition() const {
  // Stays -1 when there is no graph yet.
  MediaTime position{-1};
  if (player_->PlayGraph() && player_->PlayGraph()->FilterGraph())
    player_->PlayGraph()->FilterGraph()->GetCurrentPosition(&position);
  return position;
}

int PlayerFixture::FrameAtGraphPosition() const {
  const MediaTime position = GraphPosition();
  const AVRational frameTime{1, playbacktest::kFps};
  auto startOf = [&](int64_t frame) { return mediatime::FromStreamTicks(frame, frameTime); };
  // The rescale only estimates the frame; the loops settle on the last frame whose start is at or
  // before the position, never below frame 0.
  int64_t frame = av_rescale_q(position.count(), mediatime::kTimeBase, frameTime);
  while (startOf(frame + 1) <= position) ++frame;
  while (frame > 0 && startOf(frame) > position) --frame;
  return static_cast<int>(frame);
}
