#pragma once
// The mob game tests' shared fixture: a harness, a mob game root on its stage, its start button
// pressed, and stepping to a frame of the game's clock; the events the root sends are recorded.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/mini/MobGameEvent.h"
#include "game/mini/mob/MobGame.h"
#include "game/mini/mob/MobGameplayScreen.h"
#include "game/mini/mob/MobStartScreen.h"
#include "game/mini/mob/MobUI.h"
#include "game/mini/renderer/BaseRenderer.h"
#include "runtime/Clip.h"
#include "tests/game/support/MobGameHarness.h"

namespace quintara::game::testing {

class MobGameFixture {
 public:
  explicit MobGameFixture(std::string cpuArchitecture = "x86")
      : harness(std::move(cpuArchitecture)) {}
  ~MobGameFixture() {
    if (game) {
      game->dispose();
      game->removeFromParent();
    }
  }

  // Makes the root, places it and adds it to the stage.
  std::shared_ptr<MobGame> open(std::int64_t bet, int multiplier = 1, double scale = 1,
                                runtime::Point at = {}) {
    game = MobGame::create(MobGame::THEME_COMMONER, bet, multiplier);
    game->setScale(scale);
    game->setPosition(at.x, at.y);
    finish_ = game->subscribe(MobGameEvent::FINISH_MOB_GAME, [this](runtime::Event& event) {
      finishes.push_back(event.as<MobGameEvent>()->data.at(std::string(MobGameEvent::WIN_CHIPS)));
    });
    close_ = game->subscribe(MobGame::CLOSE_MOB_GAME, [this](runtime::Event&) { ++closes; });
    harness.stage().addChild(game);
    return game;
  }

  // Opens a game and presses its start button; the board comes.
  MobGameplayScreen& start(std::int64_t bet, int multiplier = 1, double scale = 1,
                           runtime::Point at = {}) {
    open(bet, multiplier, scale, at);
    harness.tap(*game->startScreen()->startButton(), {20, 20});
    if (!game->gameplayScreen()) {
      throw std::logic_error("the start button did not start the game");
    }
    return *game->gameplayScreen();
  }

  MobGameplayScreen& screen() { return *game->gameplayScreen(); }

  // Steps frames until the clock's frame count is `frame` (0: the first frame of play).
  void toGameFrame(int frame) {
    while (screen().countingDown()) {
      harness.frames(1);
    }
    const int ahead = frame - screen().frameCount();
    if (ahead < 0) {
      throw std::logic_error("that game frame has passed");
    }
    harness.frames(ahead);
  }

  // Steps frames until `done` holds, at most `limit` frames; false when it never did.
  template <class Done>
  bool framesUntil(Done done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) {
        return true;
      }
      harness.frames(1);
    }
    return done();
  }

  static runtime::Clip& picture(const MobUI& mob) {
    return *std::dynamic_pointer_cast<runtime::Clip>(mob.renderer()->picture());
  }
  // The middle of a mob's hit area, on the stage.
  static runtime::Point middle(const MobUI& mob) {
    const runtime::Rect& r = mob.hitRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  int smashed() { return screen().smashedMobs() + screen().smashedSpecialMobs(); }

  MobGameHarness harness;
  std::shared_ptr<MobGame> game;
  std::vector<std::int64_t> finishes;
  int closes = 0;

 private:
  runtime::Subscription finish_;
  runtime::Subscription close_;
};

}  // namespace quintara::game::testing
