/*
 * Drives the gift board through real presses and a clock the test moves by hand, and checks tiles,
 * amounts, luck popup, multiplier and the end of the game. The fixture starts a game from a fixed
 * list of gifts, so each expected amount follows from bet x type x multiplier. A press takes the
 * next entry of that shared list, whichever tile it hits; type 1 raises the multiplier, and type 2
 * opens the popup, whose result is the entry after it. The game ends 2,500 ms after its last gift
 * is settled, reports the win, and closes when the total is pressed.
 */
#include "game/mini/gift/GiftGameplayScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "art/gift/GiftScreenArt.h"
#include "game/mini/GiftGameEvent.h"
#include "game/mini/gift/GiftGame.h"
#include "game/mini/gift/GiftLogic.h"
#include "game/mini/gift/GiftStartScreen.h"
#include "game/mini/gift/GiftTile.h"
#include "game/mini/gift/GiftUI.h"
#include "game/mini/gift/LuckPopup.h"
#include "game/mini/gift/MoneyEffect.h"
#include "game/mini/gift/TotalWonPopup.h"
#include "runtime/TextField.h"
#include "tests/game/support/MiniGameHarness.h"

namespace quintara::game {
namespace {

// Call start() before the other helpers, since they use the screen it sets. GoogleTest makes a new
// fixture for each test, but a second start() within one test keeps winChips and closed as they
// were.
class GiftBoardTest : public ::testing::Test {
 protected:
  // A game on the stage, past its start screen.
  void start(std::int64_t bet, std::vector<int> gifts, int multiplier = 1, double scale = 1,
             runtime::Point at = {}) {
    // The test keeps a pointer to the very list the game takes from, so its size tells how many
    // gifts have been handed out.
    list = std::make_shared<std::vector<int>>(std::move(gifts));
    game = GiftGame::create(GiftGame::THEME_COMMONER, bet, list, multiplier);
    game->setScale(scale);
    game->setPosition(at.x, at.y);
    harness.stage().addChild(game);
    finishes = game->subscribe(GiftGameEvent::FINISH_GIFT_GAME, [this](runtime::Event& event) {
      winChips.push_back(event.as<GiftGameEvent>()->data.at("winChips"));
    });
    closes = game->subscribe(GiftGame::CLOSE_GIFT_GAME, [this](runtime::Event&) { ++closed; });
    harness.tap(*game->startScreen(), {480, 236});
    screen = game->gameplayScreen();
    // A failed ASSERT here leaves only start(), not the test that called it.
    ASSERT_NE(screen, nullptr);
  }

  // A press at a point of the board's own coordinates.
  void pressBoard(runtime::Point local) { harness.tapStage(screen->localToGlobal(local)); }
  void pick(int tile) { harness.tap(*screen->tiles().at(static_cast<std::size_t>(tile))); }
  // Picks a tile and lets its gift and amount play out.
  void pickAndOpen(int tile) {
    pick(tile);
    // One second is enough for a chip's amount to finish its first turn, or for a key to raise the
    // multiplier on display.
    harness.advanceMs(1000);
  }
  bool waitForLuckPopup() {
    // Stops as soon as the popup shows and gives false if that takes over three seconds, so
    // callers assert on it before they touch the popup.
    return harness.advanceUntil([this] { return screen->luckPopupShown(); }, 3000);
  }
  std::vector<std::string> luckAmounts() const {
    std::vector<std::string> texts;
    for (const auto& effect : screen->luckPopup()->moneyEffects()) {
      texts.push_back(effect->moneyText());
    }
    return texts;
  }
  int openedTiles() const {
    int count = 0;
    for (const auto& tile : screen->tiles()) {
      count += tile->seletected() ? 1 : 0;
    }
    return count;
  }

  // Declared first and so destroyed last, after the subscriptions, the screen and the game that
  // run on it.
  testing::MiniGameHarness harness;
  std::shared_ptr<std::vector<int>> list;
  std::shared_ptr<GiftGame> game;
  std::shared_ptr<GiftGameplayScreen> screen;
  runtime::Subscription finishes;
  runtime::Subscription closes;
  std::vector<std::int64_t> winChips;
  int closed = 0;
};

TEST_F(GiftBoardTest, TheBoardHoldsThirtyTilesOfTheArtsSizeFromTheTouchOrigin) {
  // The list holds a single gift, yet the display says 10: it shows the picks allowed, not the
  // entries left.
  start(10, {4});
  ASSERT_EQ(screen->tiles().size(), 30u);
  const auto& first = screen->tiles().front();
  EXPECT_DOUBLE_EQ(first->width(), 110);
  EXPECT_DOUBLE_EQ(first->height(), 84);
  const runtime::Rect corner = first->bounds(screen.get());
  EXPECT_DOUBLE_EQ(corner.x, 221);
  EXPECT_DOUBLE_EQ(corner.y, 15);
  const runtime::Rect last = screen->tiles().back()->bounds(screen.get());
  // Tile 29 lies in column 5 of row 4. The steps of 114 and 90 are the tile's 110 by 84 plus gaps
  // of 4 and 6.
  EXPECT_DOUBLE_EQ(last.x, 221 + 5 * 114);
  EXPECT_DOUBLE_EQ(last.y, 15 + 4 * 90);
  EXPECT_EQ(screen->multiplierDisplay()->text(), "1X");
  EXPECT_EQ(screen->picksDisplay()->text(), "10");
}

// The board frames every tile with a margin inside its border, and the table ends as close
// right of the board as left of the side panel: no empty strip on either side.
TEST_F(GiftBoardTest, TheBoardFramesEveryTileAndTheTableEndsAsNearOnBothSides) {
  start(10, {4});
  const runtime::Node::Ptr board = screen->findDescendant("board");
  const runtime::Node::Ptr panel = screen->findDescendant("sidePanel");
  ASSERT_NE(board, nullptr);
  ASSERT_NE(panel, nullptr);
  const runtime::Rect frame = board->bounds(screen.get());
  constexpr double kBorder = 3;
  for (const auto& tile : screen->tiles()) {
    const runtime::Rect r = tile->bounds(screen.get());
    EXPECT_GE(r.x, frame.x + kBorder);
    EXPECT_GE(r.y, frame.y + kBorder);
    EXPECT_LE(r.right(), frame.right() - kBorder);
    EXPECT_LE(r.bottom(), frame.bottom() - kBorder) << "the bottom row covers the border";
  }
  const double tableLeft = art::GiftScreenArt::kTableX;
  const double tableRight = tableLeft + art::GiftScreenArt::kTableWidth;
  const double rightMargin = tableRight - frame.right();
  EXPECT_GT(rightMargin, 0);
  EXPECT_LE(rightMargin, 10) << "an empty strip right of the board";
  // The panel's distance from the table's left edge must equal the board's from the right edge, so
  // moving or resizing one of them calls for a change to the other.
  EXPECT_DOUBLE_EQ(panel->bounds(screen.get()).x - tableLeft, rightMargin);
  EXPECT_NEAR(tableLeft + tableRight, 960, 1e-9) << "the table is centred in the game area";
}

// Where a revealed amount shows: the plate and its text centred on the gift, before and after
// the multiplier; in the luck popup on each special, whose question mark has gone.
TEST_F(GiftBoardTest, RevealedAmountsAreCentredOnTheirGifts) {
  // Bounds are taken in the screen's coordinates, so nodes at different depths of the tree can be
  // compared.
  const auto centreX = [&](const runtime::Node& node) {
    const runtime::Rect r = node.bounds(screen.get());
    return r.x + r.width / 2;
  };
  // The key raises the multiplier to 2, the chip then shows 100 x 4 = 400 and after it 800, and
  // the luck gift gets 15. The last 4 keeps the list from running out, which would start the end
  // of the game.
  start(100, {1, 4, 2, 15, 4});
  pickAndOpen(0);
  pick(7);
  ASSERT_TRUE(harness.advanceUntil([this] { return !screen->moneyEffects().empty(); }, 1000));
  const auto effect = screen->moneyEffects().front();
  const double giftX = centreX(*screen->tiles()[7]);
  EXPECT_NEAR(centreX(*effect->findDescendant("_moneySprite")), giftX, 1);
  EXPECT_NEAR(centreX(*effect->findDescendant("_moneySprite")->childByName("moneyDisplay")), giftX,
              1);
  // canOnFrame turns false when the amount has played to its end; only then is the multiplied
  // plate in its final place.
  ASSERT_TRUE(harness.advanceUntil([&] { return !effect->canOnFrame(); }, 2000));
  EXPECT_EQ(effect->bonusMoneyText(), "800");
  EXPECT_NEAR(centreX(*effect->findDescendant("_moneyBonusSprite")), giftX, 1);

  pick(8);
  ASSERT_TRUE(waitForLuckPopup());
  const auto popup = screen->luckPopup();
  harness.tap(*popup->special(2));
  harness.advanceMs(500);
  ASSERT_EQ(popup->moneyEffects().size(), 5u);
  for (const auto& amount : popup->moneyEffects()) {
    const runtime::Node::Ptr plate = amount->findDescendant("_moneySprite");
    // The amounts are listed with the chosen special's first, not by special number, so each plate
    // is matched by position. Exactly one special may lie under it: none means it is off centre,
    // two that specials overlap.
    int on = 0;
    for (int n = 1; n <= 5; ++n) {
      const runtime::Clip& special = *popup->special(n);
      if (std::abs(centreX(special) - centreX(*plate)) < 1) {
        ++on;
        const runtime::Node::Ptr mark = special.findDescendant("mark");
        ASSERT_NE(mark, nullptr);
        EXPECT_FALSE(mark->visibleOnStage()) << "special " << n;
      }
    }
    EXPECT_EQ(on, 1) << amount->moneyText();
  }
}

struct PressCase {
  runtime::Point at;  // in the board's coordinates
  int tile;           // -1: ignored
};

TEST_F(GiftBoardTest, APressOpensTheTileUnderItAndAGapCountsForTheTileBefore) {
  // The area starts at (221, 15) in cells of 114 by 90, and each cell owns its right and bottom
  // edge but not its left and top. So x 335 = 221 + 114 is still tile 0 and 335.5 is tile 1. The
  // far edges are 221 + 6 x 114 = 905 and 15 + 5 x 90 = 465.
  const PressCase cases[] = {
      {{221, 100}, -1},    // exactly on the area's left edge
      {{300, 15}, -1},     // exactly on its top edge
      {{220, 100}, -1},    // left of the area
      {{221.5, 15.5}, 0},  // just inside the corner
      {{331, 57}, 0},      // tile 0's right edge
      {{335, 57}, 0},      // the gap to its right
      {{335.5, 57}, 1},    // past the gap: the next column
      {{276, 105}, 0},     // the gap below tile 0
      {{276, 105.5}, 6},   // the next row
      {{905, 465}, 29},    // the last tile's gaps
      {{905.5, 100}, -1},  // right of the sixth column
      {{500, 465.5}, -1},  // below the fifth row
  };
  for (const PressCase& c : cases) {
    // Scaled and moved like the machine screen places it, so presses are mapped from the stage
    // (by a scale whose inverse is exact, so the edges stay exact).
    start(10, {1, 1}, 1, 0.5, {37, 20});
    pressBoard(c.at);
    const int expectedOpened = c.tile < 0 ? 0 : 1;
    EXPECT_EQ(openedTiles(), expectedOpened) << c.at.x << "," << c.at.y;
    // An ignored press must take no gift either, or the player would lose an entry without seeing
    // it.
    EXPECT_EQ(list->size(), c.tile < 0 ? 2u : 1u) << c.at.x << "," << c.at.y;
    if (c.tile >= 0) {
      EXPECT_TRUE(screen->tiles()[static_cast<std::size_t>(c.tile)]->seletected())
          << c.at.x << "," << c.at.y;
    }
    // Takes this case's game off the stage, so the next press meets only the game made for it.
    harness.stage().removeChildren();
  }
}

TEST_F(GiftBoardTest, AnOpenedTileIgnoresPresses) {
  start(10, {1, 1, 1});
  pick(7);
  EXPECT_TRUE(screen->tiles()[7]->seletected());
  EXPECT_EQ(screen->tiles()[7]->currentFrameLabel(), "selected");
  EXPECT_EQ(screen->tiles()[7]->giftType(), 1);
  // Pressed again at once and once more after half a second: neither press may take a second entry
  // from the list.
  pick(7);
  harness.advanceMs(500);
  pick(7);
  EXPECT_EQ(list->size(), 2u);
  EXPECT_EQ(screen->gifts().size(), 1u);
}

TEST_F(GiftBoardTest, AKeyRaisesTheMultiplierThenAChipShowsItsAmountBeforeAndAfter) {
  // One key and ten chips, so the list lasts for all the counted picks.
  start(50, {1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4});
  pickAndOpen(0);
  EXPECT_EQ(screen->multiplierDisplay()->text(), "2X");
  EXPECT_EQ(screen->picksDisplay()->text(), "10");  // a key uses no pick
  EXPECT_TRUE(screen->moneyEffects().empty());      // and shows no amount
  pick(1);
  EXPECT_EQ(screen->picksDisplay()->text(), "9");
  ASSERT_TRUE(harness.advanceUntil([this] { return !screen->moneyEffects().empty(); }, 1000));
  const auto effect = screen->moneyEffects().front();
  // The plate first shows the plain 50 x 4 = 200; the doubled amount comes with the second turn,
  // and the logic's total holds only the doubled one.
  EXPECT_EQ(effect->moneyText(), "200");
  EXPECT_EQ(effect->x(), screen->tiles()[1]->x());
  ASSERT_TRUE(harness.advanceUntil([&] { return !effect->canOnFrame(); }, 2000));
  EXPECT_EQ(effect->currentFrameLabel(), "turn2Finish");
  EXPECT_EQ(effect->bonusMoneyText(), "400");
  EXPECT_EQ(GiftLogic::getInstance().winChips(), 400);
}

TEST_F(GiftBoardTest, WithoutAMultiplierTheAmountStopsAtItsFirstTurn) {
  // The multiplier is 1, so there is no second amount to turn to and the effect rests at
  // turn1Finish.
  start(50, {4, 4});
  pickAndOpen(0);
  ASSERT_EQ(screen->moneyEffects().size(), 1u);
  const auto& effect = screen->moneyEffects().front();
  EXPECT_FALSE(effect->canOnFrame());
  EXPECT_EQ(effect->currentFrameLabel(), "turn1Finish");
  EXPECT_EQ(effect->moneyText(), "200");
}

TEST_F(GiftBoardTest, TheAwardsMultiplierShowsOnBothScreens) {
  // Builds the game without start(), which would press the start screen away before its text could
  // be read.
  list = std::make_shared<std::vector<int>>(std::vector<int>{4});
  auto root = GiftGame::create(GiftGame::THEME_COMMONER, 10, list, 3);
  EXPECT_EQ(root->startScreen()->multiplierDisplay()->htmlText(),
            "<p>You won <font color='#FFCC00'>3</font> bonus game, so multiplier start at "
            "<font color='#FFCC00'>3</font></p>");
  harness.stage().addChild(root);
  harness.tap(*root->startScreen(), {100, 400});
  ASSERT_NE(root->gameplayScreen(), nullptr);
  EXPECT_EQ(root->startScreen(), nullptr);
  EXPECT_EQ(root->gameplayScreen()->multiplierDisplay()->text(), "3X");
}

TEST_F(GiftBoardTest, PressesStopAfterTheTenthCountedPickEvenBeforeTheEndBegins) {
  // Four chips, the luck gift and five more chips make ten counted picks. The 10 after the luck
  // gift is its result and uses none, so 11 of the 13 entries go and two stay.
  start(10, {4, 4, 4, 4, 2, 10, 4, 4, 4, 4, 4, 4, 4});
  for (int tile = 0; tile < 4; ++tile) {
    pick(tile);
  }
  pick(4);  // the luck gift: the board waits for its popup
  pick(5);
  EXPECT_EQ(openedTiles(), 5);
  ASSERT_TRUE(waitForLuckPopup());
  harness.tap(*screen->luckPopup()->special(2));
  // The popup closes 2,000 ms after the choice, and only then does the board take presses again.
  // Tile 5, refused above, is therefore still free for the loop.
  harness.advanceMs(2100);
  EXPECT_FALSE(screen->luckPopupShown());
  for (int tile = 5; tile < 10; ++tile) {
    pick(tile);  // the tenth counted pick is the fifth of these
  }
  EXPECT_FALSE(screen->gameOverDelayRunning());  // nothing has opened yet
  pick(10);
  pick(11);
  EXPECT_EQ(openedTiles(), 10);
  EXPECT_EQ(list->size(), 2u);
  EXPECT_EQ(screen->picksDisplay()->text(), "0");
}

TEST_F(GiftBoardTest, LuckResultTenLeavesTwentyFifteenFifteenTenForTheOthers) {
  start(100, {2, 10, 4});
  pick(0);
  EXPECT_FALSE(screen->touchEnabled());  // at once, before the popup opens
  ASSERT_TRUE(waitForLuckPopup());
  const auto popup = screen->luckPopup();
  EXPECT_DOUBLE_EQ(popup->x(), 566);
  EXPECT_DOUBLE_EQ(popup->y(), 240);
  // Between two specials: nothing is chosen, the popup keeps listening.
  harness.tap(*popup, {(popup->special(3)->x() + popup->special(4)->x()) / 2, 12});
  EXPECT_EQ(popup->chosenSpecial(), 0);
  harness.tap(*popup->special(3));
  EXPECT_EQ(popup->chosenSpecial(), 3);
  // The chosen one first, then the others in special order, from the end of the values left.
  EXPECT_EQ(luckAmounts(), (std::vector<std::string>{"1,000", "2,000", "1,500", "1,500", "1,000"}));
  // The chosen amount and its special stay fully opaque, while the others are dimmed to half.
  EXPECT_DOUBLE_EQ(popup->moneyEffects()[0]->alpha(), 1);
  EXPECT_DOUBLE_EQ(popup->moneyEffects()[1]->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(popup->special(1)->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(popup->special(3)->alpha(), 1);
  EXPECT_EQ(popup->special(3)->currentLabel(), "zoom");
  EXPECT_EQ(popup->special(5)->currentLabel(), "fade");
  // The values for the other four specials are used up, so none is left over or shown twice.
  EXPECT_TRUE(popup->luckValues().empty());
}

TEST_F(GiftBoardTest, LuckResultTwentyLeavesFifteenFifteenTenTen) {
  start(100, {2, 20, 4});
  pick(0);
  ASSERT_TRUE(waitForLuckPopup());
  harness.tap(*screen->luckPopup()->special(1));
  // The five values are 10, 10, 15, 15 and 20. The result is taken out once and the rest are
  // handed out from the largest down, each times the bet of 100.
  EXPECT_EQ(luckAmounts(), (std::vector<std::string>{"2,000", "1,500", "1,500", "1,000", "1,000"}));
}

TEST_F(GiftBoardTest, ALuckResultIsMultipliedOnTheBoardAfterThePopupCloses) {
  start(100, {2, 15, 4}, 2);
  pick(4);
  ASSERT_TRUE(waitForLuckPopup());
  harness.tap(*screen->luckPopup()->special(4));
  // The popup shows amounts without the multiplier: 15 x 100 = 1,500. The factor of 2 comes later
  // on the board, which makes 3,000.
  EXPECT_EQ(luckAmounts(), (std::vector<std::string>{"1,500", "2,000", "1,500", "1,000", "1,000"}));
  EXPECT_TRUE(screen->moneyEffects().empty());  // the popup's amounts are its own
  // 1,999 ms and then 2 more enclose the 2,000 ms that the popup stays after a choice; the board
  // must stay shut right up to that point.
  harness.advanceMs(1999);
  EXPECT_TRUE(screen->luckPopupShown());
  EXPECT_FALSE(screen->touchEnabled());
  harness.advanceMs(2);
  EXPECT_FALSE(screen->luckPopupShown());
  EXPECT_TRUE(screen->touchEnabled());
  ASSERT_EQ(screen->moneyEffects().size(), 1u);
  const auto effect = screen->moneyEffects().front();
  EXPECT_EQ(effect->x(), screen->tiles()[4]->x());
  EXPECT_EQ(effect->moneyText(), "1,500");
  ASSERT_TRUE(harness.advanceUntil([&] { return !effect->canOnFrame(); }, 2000));
  EXPECT_EQ(effect->bonusMoneyText(), "3,000");
  EXPECT_EQ(GiftLogic::getInstance().winChips(), 3000);
  EXPECT_EQ(screen->gifts().front()->gift.type, 15);  // the luck gift became its result
}

TEST_F(GiftBoardTest, ALuckGiftAsTheTenthCountedPickDelaysTheEndUntilItsPopupCloses) {
  start(10, {4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 15, 4});
  for (int tile = 0; tile < 9; ++tile) {
    pickAndOpen(tile);
  }
  // Nine picks are counted and the tenth is still to come, so nothing may have begun to end yet.
  EXPECT_FALSE(screen->gameOverDelayRunning());
  pick(9);
  ASSERT_TRUE(waitForLuckPopup());
  // Six seconds is well beyond the 2,500 ms of the end delay, so a delay begun at the press
  // instead of at the popup's close would have run out here.
  harness.advanceMs(6000);  // the player takes their time
  EXPECT_FALSE(screen->gameOverDelayRunning());
  EXPECT_TRUE(winChips.empty());
  harness.tap(*screen->luckPopup()->special(5));
  harness.advanceMs(2001);
  EXPECT_FALSE(screen->luckPopupShown());
  EXPECT_TRUE(screen->gameOverDelayRunning());
  // The delay counts from the popup's close: 2,400 ms is still short of 2,500, and the next 200 go
  // past it.
  harness.advanceMs(2400);
  EXPECT_TRUE(winChips.empty());
  harness.advanceMs(200);
  // Nine chips of 10 x 4 = 40 and a luck result of 10 x 15 = 150 make 510.
  EXPECT_EQ(winChips, std::vector<std::int64_t>{9 * 40 + 150});
  EXPECT_EQ(screen->totalWonPopup()->chipDisplay()->text(), "510");
}

TEST_F(GiftBoardTest, AnEndThatComesWhileTheLuckPopupIsOpenWaitsForIt) {
  // All ten at once: the chips open while the luck gift does, and start the end, which then
  // finds the popup open.
  start(10, {4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 20});
  for (int tile = 0; tile < 10; ++tile) {
    pick(tile);
  }
  ASSERT_TRUE(waitForLuckPopup());
  // Longer than the end delay, so a game that didn't wait for the popup would have reported its
  // win by now, without the luck result.
  harness.advanceMs(3000);
  EXPECT_TRUE(winChips.empty());
  EXPECT_FALSE(screen->gameOver());
  harness.tap(*screen->luckPopup()->special(1));
  // The popup's 2,000 ms after the choice, then a full end delay of 2,500, and 50 to spare.
  harness.advanceMs(2000 + 2500 + 50);
  EXPECT_EQ(winChips, std::vector<std::int64_t>{9 * 40 + 200});
}

TEST_F(GiftBoardTest, TheTotalPopupTakesOnePressAndOnlyOnceShown) {
  start(50, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4});
  for (int tile = 0; tile < 10; ++tile) {
    pick(tile);
  }
  // The last gifts have opened but the end delay is still running, so the total is neither
  // reported nor on the stage.
  harness.advanceMs(1000);
  EXPECT_TRUE(winChips.empty());
  EXPECT_EQ(screen->totalWonPopup()->parent(), nullptr);
  pick(20);  // the board is closed for presses now
  EXPECT_EQ(closed, 0);
  EXPECT_FALSE(screen->tiles()[20]->seletected());
  harness.advanceMs(2500);
  EXPECT_EQ(winChips, std::vector<std::int64_t>{2000});
  const auto popup = screen->totalWonPopup();
  EXPECT_EQ(popup->parent(), screen.get());
  EXPECT_DOUBLE_EQ(popup->x(), 480);
  EXPECT_DOUBLE_EQ(popup->y(), 236);
  EXPECT_EQ(popup->chipDisplay()->text(), "2,000");
  // The first press closes the game and takes the popup off the screen. The two presses after it,
  // at its old place and on the popup itself, must not send a second close.
  harness.tap(*popup);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(popup->parent(), nullptr);
  harness.tapStage({480, 236});
  harness.tap(*popup);
  EXPECT_EQ(closed, 1);
}

TEST_F(GiftBoardTest, AListThatRunsOutEndsTheGameWithWhatItWon) {
  // Only two counted picks are used, so it is the empty list that ends the game here. The first
  // chip wins 40, the key raises the multiplier to 2 and the second chip wins 80.
  start(10, {4, 1, 4});
  pickAndOpen(0);
  pickAndOpen(1);
  pickAndOpen(2);
  harness.advanceMs(2500);
  EXPECT_EQ(winChips, std::vector<std::int64_t>{40 + 80});
}

TEST_F(GiftBoardTest, AListThatEndsAtALuckGiftStillClosesThePopupAndEndsTheGame) {
  // The luck gift is the last entry, so there is no result to take. The choice must still close
  // the popup, or the game would stay stuck behind it; the total is just the chip's 40.
  start(10, {4, 2});
  pickAndOpen(0);
  pick(1);
  ASSERT_TRUE(waitForLuckPopup());
  harness.tap(*screen->luckPopup()->special(3));
  EXPECT_TRUE(screen->luckPopup()->moneyEffects().empty()) << "no result to reveal";
  harness.advanceMs(2001);
  EXPECT_FALSE(screen->luckPopupShown());
  EXPECT_TRUE(screen->gameOverDelayRunning());
  EXPECT_EQ(screen->moneyEffects().size(), 1u) << "only the chip's amount";
  harness.advanceMs(2500);
  EXPECT_EQ(winChips, std::vector<std::int64_t>{40});
  harness.tap(*screen->totalWonPopup());
  EXPECT_EQ(closed, 1);
}

TEST_F(GiftBoardTest, DisposingStopsAnEndThatIsUnderWay) {
  start(10, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4});
  for (int tile = 0; tile < 10; ++tile) {
    pick(tile);
  }
  harness.advanceMs(1000);
  // Makes sure the delay really is running, since otherwise the silence checked after the dispose
  // would prove nothing.
  ASSERT_TRUE(screen->gameOverDelayRunning());
  game->dispose();
  EXPECT_EQ(game->parent(), &harness.stage());  // the creator removes it
  EXPECT_EQ(game->gameplayScreen(), nullptr);
  // Twice the end delay, so a timer that outlived the dispose would have reported a win.
  harness.advanceMs(5000);
  EXPECT_TRUE(winChips.empty());
  // The fixture's own pointer keeps the screen alive after the game has let go of it, so a press
  // can still be tried; it must open nothing.
  pick(12);
  EXPECT_FALSE(screen->tiles()[12]->seletected());
}

}  // namespace
}  // namespace quintara::game
