// A spin that awards two bonus games ("qa" then "pg") played end to end against the built
// reference server: the shell's sign-in and tier choice, the spin, the mob game opening 3000 ms
// after spinFinish, the gift game asked for when the mob game closes and opened by the server's
// picks, each game's result credited by the server and counted up on the header after its
// close, and the machine back in idle after the second. The server's seed is chosen with the
// server's own reel math so that its first spin awards both games.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <regex>
#include <thread>

#include "ChildProcess.h"
#include "game/Main.h"
#include "game/control/MainCommand.h"
#include "game/mini/gift/GiftGame.h"
#include "game/mini/gift/GiftGameplayScreen.h"
#include "game/mini/gift/TotalWonPopup.h"
#include "game/mini/mob/MobGame.h"
#include "game/mini/mob/MobGameplayScreen.h"
#include "game/mini/mob/ScorePopup.h"
#include "game/model/MainData.h"
#include "game/view/BottomBar.h"
#include "game/view/HeaderBar.h"
#include "game/view/MachineContainer.h"
#include "game/view/button/MobileButton.h"
#include "game/view/screen/LoadingScreen.h"
#include "game/view/screen/LobbyScreen.h"
#include "game/view/screen/PlayingScreen.h"
#include "net/GameClient.h"
#include "runtime/TextField.h"
#include "server/slot/PayLines.h"
#include "server/slot/SlotTier.h"
#include "server/slot/SpinEvaluator.h"
#include "tests/game/support/BonusGamePlayer.h"
#include "tests/game/support/GameHarness.h"

namespace quintara::game::testing {
namespace {

#ifdef QUINTARA_SERVER

// A seed whose first Commoner spin on all twenty lines awards the mob game and the gift game.
std::optional<std::uint64_t> seedAwardingBothGames() {
  const server::SlotTier& commoner = *server::SlotTiers::find(1);
  // One bit per pay line: with twenty lines this is (1 << 20) - 1 = 1,048,575, all twenty bits
  // set.
  const std::uint32_t allLines = (1u << server::PayLines::kCount) - 1;
  for (std::uint64_t seed = 1; seed < 5'000'000; ++seed) {
    // Each seed gets a fresh generator whose first draws make the spin. The forecast holds only
    // while the server seeds the same generator and draws nothing from it before its first spin.
    std::mt19937_64 random(seed);
    const server::SpinOutcome outcome =
        server::SpinEvaluator::evaluate(commoner.reels.spin(random), allLines);
    // Only the number of awards is tested here; the test itself checks which games they are and
    // their order. Free spins and a jackpot are ruled out so that nothing but the two games
    // follows the spin.
    if (outcome.awardCount == 2 && outcome.freeSpins == 0 && !outcome.jackpot) {
      return seed;
    }
  }
  return std::nullopt;
}

// Runs the real shell against a server process with two clocks in play: the game's time moves only
// when a test advances it, while answers arrive in wall time through awaitServer.
class PlayingScreenEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto seed = seedAwardingBothGames();
    // A fatal failure in SetUp keeps the test body from running, so the body may count on a
    // started server and a shell on the stage.
    ASSERT_TRUE(seed) << "no seed of the server's reels awards both bonus games";
    // Port 0 lets the system choose a free port, so the real one has to be read from the line the
    // server prints when it is ready.
    server_ = std::make_unique<quintara::testing::ChildProcess>(
        QUINTARA_SERVER, std::vector<std::string>{"--port", "0", "--http-port", "0", "--data-dir",
                                                  (harness.dataDir() / "server").string(), "--seed",
                                                  std::to_string(*seed)});
    ASSERT_TRUE(server_->started());
    const auto ready = server_->readLine();
    std::smatch match;
    ASSERT_TRUE(ready && std::regex_search(*ready, match, std::regex(R"(game=([^ :]+):(\d+))")))
        << (ready ? *ready : server_->errorOutput());
    GameSettings settings;
    settings.gameHost = match[1];
    settings.gamePort = std::stoi(match[2]);
    main_ = Main::create(settings, [] { return std::make_shared<PlayingScreen>(); });
    harness.stage().addChild(main_);
  }

  // Reads the network without moving the clock until `done` (the server's answers in wall time).
  void awaitServer(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      // There may be no client yet, in which case the loop just turns until one appears.
      if (const auto client = MainCommand::getInstance().clientToServerCommand.client()) {
        client->poll();
      }
      // Advancing by 0 lets the loop run what is due without moving the game's time, so waiting on
      // the server does not upset the millisecond checks.
      harness.loop().advance(0);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    // A fatal check ends only this function and the caller carries on. The condition is evaluated
    // once more here, so it must stay true once met and have no side effects.
    ASSERT_TRUE(done()) << "the server did not answer: " << server_->errorOutput();
  }

  void pressAt(runtime::Point at) {
    harness.stage().pointerDown(at);
    harness.stage().pointerUp(at);
  }
  void press(const runtime::Node& node) {
    const runtime::Rect b = node.bounds();
    pressAt({b.x + b.width / 2, b.y + b.height / 2});
  }

  std::shared_ptr<PlayingScreen> screen() const {
    return std::dynamic_pointer_cast<PlayingScreen>(main_->playingScreen());
  }
  bool spinEnabled() const {
    const auto spin = std::dynamic_pointer_cast<MobileButton>(
        screen()->bottomBar()->contentNode()->findPath("spin"));
    return spin && spin->enable();
  }
  // A missing balance reads as -1, which cannot be mistaken for a real 0.
  double chips() const { return hub.myInfo()->chips.value_or(-1); }

  // The harness is declared first and so destroyed last, after the server process and the shell.
  GameHarness harness;
  MainData& hub = MainData::getInstance();
  std::shared_ptr<Main> main_;
  std::unique_ptr<quintara::testing::ChildProcess> server_;
};

TEST_F(PlayingScreenEndToEnd, ASpinAwardingBothGamesPlaysThemInOrderAndCreditsEachAfterItsClose) {
  ASSERT_TRUE(harness.loop().advanceUntil(
      [&] { return main_->loadingScreen()->loginLayoutReady(); }, runtime::millis(30000)));
  press(*main_->loadingScreen()->findDescendant("loginGuestButton"));
  awaitServer([&] { return hub.joinLobbySuccess() && hub.myInfo()->chips.has_value(); });
  harness.advanceMs(500);
  press(*main_->lobbyScreen()->findDescendant("commonerSlot"));
  ASSERT_TRUE(screen());
  awaitServer([&] { return hub.userSlots != nullptr; });
  // The seed was found for a spin on all twenty lines; with fewer in play the forecast would not
  // apply.
  ASSERT_EQ(hub.userSlots->lines.size(), 20u);

  // Holding the old result keeps its address in use, so a new result is sure to compare as
  // different.
  const std::shared_ptr<SpinResult> before = hub.spinResult();
  press(*screen()->bottomBar()->contentNode()->findPath("spin"));
  awaitServer([&] { return hub.spinResult() != before; });
  // A copy, so the awards can still be read after the hub's result has been replaced.
  const SpinResult result = *hub.spinResult();
  ASSERT_EQ(result.bonusGames.size(), 2u);
  EXPECT_EQ(result.bonusGames[0].gameId, "qa");
  EXPECT_EQ(result.bonusGames[1].gameId, "pg");
  const double afterSpin = chips();

  harness.advanceMs(4500);
  ASSERT_TRUE(screen()->miniGameTimerRunning()) << "spinFinish 4500 ms after the answer";
  // 2990 ms and then 10 more pin the opening to the last 10 ms of the 3000.
  harness.advanceMs(2990);
  EXPECT_FALSE(screen()->mobGame());
  harness.advanceMs(10);
  const std::shared_ptr<MobGame> mob = screen()->mobGame();
  ASSERT_TRUE(mob) << "the mob game opens 3000 ms after spinFinish";
  EXPECT_EQ(mob->multiplier(), result.bonusGames[0].times);
  EXPECT_FALSE(screen()->machineContainer()->visible());

  const BonusGamePlayer player{[this](runtime::Point p) { pressAt(p); },
                               [this](long long ms) { harness.advanceMs(ms); }};
  // Counts the server's confirmations; subscribed before the first game is played so that none is
  // missed.
  int confirmed = 0;
  const auto confirmations =
      hub.subscribe(MainData::FINISH_BONUS_GAME_SUCCESS, [&](runtime::Event&) { ++confirmed; });
  player.playToResult(*mob);
  const double mobReward = mob->gameplayScreen()->scorePopup()->reward();
  awaitServer([&] { return confirmed == 1; });
  // At this point the hub already holds the reward while the header still shows the balance after
  // the spin; the two agree again once the game closes.
  EXPECT_EQ(chips(), afterSpin + mobReward) << "the server credits what the popup shows";
  EXPECT_EQ(screen()->headerBar()->myMoney(), afterSpin) << "counted up only at the close";

  player.close(*mob);
  EXPECT_FALSE(screen()->mobGame());
  EXPECT_EQ(screen()->headerBar()->myMoney(), afterSpin + mobReward);
  // The second game needs the server's picks, so it opens after an answer and not after a fixed
  // delay.
  awaitServer([&] { return screen()->giftGame() != nullptr; });
  const std::shared_ptr<GiftGame> gift = screen()->giftGame();
  EXPECT_EQ(gift->multiplier(), result.bonusGames[1].times);
  EXPECT_FALSE(screen()->machineContainer()->visible());
  // Spinning stays locked between the two games, since the machine is not idle until the second
  // has closed.
  EXPECT_FALSE(spinEnabled());

  player.playToResult(*gift);
  std::string shown = gift->gameplayScreen()->totalWonPopup()->chipDisplay()->text();
  // The text has thousands separators, and stod stops at the first comma: "12,500" would be read
  // as 12.
  shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
  awaitServer([&] { return confirmed == 2; });
  EXPECT_EQ(chips(), afterSpin + mobReward + std::stod(shown))
      << "the server credits the gift game's total from its own picks";

  player.close(*gift);
  EXPECT_FALSE(screen()->giftGame());
  EXPECT_TRUE(screen()->machineContainer()->visible());
  EXPECT_TRUE(spinEnabled()) << "the decision runs after the second close";
  // Header and hub end on the same balance, so both rewards were counted up once each.
  EXPECT_EQ(screen()->headerBar()->myMoney(), chips());
  EXPECT_TRUE(GameHarness::alerts().empty());
}

#endif

}  // namespace
}  // namespace quintara::game::testing
