#pragma once
// Plays a bonus game on the machine screen as a player would, through the test's own presses
// and clock: the mob game's start button, a smash on a hittable mob now and then, the score
// popup once it takes touches; the gift game's start screen, one closed tile after another,
// the luck popup's first special, the total-won popup. Each step is bounded; a game that does
// not get there fails the test.

#include <functional>

#include "runtime/Geometry.h"
#include "runtime/Node.h"

namespace quintara::game {
class GiftGame;
class MobGame;
}  // namespace quintara::game

namespace quintara::game::testing {

struct BonusGamePlayer {
  std::function<void(runtime::Point stagePoint)> pressAt;
  std::function<void(long long ms)> advance;

  void press(const runtime::Node& node) const;
  // From the start screen to the shown result (the finish event has gone out); the smashes
  // give the mob game a score.
  void playToResult(MobGame& game) const;
  void playToResult(GiftGame& game) const;
  // Presses the result away once it takes the press: the close event goes out.
  void close(MobGame& game) const;
  void close(GiftGame& game) const;
};

}  // namespace quintara::game::testing
