/*
 * Plays gift games from the start screen to the total and checks that the player sees, and the
 * creator is told, the amount the server credits for the same list. Creator takes the machine
 * screen's part and logs the finish and close events. playToTheTotal drives the presses and the
 * clock but leaves the total popup open, so a test can press it itself. The order in the log
 * matters: finish comes with the total, close only once the popup is pressed. The last tests look
 * at how the root is built and at art without its behaviour.
 */
#include "game/mini/gift/GiftGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/mini/GiftGameEvent.h"
#include "game/mini/gift/GiftFactory.h"
#include "game/mini/gift/GiftGameplayScreen.h"
#include "game/mini/gift/GiftStartScreen.h"
#include "game/mini/gift/GiftTile.h"
#include "game/mini/gift/LuckPopup.h"
#include "game/mini/gift/TotalWonPopup.h"
#include "runtime/TextField.h"
#include "server/slot/GiftPicks.h"
#include "tests/game/support/MiniGameHarness.h"

namespace quintara::game {
namespace {

// Digits grouped by three, as the total is shown.
std::string grouped(std::int64_t amount) {
  std::string digits = std::to_string(amount);
  // Works from the right, so an inserted comma doesn't move the places still to come. For 2000 the
  // only place is 4 - 3 = 1, which gives 2,000; three digits start at 0 and stay as they are.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
    digits.insert(static_cast<std::size_t>(i), ",");
  }
  return digits;
}

// What the machine screen does with a root: lays it over the machine, reports the finish and,
// on the close, takes it off, disposes it and drops it from inside its own listener.
class Creator {
 public:
  Creator(testing::MiniGameHarness& harness, std::shared_ptr<GiftGame> root) : root_(root) {
    layer_ = harness.stage().addChild(runtime::Node::create("miniGameLayer"));
    root->setScale(1.125);
    root->setPosition(60, 73);
    finish_ = root->subscribe(GiftGameEvent::FINISH_GIFT_GAME, [this](runtime::Event& event) {
      log.push_back("finish " + std::to_string(event.as<GiftGameEvent>()->data.at("winChips")));
    });
    close_ = root->subscribe(GiftGame::CLOSE_GIFT_GAME, [this](runtime::Event&) {
      log.push_back("close");
      layer_->removeChild(*root_);
      root_->dispose();
      // From here on root() gives null, and the game lives on only where someone else still holds
      // a pointer to it.
      root_.reset();
    });
    layer_->addChild(root);
  }

  // This is a reference to the member that the close empties, so a caller that needs the game
  // afterwards has to copy the pointer first.
  const std::shared_ptr<GiftGame>& root() const { return root_; }
  std::vector<std::string> log;

 private:
  runtime::Node::Ptr layer_;
  std::shared_ptr<GiftGame> root_;
  runtime::Subscription finish_;
  runtime::Subscription close_;
};

// Plays as a person would: opens tiles in order, chooses a special when the luck popup asks,
// until the total shows. Returns the total-won popup (null if it never showed).
std::shared_ptr<TotalWonPopup> playToTheTotal(testing::MiniGameHarness& harness, GiftGame& root,
                                              int seed) {
  harness.tap(*root.startScreen(), {300, 200});
  const auto screen = root.gameplayScreen();
  if (!screen) {
    return nullptr;
  }
  std::size_t next = 0;
  // 80 steps of 700 ms limit the play to 56 seconds of game time, so a game that gets stuck yields
  // null instead of an endless loop.
  for (int step = 0; step < 80; ++step) {
    if (screen->totalWonPopup()->parent() == screen.get()) {
      return screen->totalWonPopup();
    }
    // Once a special is chosen, chosenSpecial is no longer 0 and the steps just let time pass
    // until the popup has gone and the board takes presses again.
    if (screen->luckPopupShown() && screen->luckPopup()->chosenSpecial() == 0) {
      // Gives a special from 1 to 5 that varies with the game: seed 7 at step 4 makes 1 + 11 % 5 =
      // 2.
      harness.tap(*screen->luckPopup()->special(1 + (seed + step) % 5));
    } else if (screen->touchEnabled() && next < screen->tiles().size()) {
      harness.tap(*screen->tiles()[next++]);
    }
    harness.advanceMs(700);
  }
  return nullptr;
}

TEST(GiftGameTest, AWholeGameShowsAndReportsExactlyWhatTheServerCredits) {
  struct Game {
    std::uint64_t seed;
    int times;
    std::int64_t bet;
  };
  const Game games[] = {{1, 1, 2}, {7, 2, 50}, {19, 3, 100}, {23, 1, 1000}, {42, 2, 20000}};
  for (const Game& g : games) {
    testing::MiniGameHarness harness;
    std::mt19937_64 random(g.seed);
    const std::vector<std::int32_t> picked = server::GiftPicks::generate(random);
    // The expected amount comes from the server's code alone. The game gets its own copy of the
    // list, because picking takes entries out of it.
    const std::int64_t credited = server::GiftPicks::creditedWin(picked, g.bet, g.times);
    Creator creator(
        harness, GiftGame::create(GiftGame::THEME_COMMONER, g.bet,
                                  std::make_shared<std::vector<int>>(picked.begin(), picked.end()),
                                  g.times));
    // A copy of the pointer, which keeps the game alive after the creator drops it, so its parent
    // can still be read below.
    const std::shared_ptr<GiftGame> root = creator.root();
    const auto popup = playToTheTotal(harness, *root, static_cast<int>(g.seed));
    ASSERT_NE(popup, nullptr) << "seed " << g.seed;
    EXPECT_EQ(popup->chipDisplay()->text(), grouped(credited)) << "seed " << g.seed;
    // Comparing the whole log also proves that finish came once and that no close came with it.
    EXPECT_EQ(creator.log, std::vector<std::string>{"finish " + std::to_string(credited)});
    harness.advanceMs(5000);  // the popup waits for the player
    EXPECT_EQ(creator.log.size(), 1u);
    harness.tap(*popup);
    EXPECT_EQ(creator.log,
              (std::vector<std::string>{"finish " + std::to_string(credited), "close"}));
    EXPECT_EQ(creator.root(), nullptr);
    EXPECT_EQ(root->parent(), nullptr);
    harness.advanceMs(3000);  // nothing of the disposed game runs on
    EXPECT_EQ(creator.log.size(), 2u);
  }
}

TEST(GiftGameTest, TenChipGiftsOfFiftyShowTwoThousand) {
  testing::MiniGameHarness harness;
  // Each gift of type 4 wins 50 x 4 = 200, and ten of them make 2,000; the multiplier is left at
  // its default, which changes nothing.
  Creator creator(harness, GiftGame::create(GiftGame::THEME_COMMONER, 50,
                                            std::make_shared<std::vector<int>>(10, 4)));
  const auto popup = playToTheTotal(harness, *creator.root(), 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->chipDisplay()->text(), "2,000");
  EXPECT_EQ(creator.log, std::vector<std::string>{"finish 2000"});
}

TEST(GiftGameTest, TheRootIsClippedToTheGameAreaAndStartsOnItsStartScreen) {
  testing::MiniGameHarness harness;
  auto root = GiftGame::create(7, 10, std::make_shared<std::vector<int>>(1, 4), 2);
  EXPECT_EQ(root->className(), "GiftGame");
  EXPECT_EQ(root->clipRect(), (runtime::Rect{0, 0, 960, 473}));
  ASSERT_GE(root->numChildren(), 2u);
  // The mask that clips the game is itself a child and lies first, so it counts in numChildren.
  EXPECT_EQ(root->childAt(0), root->mask());
  // Every theme, known or not, gets the Commoner art.
  EXPECT_EQ(GiftFactory::getInstance().theme(), 7);
  ASSERT_NE(root->startScreen(), nullptr);
  EXPECT_EQ(root->startScreen()->name(), "CommonerGifStartScreen");
  EXPECT_EQ(root->startScreen()->className(), "GiftStartScreen");
  EXPECT_EQ(root->gameplayScreen(), nullptr);
  harness.stage().addChild(root);
  // A press near the corner starts the game too; the player need not hit a certain spot.
  harness.tap(*root->startScreen(), {900, 30});
  ASSERT_NE(root->gameplayScreen(), nullptr);
  EXPECT_EQ(root->gameplayScreen()->name(), "CommonerGiftGameplayScreen");
  EXPECT_EQ(root->gameplayScreen()->parent(), root.get());
  EXPECT_EQ(root->startScreen(), nullptr);
  EXPECT_EQ(root->numChildren(), 2u);  // the mask and the board
  harness.tap(*root->gameplayScreen()->tiles()[3]);
  EXPECT_TRUE(harness.runtime().debug().contains(
      "[GiftGame] Create Gift of type:4, Renderer target:CommonerGiftChipRendererDesign"));
}

TEST(GiftGameTest, WithoutTheBehavioursTheArtAndCodeDisagreeLoudly) {
  testing::MiniGameHarness harness;
  // Replaces the start screen's behaviour with an empty one, so that creating the game has to
  // throw rather than give a start screen that can't respond.
  harness.runtime().symbols().registerBehaviour("GiftStartScreen", {});
  EXPECT_THROW(GiftGame::create(1, 10, std::make_shared<std::vector<int>>(1, 4)), std::logic_error);
}

}  // namespace
}  // namespace quintara::game
