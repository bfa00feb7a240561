/*
 * Checks the lobby as a player meets it: the header fitted to the screen width, the balance, name
 * and picture taken from the hub, the three tier buttons, the store button and the shimmering
 * cards. Player data goes into the shared MainData, and the lobby picks it up on arrival and from
 * updates while it is on the stage. Much of the checking is therefore about order: what was set
 * before the lobby was shown, while it was shown, or after it was removed.
 */
#include "game/view/screen/LobbyScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/view/avatar/Avatar.h"
#include "game/view/button/MobileButton.h"
#include "game/view/idle/TierCardShimmer.h"
#include "game/view/window/StoreWindow.h"
#include "runtime/Bitmap.h"
#include "runtime/HttpClient.h"
#include "runtime/Picture.h"
#include "runtime/TextField.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

class LobbyScreenTest : public ::testing::Test {
 protected:
  runtime::Node& part(std::string_view path) { return *lobby->contentNode()->findPath(path); }
  runtime::TextField& text(std::string_view path) {
    return static_cast<runtime::TextField&>(part(path));
  }
  // Index 0 puts the lobby beneath whatever the stage already holds.
  void show() { platform.stage().addChildAt(lobby, 0); }
  // Sets a fresh MyInfo each time; a missing chips value stands for a balance not yet received,
  // which differs from a balance of 0.
  static void setPlayer(std::optional<double> chips, std::string name) {
    auto info = std::make_shared<MyInfo>();
    info->chips = chips;
    info->displayName = std::move(name);
    MainData::getInstance().setMyInfo(info);
  }

  FramePlatform platform;
  std::shared_ptr<LobbyScreen> lobby = std::make_shared<LobbyScreen>();
};

TEST_F(LobbyScreenTest, TheStoreButtonTakesHalfOfTheSpareHeaderWidth) {
  const struct {
    int width, height;
    double w;      // the design-unit screen width
    double widen;  // round((W - 971) / 2), halves up
  } screens[] = {
      {960, 640, 960, -5}, {1280, 720, 1138, 84}, {1024, 768, 853, -59}, {1133, 680, 1066, 48}};
  for (const auto& s : screens) {
    SCOPED_TRACE(s.w);
    // The size is measured before the lobby is built, and each size gets its own lobby because the
    // layout runs once per lobby.
    measureScreen(s.width, s.height);
    ASSERT_EQ(MainData::getInstance().designWidth(), s.w);
    auto fresh = std::make_shared<LobbyScreen>();
    const runtime::Node& root = *fresh->contentNode();
    const runtime::Node& store = *root.findPath("storeButton");
    // Read before the lobby joins the stage, as arrival is what runs the layout and changes this
    // width.
    const double before = store.width();
    // The lobby stays hidden until that layout has run, so the unfitted art is not seen.
    EXPECT_FALSE(fresh->visible());
    platform.stage().addChildAt(fresh, 0);

    EXPECT_TRUE(fresh->visible());
    EXPECT_NEAR(store.width(), before + s.widen, 1e-9);
    const auto& name = *root.findPath("userName");
    EXPECT_NEAR(store.x(), name.x() + name.width() + 10, 1e-9);
    EXPECT_NEAR(root.findPath("settingButton")->x(), s.w - 70, 1e-9);
    const auto& money = static_cast<const runtime::TextField&>(*root.findPath("myMoneyTxt"));
    // The text starts 49 inside the button and is 104 narrower, which leaves 55 free at its right
    // end.
    EXPECT_NEAR(money.x(), store.x() + 49, 1e-9);
    EXPECT_NEAR(money.boxWidth(), store.width() - 104, 1e-9);
    const auto& selection = *root.findPath("slotSelection");
    EXPECT_NEAR(selection.x() + selection.width() / 2, s.w / 2, 1e-9);
    EXPECT_NEAR(root.findPath("bgHeaderPattern")->width(), s.w, 1e-9);
    EXPECT_DOUBLE_EQ(fresh->scaleX(), *MainData::getInstance().stageRatio);

    // The art fits every width: the header's pieces in order without overlapping, everything
    // on the screen.
    const runtime::Node& settings = *root.findPath("settingButton");
    EXPECT_LT(root.findPath("avatarClickArea")->x() + root.findPath("avatarClickArea")->width(),
              store.x());
    EXPECT_LT(store.x() + store.width() + 6, settings.x());
    for (const char* piece : {"slotSelection", "settingButton", "storeButton", "friendsButton",
                              "avatar", "bgHeaderPattern"}) {
      // Measured against the lobby's own content, so the limits are design units, w by 640,
      // whatever the scale.
      const runtime::Rect r = root.findPath(piece)->bounds(&root);
      EXPECT_GE(r.x, -1e-9) << piece;
      EXPECT_LE(r.right(), s.w + 1e-9) << piece;
      EXPECT_LE(r.bottom(), 640 + 1e-9) << piece;
    }
    fresh->removeFromParent();
  }
}

TEST_F(LobbyScreenTest, TheLayoutRunsOnceAndLaterShowingsKeepIt) {
  show();
  const double storeWidth = part("storeButton").width();
  lobby->removeFromParent();
  show();
  // The button is widened relative to its present width, so running the layout again would add the
  // difference a second time.
  EXPECT_EQ(part("storeButton").width(), storeWidth);
}

TEST_F(LobbyScreenTest, ShowsEveryReportedBalanceOnArrivalZeroIncludedButNoneBeforeTheFirst) {
  // The text that comes with the art is the reference: with no balance known it must stay
  // untouched.
  const std::string before = text("myMoneyTxt").text();
  setPlayer(std::nullopt, "Ada");
  show();
  EXPECT_EQ(text("myMoneyTxt").text(), before) << "no balance received yet";

  setPlayer(100000, "Ada");
  EXPECT_EQ(text("myMoneyTxt").text(), "100,000");

  // Every chip lost on the machine while the lobby was off the stage.
  lobby->removeFromParent();
  setPlayer(0, "Ada");
  EXPECT_EQ(text("myMoneyTxt").text(), "100,000");  // not listening off the stage
  show();
  EXPECT_EQ(text("myMoneyTxt").text(), "0");

  lobby->removeFromParent();
  setPlayer(1234567, "Ada");
  show();
  EXPECT_EQ(text("myMoneyTxt").text(), "1,234,567");
}

TEST_F(LobbyScreenTest, ALongNameIsCutToTheFieldAndTheTouchAreaFollowsTheShownName) {
  show();
  setPlayer(10, "Ada");
  const runtime::TextField& name = text("userName");
  EXPECT_EQ(name.text(), "Ada");
  const double shortArea = part("avatarClickArea").width();
  // The area is the drawn text plus a gutter on both sides plus 75, so it follows the name and not
  // the field's box.
  EXPECT_NEAR(shortArea, name.textWidth() + 2 * runtime::TextField::kGutter + 75, 1e-9);

  setPlayer(10, "Bartholomew Montgomery-Featherstonehaugh the Third");
  const std::string shown = name.text();
  // Without at least three characters the subtraction below would wrap round and substr would
  // throw.
  ASSERT_GT(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LE(name.textWidth() + 2 * runtime::TextField::kGutter, name.boxWidth());
  const double longArea = part("avatarClickArea").width();
  EXPECT_GT(longArea, shortArea);
  EXPECT_NEAR(longArea, name.textWidth() + 2 * runtime::TextField::kGutter + 75, 1e-9);
  // The area is invisible at alpha 0 and serves only to take touches.
  EXPECT_DOUBLE_EQ(part("avatarClickArea").alpha(), 0);
  // The store button stays where the art's name box puts it.
  EXPECT_NEAR(part("storeButton").x(), name.x() + name.boxWidth() + 10, 1e-9);
}

TEST_F(LobbyScreenTest, AnUpdateShowsThePlayersPictureInTheHeaderAvatar) {
  const std::string address = "http://127.0.0.1:8080/TallisService/images/ava3.jpg";
  // Already fetched by another view, so it shows without a request.
  const auto pixels =
      std::make_shared<const runtime::Picture>(8, 8, std::vector<std::uint32_t>(64, 0xFF336699u));
  // The cache is keyed by address, so this must be the very string given to the player's info
  // below.
  MainData::getInstance().saveAllImgObject()[address] = pixels;
  show();
  auto info = std::make_shared<MyInfo>();
  info->chips = 10;
  info->displayName = "Ada";
  info->avatar = address;
  MainData::getInstance().setMyInfo(info);

  const auto& avatar = static_cast<Avatar&>(part("avatar"));
  EXPECT_EQ(avatar.avatarSrc, address);
  ASSERT_NE(avatar.picture(), nullptr);
  // Compares pointers: the avatar shows the cached picture itself, not an equal one.
  EXPECT_EQ(avatar.picture()->picture(), pixels);
  EXPECT_EQ(platform.harness.runtime().http().pending(), 0u);
}

TEST_F(LobbyScreenTest, ReleasingATierReportsItAndLeavesTheButtonNormalForNextTime) {
  show();
  const struct {
    const char* button;
    std::string_view event;
  } tiers[] = {{"slotSelection/commonerSlot", LobbyScreen::SELECT_COMMONER},
               {"slotSelection/nobleSlot", LobbyScreen::SELECT_NOBLE},
               {"slotSelection/royalSlot", LobbyScreen::SELECT_ROYAL}};
  for (const auto& t : tiers) {
    SCOPED_TRACE(t.button);
    // A new log for each tier, so the names checked below hold this round's event alone.
    EventLog log;
    log.listen(*lobby, {LobbyScreen::SELECT_COMMONER, LobbyScreen::SELECT_NOBLE,
                        LobbyScreen::SELECT_ROYAL});
    auto& button = static_cast<MobileButton&>(part(t.button));
    // The shell removes the lobby as soon as a tier is chosen, before the release reaches the
    // stage.
    const runtime::Subscription leave =
        lobby->subscribe(t.event, [this](runtime::Event&) { lobby->removeFromParent(); });
    // The press leaves the pointer down. The release then makes the lobby leave the stage in the
    // middle of its own event, and the button still has to return to frame 1 for the next showing.
    platform.press(button);
    EXPECT_EQ(button.currentFrameLabel(), "over");
    platform.stage().pointerUp(FramePlatform::centre(button));
    EXPECT_EQ(log.names(), std::vector<std::string>{std::string(t.event)});
    show();
    EXPECT_EQ(button.currentFrame(), 1);
  }
}

TEST_F(LobbyScreenTest, TheStoreButtonOpensANewStoreWindowEachTime) {
  // The products are there, so the windows ask the server for nothing.
  MainData::getInstance().setStoreData(std::make_shared<ProductList>(1));
  show();
  std::vector<std::shared_ptr<StoreWindow>> opened;
  for (int i = 0; i < 2; ++i) {
    platform.tap(part("storeButton"));
    for (const auto& child : FramePlatform::layer().children()) {
      if (auto store = std::dynamic_pointer_cast<StoreWindow>(child)) {
        // Holding the first window keeps it alive after it is closed, so the second cannot reuse
        // its address and the two pointers can be compared.
        opened.push_back(store);
      }
    }
    FramePlatform::layer().closeAllWindow();
  }
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[0], opened[1]);
  EXPECT_TRUE(GameHarness::alerts().empty());
}

TEST_F(LobbyScreenTest, TheCardsShimmerOnlyWhileTheLobbyIsOnTheStage) {
  show();
  EXPECT_TRUE(lobby->shimmer().running());
  // This lands 200 ms into the first sweep, so removing the lobby has a moving band to stop and
  // hide.
  platform.harness.advanceMs(static_cast<int>(TierCardShimmer::PAUSE_MS) + 200);
  EXPECT_TRUE(lobby->shimmer().sweeping());

  lobby->removeFromParent();
  EXPECT_FALSE(lobby->shimmer().running());
  EXPECT_FALSE(lobby->shimmer().sweeping());
  EXPECT_FALSE(lobby->shimmer().band(0)->visible());

  show();
  EXPECT_TRUE(lobby->shimmer().running());

  // Switched off by the installation, the cards stay still.
  lobby->removeFromParent();
  // Set while the lobby is off the stage, because the shimmer is started on arrival.
  MainData::getInstance().livingLobby = false;
  show();
  EXPECT_FALSE(lobby->shimmer().running());
  // MainData is shared, so the flag is put back for whatever uses it next.
  MainData::getInstance().livingLobby = true;
}

}  // namespace
}  // namespace quintara::game::testing
