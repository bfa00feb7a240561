#include "game/mini/gift/GiftLogic.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/mini/gift/GiftFactory.h"
#include "game/mini/gift/GiftGame.h"
#include "server/slot/GiftPicks.h"

namespace quintara::game {
namespace {

std::shared_ptr<std::vector<int>> list(std::vector<int> values) {
  return std::make_shared<std::vector<int>>(std::move(values));
}

TEST(GiftGameTest, CalculateMoneyIsBetTimesTypeExceptForKeyAndLuck) {
  EXPECT_EQ(GiftGame::calculateMoney(4, 250), 1000);
  EXPECT_EQ(GiftGame::calculateMoney(15, 3), 45);
  EXPECT_EQ(GiftGame::calculateMoney(10, 7), 70);
  EXPECT_EQ(GiftGame::calculateMoney(20, 20000), 400000);
  EXPECT_EQ(GiftGame::calculateMoney(1, 250), 0);
  EXPECT_EQ(GiftGame::calculateMoney(2, 250), 0);
}

struct Step {
  int pickedGift;
  int multiply;
  std::int64_t winChips;
  int picks;
};

TEST(GiftLogicTest, PicksHandOutTheListInOrderWithKeysLuckAndChips) {
  GiftLogic& logic = GiftLogic::getInstance();
  logic.reset();
  auto gifts = list({4, 1, 4, 2, 15, 1, 2, 20, 7, 4});
  logic.setup(50, gifts, 2);
  const Step expected[] = {
      {4, 2, 400, 9},    // 50 x 4 x 2
      {1, 3, 400, 9},    // a key raises the multiplier and uses no pick
      {4, 3, 1000, 8},   // + 50 x 4 x 3
      {2, 3, 1000, 7},   // a luck gift uses a pick and wins nothing itself
      {15, 3, 3250, 7},  // its result: + 50 x 15 x 3, no pick
      {1, 4, 3250, 7},  {2, 4, 3250, 6}, {20, 4, 7250, 6},  // + 50 x 20 x 4
      {7, 4, 7250, 6},                                      // an unknown type changes nothing
      {4, 4, 8050, 5},
  };
  for (const Step& step : expected) {
    const std::optional<PickResult> result = logic.pickGift();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->pickedGift, step.pickedGift);
    EXPECT_EQ(result->multiply, step.multiply) << "after " << step.pickedGift;
    EXPECT_EQ(result->winChips, step.winChips) << "after " << step.pickedGift;
    EXPECT_EQ(result->picks, step.picks) << "after " << step.pickedGift;
    EXPECT_EQ(result->bet, 50);
  }
  // The logic took the entries out of the caller's own list.
  EXPECT_TRUE(gifts->empty());
  EXPECT_FALSE(logic.pickGift().has_value());
  EXPECT_EQ(logic.finishGame().at("winChips"), 8050);
}

TEST(GiftLogicTest, AMissingOrUsedUpListHandsOutNothing) {
  GiftLogic& logic = GiftLogic::getInstance();
  logic.reset();
  EXPECT_FALSE(logic.pickGift().has_value());  // no list at all
  logic.setup(10, list({}));
  EXPECT_FALSE(logic.pickGift().has_value());
  logic.setup(10, list({4}));
  EXPECT_TRUE(logic.pickGift().has_value());
  EXPECT_FALSE(logic.pickGift().has_value());
  EXPECT_EQ(logic.winChips(), 40);
  EXPECT_EQ(logic.picks(), 9);
}

TEST(GiftLogicTest, ResetStartsAFreshGame) {
  GiftLogic& logic = GiftLogic::getInstance();
  EXPECT_EQ(logic.bet(), 1);  // as made
  logic.setup(100, list({1, 4, 4}), 3);
  logic.pickGift();
  logic.pickGift();
  logic.reset();
  EXPECT_EQ(logic.bet(), 0);
  EXPECT_EQ(logic.multiply(), 1);
  EXPECT_EQ(logic.winChips(), 0);
  EXPECT_EQ(logic.picks(), GiftLogic::PICKS);
  EXPECT_FALSE(logic.pickGift().has_value());
}

// The server credits what the client shows: replaying its lists through the pick logic, as the
// board does (until no pick is left), gives the server's credited amount.
TEST(GiftLogicTest, ReplayingServerListsGivesWhatTheServerCredits) {
  GiftLogic& logic = GiftLogic::getInstance();
  std::mt19937_64 random(2024);
  for (int game = 0; game < 300; ++game) {
    const std::vector<std::int32_t> picked = server::GiftPicks::generate(random);
    const int times = 1 + game % 3;
    const std::int64_t bet = game % 2 == 0 ? 2 : 20000;
    logic.reset();
    logic.setup(bet, list(std::vector<int>(picked.begin(), picked.end())), times);
    // A board pick while picks are left; a luck gift's popup takes one more entry.
    while (logic.picks() > 0) {
      const std::optional<PickResult> pick = logic.pickGift();
      if (!pick) {
        break;
      }
      if (pick->pickedGift == 2) {
        logic.pickGift();
      }
    }
    EXPECT_EQ(logic.winChips(), server::GiftPicks::creditedWin(picked, bet, times))
        << "game " << game;
    EXPECT_TRUE(logic.exhausted()) << "a server list ends with its tenth counted pick";
  }
}

TEST(GiftSingletonTest, TheLogicRefusesASecondInstance) {
  GiftLogic& logic = GiftLogic::getInstance();
  try {
    GiftLogic second;
    FAIL() << "a second GiftLogic was made";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "GiftLogic singleton exception");
  }
  EXPECT_EQ(&GiftLogic::getInstance(), &logic);
}

TEST(GiftSingletonTest, TheFactoryRefusesASecondInstance) {
  GiftFactory& factory = GiftFactory::getInstance();
  try {
    GiftFactory second;
    FAIL() << "a second GiftFactory was made";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "GiftFactory singleton exception");
  }
  EXPECT_EQ(&GiftFactory::getInstance(), &factory);
}

TEST(GiftSingletonTest, AnInstanceMadeDirectlyFirstIsTheOneOfTheProgram) {
  GiftLogic first;
  EXPECT_EQ(&GiftLogic::getInstance(), &first);
  EXPECT_THROW(GiftLogic{}, std::logic_error);
}

}  // namespace
}  // namespace quintara::game
