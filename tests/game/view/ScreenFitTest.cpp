// Every screen with the real art on screens from 4:3 (W = 853) through 16:9 (W = 1138) to 20:9
// (W = 1422): whatever shows (every visible drawing, cut by the clips above it) lies on the
// screen, so nothing is cut off at its edges. The sign-in screen, the lobby, the machine with its
// bars and every display of a win, the windows of the machine, and both bonus games with their
// popups, placed as the machine screen places them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "art/machine/MachineGeometry.h"
#include "game/CONFIG.h"
#include "game/ScreenGeometry.h"
#include "game/mini/BonusGameRoot.h"
#include "game/mini/MiniBehaviours.h"
#include "game/mini/gift/GiftGame.h"
#include "game/mini/gift/GiftGameplayScreen.h"
#include "game/mini/gift/GiftStartScreen.h"
#include "game/mini/gift/GiftTile.h"
#include "game/mini/gift/LuckPopup.h"
#include "game/mini/gift/TotalWonPopup.h"
#include "game/mini/mob/MobGame.h"
#include "game/mini/mob/MobGameplayScreen.h"
#include "game/mini/mob/MobStartScreen.h"
#include "game/mini/mob/ScorePopup.h"
#include "game/view/BottomBar.h"
#include "game/view/HeaderBar.h"
#include "game/view/MachineContainer.h"
#include "game/view/screen/LoadingScreen.h"
#include "game/view/screen/LobbyScreen.h"
#include "game/view/window/FreeSpinFinishWindow.h"
#include "game/view/window/FreeSpinWindow.h"
#include "game/view/window/GetFreeSpinWindow.h"
#include "game/view/window/PayLinesWindow.h"
#include "game/view/window/PayTableWindow.h"
#include "runtime/Clip.h"
#include "tests/game/view/BarTestSupport.h"

namespace quintara::game::testing {
namespace {

using runtime::Node;
using runtime::Rect;

// One screen size to test. The first two are in pixels; designWidth is the width in layout units
// that the hub should derive from them, width x 640 / height rounded to a whole number: 1024 x 640
// / 768 = 853.3 gives 853, and 2400 x 640 / 1080 = 1422.2 gives 1422.
struct Screen {
  int width, height;
  double designWidth;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Screen; without it a failure would print the parameter as raw bytes.
void PrintTo(const Screen& s, std::ostream* os) {
  *os << s.width << "x" << s.height;
}

class ScreenFit : public ::testing::TestWithParam<Screen> {
 protected:
  // The platform takes the case's size before any test body runs, so the bodies can dereference
  // hub.stageRatio and lay views out at once. The bonus-game behaviours go into this runtime's own
  // symbol library, so they are registered anew for each test.
  ScreenFit() : platform(GetParam().width, GetParam().height) {
    MiniBehaviours::registerAll(platform.harness.runtime().symbols());
    platform.harness.runtime().debug().setSink({});
  }

  // Every visible drawing below `root` (not faded out) lies on the screen, as far as the clips
  // above it let it show; `slack` allows for the half-unit rounding of the layouts.
  void expectOnScreen(const Node& root, const std::string& what) {
    // The ratio is pixels per layout unit, so the slack is one unit on every side: at 1280 x 720
    // it is 1.125, and drawings may reach from -1.125 to 1281.125 across.
    const double slack = *hub.stageRatio;
    const Rect screen{-slack, -slack, GetParam().width + 2 * slack, GetParam().height + 2 * slack};
    std::optional<Rect> clip;
    // Starts at the parent because walk() applies the clip of root itself. This matters when root
    // is a part deep inside a view, such as the coin burst. Each clip is brought to stage
    // coordinates before intersecting, since every ancestor has its own scale and position.
    for (const Node* n = root.parent(); n != nullptr; n = n->parent()) {
      if (n->clipRect()) {
        const Rect r = n->concatenatedMatrix().apply(*n->clipRect());
        clip = clip ? clip->intersected(r) : r;
      }
    }
    // Counts the drawings that were really checked. A hidden or fully clipped root would otherwise
    // pass without a single comparison.
    int drawn = 0;
    walk(root, clip, screen, what, drawn);
    EXPECT_GT(drawn, 0) << what << ": nothing shows";
  }

  // The clip is passed by value, so a node narrows it for its own subtree and its siblings still
  // get the parent's; drawn is a reference and adds up over the whole walk.
  void walk(const Node& node, std::optional<Rect> clip, const Rect& screen, const std::string& what,
            int& drawn) {
    // Leaving here skips the children too: a hidden or fully transparent parent hides everything
    // below it, whatever the children's own flags say.
    if (!node.visible() || node.alpha() <= 0) {
      return;
    }
    const runtime::Matrix toStage = node.concatenatedMatrix();
    // Done before the content is measured, because a node's clip cuts its own drawing as well as
    // its children.
    if (node.clipRect()) {
      const Rect r = toStage.apply(*node.clipRect());
      clip = clip ? clip->intersected(r) : r;
    }
    if (node.hasContent()) {
      Rect shown = toStage.apply(node.contentBounds());
      if (clip) {
        shown = shown.intersected(*clip);
      }
      // A drawing clipped away completely, such as a list row scrolled out of its viewport, is
      // neither checked nor counted.
      if (!shown.empty()) {
        ++drawn;
        const bool inside = shown.x >= screen.x && shown.y >= screen.y &&
                            shown.right() <= screen.right() && shown.bottom() <= screen.bottom();
        // An expectation rather than an assertion, so one run lists every drawing that sticks out.
        EXPECT_TRUE(inside) << what << ": " << pathOf(node) << " shows at x " << shown.x << ".."
                            << shown.right() << ", y " << shown.y << ".." << shown.bottom();
      }
    }
    for (const Node::Ptr& child : node.children()) {
      walk(*child, clip, screen, what, drawn);
    }
  }

  // Climbs from the node to its topmost ancestor, putting each name in front, so the result reads
  // from the top down; an unnamed node appears as "?", as in "/?/background".
  static std::string pathOf(const Node& node) {
    std::string path;
    for (const Node* n = &node; n != nullptr; n = n->parent()) {
      path = "/" + (n->name().empty() ? std::string("?") : n->name()) + path;
    }
    return path;
  }

  void frames(int count) { platform.frames(count); }

  // A bonus game placed on the machine screen's layer as the machine screen places it.
  void placeAsTheMachineScreenDoes(const std::shared_ptr<BonusGameRoot>& game) {
    const double ratio = *hub.stageRatio;
    const double scale =
        ScreenGeometry::fitRatio(ratio, hub.designWidth(), BonusGameRoot::GAME_WIDTH);
    game->setScale(scale);
    // Centres the scaled game: the screen is designWidth x ratio pixels wide, 1138 x 1.125 =
    // 1280.25, and half of what the game leaves free goes to its left. The top padding grows with
    // the screen ratio, not with the game's own scale.
    game->setPosition((hub.designWidth() * ratio - BonusGameRoot::GAME_WIDTH * scale) / 2,
                      CONFIG::MACHINE_PADDING_TOP * ratio);
    platform.harness.stage().addChildAt(game, 0);
  }

  BarPlatform platform;
  MainData& hub = MainData::getInstance();
};

TEST_P(ScreenFit, TheSignInScreen) {
  // Exact equality is meant, as the hub gives a whole number of units. It also ties the parameter
  // to the hub, which the lobby test relies on when it picks its tolerance by designWidth.
  ASSERT_EQ(hub.designWidth(), GetParam().designWidth);
  auto screen = std::make_shared<LoadingScreen>("https://social.example.test/quintara");
  screen->isShowLoginBox = true;
  screen->resize();
  platform.harness.stage().addChildAt(screen, 0);
  // Waits at most 120 frames; the assertion after it keeps a layout that never became ready apart
  // from one that does not fit.
  for (int i = 0; i < 120 && !screen->loginLayoutReady(); ++i) {
    frames(1);
  }
  ASSERT_TRUE(screen->loginLayoutReady());
  expectOnScreen(*screen, "sign-in");
}

TEST_P(ScreenFit, TheLobbyWithItsBalanceBarCentredAtSixteenByNine) {
  auto info = std::make_shared<MyInfo>();
  // A very long amount and a long name make the bar's texts as wide as they are likely to get. The
  // amount is below 2^53, so the double still holds it exactly.
  info->chips = 4.5e15;
  info->displayName = "A player with a rather long display name";
  hub.setMyInfo(info);
  auto lobby = std::make_shared<LobbyScreen>();
  platform.harness.stage().addChildAt(lobby, 0);
  hub.dispatch(MainData::UPDATE_MY_INFO);
  frames(2);
  expectOnScreen(*lobby, "lobby");

  // The bar starts right of the name and takes half of the spare width, so it is centred at one
  // width only: 16:9, half way through the range; elsewhere it stays within 72 units of it.
  const Rect bar = lobby->contentNode()->findPath("storeButton")->bounds();
  // Bounds are in stage pixels; dividing by the ratio gives layout units, so one tolerance serves
  // all screen sizes.
  const double offCentre = (bar.x + bar.width / 2 - GetParam().width / 2.0) / *hub.stageRatio;
  EXPECT_NEAR(offCentre, 0, GetParam().designWidth == 1138 ? 1 : 72);
}

TEST_P(ScreenFit, TheMachineWithItsBarsAndEveryWinDisplay) {
  BarPlatform::setMachine({2, 4, 10, 20, 50, 100}, 100, {0, 1, 2, 3, 4}, 1e6);
  auto header = std::make_shared<HeaderBar>();
  header->resize();
  auto bottom = std::make_shared<BottomBar>();
  bottom->resize();
  auto machine = std::make_shared<MachineContainer>();
  // Each view goes in at index 0 and pushes the earlier ones up, so the machine ends up at the
  // back, the bottom bar above it and the header above both.
  for (const auto& view : std::vector<Node::Ptr>{header, bottom, machine}) {
    platform.harness.stage().addChildAt(view, 0);
  }
  // The machine has to be on the stage by now: this change on the hub is what brings up its
  // free-spin counter.
  hub.setIsFreeSpin(true);
  auto spin = std::make_shared<SpinResult>();
  spin->slots = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  // Every line wins at once, each with the five cells of the top row, so showAllLine() has every
  // line drawing to show.
  for (int line = 0; line < MachineContainer::LINES; ++line) {
    spin->payLines.push_back({line, {0, 1, 2, 3, 4}});
  }
  spin->winChips = 123456789;
  spin->isWinJackpot = true;
  hub.setSpinResult(spin);
  // Every line with both its badges, the free-spin counter, then the big displays.
  machine->showAllLine();
  frames(2);
  expectOnScreen(*machine, "machine with every line");
  expectOnScreen(*header, "header bar");
  expectOnScreen(*bottom, "bottom bar");
  // The coin burst, frame by frame (on its last it has faded out).
  const auto coins =
      std::dynamic_pointer_cast<runtime::Clip>(machine->findDescendant("moneyEffect"));
  ASSERT_NE(coins, nullptr);
  coins->setVisible(true);
  // Frames count from 1 and the last is left out: nothing is visible on it, so the check that
  // something was drawn would fail. No spin was played here, so the burst is shown and stepped by
  // hand.
  for (int frame = 1; frame < coins->totalFrames(); ++frame) {
    coins->gotoAndStop(frame);
    expectOnScreen(*coins, "coin burst frame " + std::to_string(frame));
  }
  coins->setVisible(false);
  machine->showBigWin();
  frames(90);
  expectOnScreen(*machine, "big win");
  // Starting a run takes the big win and its amount down at once, so the jackpot is not checked
  // with the earlier display still up.
  machine->startRun();
  machine->showWinJackpot();
  frames(90);
  expectOnScreen(*machine, "jackpot");
  // The frame keeps its size where the screen is wide enough, and spans it where it is not.
  const Rect frame = machine->contentNode()->findPath("background")->bounds();
  // Half a pixel, tighter than the one-unit slack of expectOnScreen().
  EXPECT_GE(frame.x, -0.5);
  EXPECT_LE(frame.right(), GetParam().width + 0.5);
  EXPECT_NEAR(
      frame.width,
      std::min<double>(GetParam().width, art::MachineGeometry::kFrameWidth * *hub.stageRatio), 1);
  EXPECT_NEAR(frame.x + frame.width / 2, GetParam().width / 2.0, 1);
}

TEST_P(ScreenFit, TheMachinesWindows) {
  BarPlatform::setMachine({2, 4}, 2, {0, 1, 2}, 1e6);
  WindowLayer& layer = *WindowLayer::getInstance();
  auto finish = std::make_shared<FreeSpinFinishWindow>();
  finish->setFreeSpinNumber(20);
  finish->setWinChipsNumber(123456789);
  auto award = std::make_shared<GetFreeSpinWindow>();
  const std::vector<std::pair<std::string, std::shared_ptr<BaseWindow>>> windows{
      {"pay table", std::make_shared<PayTableWindow>()},
      {"pay lines", std::make_shared<PayLinesWindow>()},
      {"free spins won", award},
      {"free spins left", std::make_shared<FreeSpinWindow>()},
      {"free spins summary", finish}};
  // The frames after opening let the window settle before it is measured; those after closing let
  // it go before the next one opens.
  for (const auto& [what, window] : windows) {
    layer.openWindow(window);
    frames(60);
    expectOnScreen(*window, what);
    layer.closeAllWindow();
    frames(60);
  }
  layer.openAlertWindow("A message long enough to need more than one line in the alert window");
  frames(60);
  // The layer makes the alert and the loading window itself and the test holds no pointer to them,
  // so the check starts at the layer.
  expectOnScreen(layer, "alert");
  layer.closeAllWindow();
  layer.openLoadingWindow();
  frames(60);
  expectOnScreen(layer, "loading");
  layer.closeAllWindow();
}

TEST_P(ScreenFit, TheGiftGameAndItsPopups) {
  // The taps below depend on this fixed list: after the first two of them the luck popup has to
  // open.
  auto list = std::make_shared<std::vector<int>>(
      std::vector<int>{1, 2, 15, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4});
  auto game = GiftGame::create(BonusGameRoot::THEME_COMMONER, 100, list, 2);
  placeAsTheMachineScreenDoes(game);
  frames(2);
  expectOnScreen(*game, "gift start screen");
  platform.tap(*game->startScreen());
  const std::shared_ptr<GiftGameplayScreen> board = game->gameplayScreen();
  ASSERT_NE(board, nullptr);
  platform.tap(*board->tiles()[0]);
  platform.tap(*board->tiles()[5]);
  for (int i = 0; i < 200 && !board->luckPopupShown(); ++i) {
    frames(1);
  }
  ASSERT_TRUE(board->luckPopupShown());
  platform.tap(*board->luckPopup()->special(5));
  frames(30);
  expectOnScreen(*game, "gift board with the luck popup");
  frames(150);
  // Tile 5 has been tapped already, so the loop goes on from 6 and ends as soon as the game is
  // over, which may be before the last tile.
  for (std::size_t tile = 6; tile < board->tiles().size() && !board->gameOver(); ++tile) {
    platform.tap(*board->tiles()[tile]);
    frames(40);
  }
  // The popup may not exist yet, so the pointer is tested before onStage() in the loop and in the
  // assertion.
  for (int i = 0; i < 400 && !(board->totalWonPopup() && board->totalWonPopup()->onStage()); ++i) {
    frames(1);
  }
  ASSERT_TRUE(board->totalWonPopup() && board->totalWonPopup()->onStage());
  expectOnScreen(*game, "gift total won");
  game->dispose();
}

TEST_P(ScreenFit, TheMobGameAndItsScore) {
  auto game = MobGame::create(BonusGameRoot::THEME_COMMONER, 100, 2);
  placeAsTheMachineScreenDoes(game);
  frames(2);
  expectOnScreen(*game, "mob start screen");
  platform.tap(*game->startScreen()->startButton());
  ASSERT_NE(game->gameplayScreen(), nullptr);
  frames(60 * 8);
  expectOnScreen(*game, "mob board");
  const auto& board = game->gameplayScreen();
  // Nothing on the board is tapped, so the game has to reach its score by itself, within 2400
  // frames after the 480 already played.
  for (int i = 0; i < 60 * 40 && !(board->scorePopup() && board->scorePopup()->visibleOnStage());
       ++i) {
    frames(1);
  }
  ASSERT_TRUE(board->scorePopup() && board->scorePopup()->visibleOnStage());
  expectOnScreen(*game, "mob score");
  game->dispose();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFit,
                         ::testing::Values(Screen{1024, 768, 853}, Screen{1280, 720, 1138},
                                           Screen{2400, 1080, 1422}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique; "1024x768" satisfies both as long as no
                           // size is listed twice.
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace quintara::game::testing
