/*
 * Works as a relay between one repeating timer and one tween: each tick picks the next card, and
 * the tween carries that card's band from left to right. The constructor builds a clipped lane and
 * a hidden band per card; start() and stop() create and drop the timer. The turn index outlives a
 * stop, so a restart goes on with the card that was due.
 */
#include "game/view/idle/TierCardShimmer.h"

#include "art/effects/IdleArt.h"
#include "runtime/Event.h"
#include "runtime/Runtime.h"
#include "runtime/Timer.h"

namespace quintara::game {

namespace {

// Where a band waits, just off its card's left edge, and where it ends, off the right.
double startX() {
  return -art::IdleArt::kShimmerWidth;
}

}  // namespace

TierCardShimmer::TierCardShimmer(runtime::Node& holder,
                                 const std::vector<runtime::Node::Ptr>& cards) {
  runtime::SymbolLibrary& symbols = runtime::Runtime::current().symbols();
  for (const runtime::Node::Ptr& card : cards) {
    Lane lane;
    lane.width = card->width();
    lane.lane = runtime::Node::create("shimmerLane");
    lane.lane->setPosition(card->x(), card->y());
    lane.lane->setClipRect(runtime::Rect{0, 0, card->width(), card->height()});
    lane.lane->setClipCornerRadius(CORNER_RADIUS);
    // The lane lies above its card, so it must let presses through to the card.
    lane.lane->setMouseEnabled(false);
    lane.lane->setMouseChildren(false);
    lane.band = symbols.create("zCardShimmer");
    lane.band->setPosition(startX(), card->height() / 2);
    lane.band->setVisible(false);
    lane.lane->addChild(lane.band);
    holder.addChild(lane.lane);
    lanes_.push_back(std::move(lane));
  }
}

TierCardShimmer::~TierCardShimmer() {
  stop();
}

void TierCardShimmer::start() {
  if (running() || lanes_.empty()) {
    return;
  }
  // Made on every start: the lobby can outlive the loop it was made on, a timer must not.
  timer_ = std::make_unique<runtime::Timer>(runtime::Runtime::current().loop(), PAUSE_MS);
  tick_ = timer_->subscribe(runtime::TimerEvent::TIMER, [this](runtime::Event&) { sweep(); });
  timer_->start();
}

void TierCardShimmer::stop() {
  sweep_.kill();
  tick_.reset();
  timer_.reset();
  hideBands();
}

void TierCardShimmer::sweep() {
  const Lane& lane = lanes_[next_];
  // With three cards the index runs 0, 1, 2, 0. start() refuses to run without lanes, so the
  // divisor is at least 1.
  next_ = (next_ + 1) % lanes_.size();
  sweep_.kill();
  hideBands();
  lane.band->setX(startX());
  lane.band->setVisible(true);
  const runtime::Node::Ptr band = lane.band;
  // The band travels the card's width plus two band widths, so it starts and ends outside the
  // clip.
  sweep_ = runtime::Runtime::current().tweener().to(
      band, {{runtime::TweenProperty::X, lane.width + art::IdleArt::kShimmerWidth}}, SWEEP_SECONDS,
      runtime::Ease::QuadInOut, [band] { band->setVisible(false); });
}

void TierCardShimmer::hideBands() {
  for (const Lane& lane : lanes_) {
    lane.band->setVisible(false);
  }
}

}  // namespace quintara::game
