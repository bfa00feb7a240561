// The lobby's timed chip bonus over the scripted peer: asked when the lobby shows, the countdown
// on the virtual clock, the collection and its refusal, the ticking stopping off the stage, and
// the offer on the screen at every design width.

#include "game/view/chipBonus/ChipBonusPanel.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/view/button/MobileButton.h"
#include "game/view/screen/LobbyScreen.h"
#include "runtime/TextField.h"
#include "tests/game/support/SocialViewFixture.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

// Builds the answer used for both getBonusInfo and collectBonus. A refusal carries the amount and
// the time left as well, which lets the panel restart its countdown from it. The moment is in
// milliseconds and the remainder in seconds: 61 seconds left gives 1,700,000,061,000 and 61.
net::TypedObject offer(bool success, std::int64_t chips, std::int64_t secondsLeft) {
  net::TypedObject answer;
  answer.putBool("success", success);
  if (!success) {
    answer.putString("errorMessage", "Your next bonus is not ready yet");
  }
  answer.putLong("bonusChips", chips);
  answer.putLong("nextBonusAt", 1'700'000'000'000 + secondsLeft * 1000);
  answer.putLong("nextBonusIn", secondsLeft);
  return answer;
}

class ChipBonusPanelTest : public SocialViewFixture {
 protected:
  // Showing the lobby is what sends the first getBonusInfo, so each test of this fixture starts
  // with one request already out. The member initializer of lobby has run before this body,
  // although it is declared below.
  ChipBonusPanelTest() { harness.stage().addChildAt(lobby, 0); }
  // The path must exist in the lobby's content, as the result is dereferenced at once.
  runtime::Node& part(std::string_view path) const { return *lobby->contentNode()->findPath(path); }
  const std::string& shown() const {
    return static_cast<runtime::TextField&>(part("chipBonus/bonusTxt")).text();
  }
  MobileButton& button() const { return static_cast<MobileButton&>(part("chipBonus/bonusButton")); }

  std::shared_ptr<LobbyScreen> lobby = std::make_shared<LobbyScreen>();
};

TEST_F(ChipBonusPanelTest, TheLobbyAsksAndCountsDownOnTheVirtualClock) {
  EXPECT_EQ(sent("getBonusInfo"), 1u);
  EXPECT_EQ(shown(), "...");
  EXPECT_FALSE(button().enable());

  // 3725 seconds are 1 hour, 2 minutes and 5 seconds.
  deliver("getBonusInfo", offer(true, 10000, 3725));
  EXPECT_EQ(shown(), "1:02:05");
  EXPECT_FALSE(button().enable());
  harness.advanceMs(1000);
  EXPECT_EQ(shown(), "1:02:04");
  // One second has already gone, so 3724 - 3723 leaves the last second before the bonus is due.
  harness.advanceMs(3723 * 1000);
  EXPECT_EQ(shown(), "0:00:01");
  tap(button());
  EXPECT_EQ(sent("collectBonus"), 0u) << "not due: the disabled button sends nothing";
  harness.advanceMs(1000);
  EXPECT_EQ(shown(), "COLLECT 10,000");
  EXPECT_TRUE(button().enable());
}

TEST_F(ChipBonusPanelTest, ACollectionWaitsForTheServerAndARefusalIsAlertedAndRecounted) {
  deliver("getBonusInfo", offer(true, 500, 0));
  ASSERT_TRUE(button().enable());
  tap(button());
  EXPECT_EQ(sent("collectBonus"), 1u);
  EXPECT_FALSE(button().enable()) << "one collection at a time";
  tap(button());
  EXPECT_EQ(sent("collectBonus"), 1u);

  // The refusal's own message is what the alert shows, and its 61 seconds replace the offer that
  // was due.
  deliver("collectBonus", offer(false, 500, 61));
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Your next bonus is not ready yet"});
  EXPECT_EQ(shown(), "0:01:01");

  net::TypedObject collected = offer(true, 500, 14400);
  collected.putLong("collected", 500);
  deliver("collectBonus", collected);
  EXPECT_EQ(shown(), "4:00:00");
  EXPECT_EQ(GameHarness::alerts().size(), 1u) << "a success alerts nothing";
}

TEST_F(ChipBonusPanelTest, OffTheStageNothingTicksAndBackOnItAsksAgain) {
  deliver("getBonusInfo", offer(true, 500, 120));
  EXPECT_TRUE(lobby->chipBonus().ticking());
  harness.stage().removeChild(*lobby);
  EXPECT_FALSE(lobby->chipBonus().ticking());
  // The text stands still for these five seconds, yet it reads 0:01:55 once the lobby is back: the
  // time left comes from the clock (120 - 5 = 115), not from a count of ticks. The second request
  // is still unanswered at that point.
  harness.advanceMs(5000);
  EXPECT_EQ(shown(), "0:02:00") << "no tick off the stage";
  harness.stage().addChildAt(lobby, 0);
  EXPECT_TRUE(lobby->chipBonus().ticking());
  EXPECT_EQ(shown(), "0:01:55");
  EXPECT_EQ(sent("getBonusInfo"), 2u);
}

TEST(ChipBonusPanelText, CountdownFormat) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "0:00:00"}, {59, "0:00:59"}, {61, "0:01:01"}, {14399, "3:59:59"}, {36000, "10:00:00"}};
  // Minutes and seconds have two digits while hours are not padded and may grow past one digit.
  for (const auto& c : cases) {
    EXPECT_EQ(ChipBonusPanel::countdownText(c.seconds), c.text);
  }
}

TEST(ChipBonusPanelFit, TheOfferIsOnTheScreenBesideTheFriendsButtonAtEveryWidth) {
  FramePlatform platform;
  for (const auto& [width, height] : {std::pair{1280, 720}, {1024, 768}, {960, 640}}) {
    // Measured before the lobby is built, so that the design width read next and the layout belong
    // to the same screen size.
    measureScreen(width, height);
    const double w = MainData::getInstance().designWidth();
    SCOPED_TRACE(w);
    auto lobby = std::make_shared<LobbyScreen>();
    platform.stage().addChildAt(lobby, 0);
    const runtime::Node& root = *lobby->contentNode();
    const runtime::Rect bonus = root.findPath("chipBonus")->bounds(&root);
    // All bounds are taken in the content node's coordinates, which makes them comparable with
    // each other and with the design size.
    EXPECT_GE(bonus.x, root.findPath("friendsButton")->bounds(&root).right() + 20);
    EXPECT_LE(bonus.right(), w - 20 + 1e-9);
    EXPECT_LE(bonus.bottom(), 640 + 1e-9);
    EXPECT_GE(bonus.y, root.findPath("slotSelection")->bounds(&root).bottom());
    // The longest texts it shows are not cut.
    auto& text = static_cast<runtime::TextField&>(*root.findPath("chipBonus/bonusTxt"));
    for (const char* shown : {"COLLECT 100,000", "168:00:00"}) {
      text.setText(shown);
      // The field loses a gutter on both sides, so the text has to fit in the box width less two
      // gutters.
      EXPECT_LE(text.textWidth() + 2 * runtime::TextField::kGutter, text.boxWidth()) << shown;
    }
    platform.stage().removeChild(*lobby);
  }
}

}  // namespace
}  // namespace quintara::game::testing
