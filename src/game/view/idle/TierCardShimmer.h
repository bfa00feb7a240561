#pragma once
// The lobby's tier cards at rest: every few seconds one card, in turn, is crossed by a slanted
// band of light ("zCardShimmer"), clipped to the card's rounded face. Nothing moves between two
// sweeps, so an idle lobby runs frames only while a band crosses. Runs only between start() and
// stop() (the lobby on the stage); stop() ends a sweep at once and hides its band.

#include <cstddef>
#include <memory>
#include <vector>

#include "runtime/EventDispatcher.h"
#include "runtime/Node.h"
#include "runtime/Tween.h"

namespace quintara::runtime {
class Timer;
}

namespace quintara::game {

class TierCardShimmer {
 public:
  static constexpr double PAUSE_MS = 4000;      // from one sweep's start to the next
  static constexpr double SWEEP_SECONDS = 0.9;  // a band's crossing
  static constexpr double CORNER_RADIUS = 22;   // the cards' rounded corners

  // Lays a clipped lane over each card, above it in `holder` (the cards' parent).
  TierCardShimmer(runtime::Node& holder, const std::vector<runtime::Node::Ptr>& cards);
  ~TierCardShimmer();
  TierCardShimmer(const TierCardShimmer&) = delete;
  TierCardShimmer& operator=(const TierCardShimmer&) = delete;

  void start();
  void stop();
  bool running() const { return timer_ != nullptr; }
  // A band is crossing its card.
  bool sweeping() const { return sweep_.active(); }
  // The card the next sweep crosses (0 = the first given).
  std::size_t nextCard() const { return next_; }
  // The band over card `i` (for its position and visibility).
  const runtime::Node::Ptr& band(std::size_t i) const { return lanes_.at(i).band; }

 private:
  struct Lane {
    runtime::Node::Ptr lane;
    runtime::Node::Ptr band;
    double width = 0;
  };

  void sweep();
  void hideBands();

  std::vector<Lane> lanes_;
  std::unique_ptr<runtime::Timer> timer_;
  runtime::Subscription tick_;
  runtime::TweenHandle sweep_;
  std::size_t next_ = 0;
};

}  // namespace quintara::game
