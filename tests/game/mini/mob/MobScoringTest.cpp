// What the game reports and what its score popup shows for the mobs smashed in a game.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/mini/mob/MobGameplayScreen.h"
#include "game/mini/mob/MobUI.h"
#include "game/mini/mob/ScorePopup.h"
#include "runtime/TextField.h"
#include "tests/game/mini/mob/MobGameFixture.h"

namespace quintara::game {
namespace {

// One game's input and its expected results. The popup's values are strings because the display's
// formatting is checked too, such as "30K" for 30000 and "0.5" for half a chip.
struct Scoring {
  std::int64_t bet;
  int multiplier;
  int ordinary;
  int special;
  // The popup: each kind's share of the bet and its total, and the reward (multiplier applied,
  // the half bet exact); the finish event: the base amount (half bet rounded down, no multiplier).
  const char* perMob;
  const char* mobTotal;
  const char* perSpecial;
  const char* specialTotal;
  const char* reward;
  std::int64_t reported;
};

// GoogleTest finds this function by its name and parameter type and uses it to describe the case
// when a test fails.
void PrintTo(const Scoring& s, std::ostream* out) {
  *out << "bet " << s.bet << " x" << s.multiplier << ", " << s.ordinary << " mobs and " << s.special
       << " special";
}

// Builds names such as Bet10Times1_7Mobs2Special. GoogleTest accepts only letters, digits and
// underscores here and needs each name to be unique, so two rows with the same four inputs would
// clash.
std::string caseName(const ::testing::TestParamInfo<Scoring>& info) {
  const Scoring& s = info.param;
  return "Bet" + std::to_string(s.bet) + "Times" + std::to_string(s.multiplier) + "_" +
         std::to_string(s.ordinary) + "Mobs" + std::to_string(s.special) + "Special";
}

class MobScoringTest : public ::testing::TestWithParam<Scoring> {};

TEST_P(MobScoringTest, PopupShowsTheRewardAndTheFinishEventCarriesTheBaseAmount) {
  const Scoring& s = GetParam();
  testing::MobGameFixture f;
  MobGameplayScreen& screen = f.start(s.bet, s.multiplier);
  // The counts are raised once play has begun, past the countdown.
  f.toGameFrame(0);
  for (int i = 0; i < s.ordinary; ++i) {
    // Raises the count directly instead of tapping mobs, so the numbers are exact and do not
    // depend on which kinds the random board offers. Nothing is pressed during play, so nothing
    // else adds to them.
    screen.inCreaseMobCount(MobUI::MOB);
  }
  for (int i = 0; i < s.special; ++i) {
    screen.inCreaseMobCount(MobUI::SPECIAL_MOB);
  }
  const int smashed = s.ordinary + s.special;
  // The display stays blank until something is smashed, rather than showing 0.
  EXPECT_EQ(screen.smashDisplay()->text(), smashed == 0 ? "" : std::to_string(smashed));
  f.toGameFrame(30 * 60);

  // Exactly one finish event is expected, and its amount leaves out the multiplier that the
  // popup's reward includes.
  EXPECT_EQ(f.finishes, std::vector<std::int64_t>{s.reported});
  const ScorePopup& popup = *screen.scorePopup();
  EXPECT_EQ(popup.field("_messageDisplay")->htmlText(),
            "<p><font color='#082F3C'>You Smashed </font> <font color='#92291E'>" +
                std::to_string(s.ordinary + s.special) +
                "</font> <font color='#082F3C'> Mobs!</font> </p>");
  EXPECT_EQ(popup.field("_numMobDisplay")->text(), std::to_string(s.ordinary));
  EXPECT_EQ(popup.field("_numSpecialMobDisplay")->text(), std::to_string(s.special));
  EXPECT_EQ(popup.field("_betPerMobDisplay")->text(), s.perMob);
  EXPECT_EQ(popup.field("_totalMobChipDisplay")->text(), s.mobTotal);
  EXPECT_EQ(popup.field("_betPerSpecialMobDisplay")->text(), s.perSpecial);
  EXPECT_EQ(popup.field("_totalSpecialMobChipDisplay")->text(), s.specialTotal);
  EXPECT_EQ(popup.field("_rewardDisplay")->htmlText(),
            std::string("<p><font color='#082F3C'>Your reward is </font> <font color='#92291E'>") +
                s.reward + "</font> <font color='#082F3C'> Chips </font> </p>");
  EXPECT_FALSE(popup.field("_messageDisplay")->mouseEnabled());
  // The counts start again from nothing.
  EXPECT_EQ(screen.smashedMobs() + screen.smashedSpecialMobs(), 0);
}

// An ordinary mob is worth half the bet and a special one the whole bet. For bet 5 times 2 with 3
// and 1 smashed, the popup shows 2.5 * 2 = 5 and 5 * 2 = 10 per mob, so 15 + 10 = 25, while the
// event carries 2 * 3 + 5 * 1 = 11. With bet 1 the half rounds down to 0, so two ordinary mobs
// show a reward of 1 but report 0.
INSTANTIATE_TEST_SUITE_P(Examples, MobScoringTest,
                         ::testing::Values(Scoring{10, 1, 7, 2, "5", "35", "10", "20", "55", 55},
                                           Scoring{5, 2, 3, 1, "5", "15", "10", "10", "25", 11},
                                           Scoring{1, 1, 2, 0, "0.5", "1", "1", "0", "1", 0},
                                           Scoring{1, 1, 3, 1, "0.5", "1.5", "1", "1", "2.5", 1},
                                           Scoring{10, 3, 0, 0, "15", "0", "30", "0", "0", 0},
                                           Scoring{20000, 3, 40, 5, "30K", "1.2M", "60K", "300K",
                                                   "1,500,000", 500000}),
                         caseName);

}  // namespace
}  // namespace quintara::game
