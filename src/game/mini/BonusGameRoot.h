#pragma once
// What the two bonus game roots (GiftGame, MobGame) share: the theme values, the 960 x 473
// design area that each root clips everything to, and the operations their screens and their
// creator call. The creator (the machine screen) makes a root, scales it by the stage ratio,
// places it over the machine area, listens on it for the finish event (GiftGameEvent /
// MobGameEvent) and the close event, adds it to its bonus game layer; on the close event it
// takes the root off the display, calls dispose() and drops it. A root is never reused.
// Made with std::make_shared; event thread only.

#include <string>

#include "runtime/Node.h"

namespace quintara::game {

class BonusGameRoot : public runtime::Node {
 public:
  // The art sets of the three machine tiers; the values are the tiers' slot ids. Only the
  // Commoner set exists: every theme value gets the Commoner art.
  static constexpr int THEME_COMMONER = 1;
  static constexpr int THEME_NOBLE = 2;
  static constexpr int THEME_ROYAL = 3;
  static constexpr int GAME_WIDTH = 960;
  static constexpr int GAME_HEIGHT = 473;

  std::string className() const override { return "BonusGameRoot"; }

  // Called by the start screen: the start screen goes, the gameplay screen comes.
  virtual void showGameplayScreen() = 0;
  // Called by the gameplay screen once the player dismissed the result: sends the close event.
  virtual void dispatchGameOver() = 0;
  // Releases the screens (their listeners, timers and game objects). The root stays a child of
  // whatever holds it; the creator removes it.
  virtual void dispose() = 0;

  // The node drawing the clipping rectangle, the root's first child.
  const runtime::Node::Ptr& mask() const { return mask_; }

 protected:
  // Draws the filled 960 x 473 rectangle as the first child (not shown) and clips the root to
  // it, so nothing a game draws leaks over the machine screen.
  void drawMask();

 private:
  runtime::Node::Ptr mask_;
};

}  // namespace quintara::game
