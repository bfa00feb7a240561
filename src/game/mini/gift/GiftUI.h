#pragma once
// One opened gift on the board: its Gift and the renderer of its picture. The gameplay screen
// advances it every frame while canOnFrame is set: the first step starts the picture's opening
// from "show"; when the picture stands on "showed" it stops being advanced and tells the screen
// what it revealed (the luck popup for a luck gift, the amount for a chip gift, the end check
// for everything but a luck gift). Made by GiftFactory; owned by the gameplay screen. Event
// thread only; a step allocates nothing.

#include <memory>

#include "game/mini/gift/Gift.h"
#include "game/mini/renderer/ClipRenderer.h"

namespace quintara::game {

class GiftGameplayScreen;

class GiftUI : public std::enable_shared_from_this<GiftUI> {
 public:
  static constexpr std::string_view SHOW = "show";
  static constexpr std::string_view SHOWED = "showed";

  explicit GiftUI(std::unique_ptr<ClipRenderer> renderer) : renderer(std::move(renderer)) {}

  // Plays the picture from "show".
  void show();
  void onFrame(GiftGameplayScreen& screen);
  // Disposes and forgets the renderer; the picture stays where it is on the display.
  void dispose();

  Gift gift;
  std::unique_ptr<ClipRenderer> renderer;
  bool canOnFrame = true;

 private:
  bool started_ = false;
};

}  // namespace quintara::game
