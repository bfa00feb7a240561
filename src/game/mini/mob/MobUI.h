#pragma once
// One mob of the mob smash game: its type, the hole it occupies, its hit area and the renderer
// of its picture, whose timeline carries the whole appearance ("show" rising, "showed" up and
// hittable, "hide" sinking, "hided" gone; "hit" smashed, "hitted" gone). The gameplay screen
// advances it every frame while its picture is on the display; a touch or the hammer hits it.
// Mobs are pooled: the screen places the same object again and again, each appearance starting
// with cleared flags. Made by MobFactory, owned by the gameplay screen, which lets go of its
// mobs (and their way back to it) when disposed or destroyed. Event thread only; a frame step
// allocates nothing.

#include <memory>
#include <string_view>

#include "game/mini/renderer/BaseRenderer.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Geometry.h"

namespace quintara::game {

class MobGameplayScreen;

class MobUI {
 public:
  static constexpr int MOB = 1;
  static constexpr int SPECIAL_MOB = 2;

  static constexpr std::string_view SHOW = "show";
  static constexpr std::string_view SHOWED = "showed";
  static constexpr std::string_view HIDE = "hide";
  static constexpr std::string_view HIDED = "hided";
  static constexpr std::string_view HIT = "hit";
  static constexpr std::string_view HITTED = "hitted";

  MobUI() = default;
  ~MobUI();
  MobUI(const MobUI&) = delete;
  MobUI& operator=(const MobUI&) = delete;

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  // The hole it occupies (1 to 13).
  int id() const { return id_; }
  void setId(int id) { id_ = id; }

  // The area that takes touches: in the picture's own units as set, in stage pixels once the
  // picture has joined the stage (its corner converted, its size scaled with the picture).
  const runtime::Rect& hitRect() const { return hitRect_; }
  // Also keeps the rectangle's corner as the hit point, in the picture's own units.
  void setHitRect(const runtime::Rect& rect);
  runtime::Point hitPoint() const { return {localHitRect_.x, localHitRect_.y}; }

  const std::unique_ptr<BaseRenderer>& renderer() const { return renderer_; }
  // Listens for the picture joining the stage, to place the hit area there.
  void setRenderer(std::unique_ptr<BaseRenderer> renderer);
  // The screen told of hits and of the end of an appearance; none: nobody is told.
  void setGameplayScreen(MobGameplayScreen* screen) { screen_ = screen; }

  // Plays the picture from "show".
  void show();
  // A plain hit counts only while hittable; a forced one (the hammer) at any time; neither
  // counts twice in one appearance. A counted hit plays the mob's sound, plays the picture from
  // "hit" and tells the screen.
  void hit(bool forced = false);
  // Asks the screen to take the mob off the board and clears the appearance's flags.
  void hide();
  bool canHit() const { return hittable_; }
  bool isHit() const { return hit_; }
  bool animating() const { return animating_; }
  // One frame of the appearance; nothing while the picture is off the display.
  void onFrame();
  // Stops listening to the picture and disposes and forgets the renderer.
  void dispose();

 private:
  void placeHitArea();

  int type_ = MOB;
  int id_ = 0;
  runtime::Rect hitRect_;
  runtime::Rect localHitRect_;
  std::unique_ptr<BaseRenderer> renderer_;
  MobGameplayScreen* screen_ = nullptr;
  runtime::Subscription joined_;
  bool animating_ = false;
  bool hittable_ = false;
  bool hit_ = false;
};

}  // namespace quintara::game
