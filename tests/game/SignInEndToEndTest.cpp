// A guest signs in against the real reference server over loopback: the sign-in button of the
// loading screen, the device utility's stand-in, the lobby with the balance the server holds.
#include <gtest/gtest.h>

#include <regex>

#include "ChildProcess.h"
#include "extensions/DesktopExtensions.h"
#include "game/Main.h"
#include "game/control/MainCommand.h"
#include "game/model/MainData.h"
#include "game/view/screen/LoadingScreen.h"
#include "game/view/screen/LobbyScreen.h"
#include "net/GameClient.h"
#include "runtime/TextField.h"
#include "support/ScriptedPeer.h"
#include "tests/game/support/GameHarness.h"

namespace quintara::game::testing {
namespace {

#ifdef QUINTARA_SERVER

// Runs the reference server as a child process and drives the whole client against it, from a tap
// on the guest button to the lobby's balance text. SetUp has to succeed first, because it reads
// the server's address from its ready line into settings_, and Main is created from those
// settings. From the tap on, two things must move together: the runtime's loop, which stands still
// unless advanced, and the client's socket, which needs polling. playUntil alternates the two
// until its condition holds.
class SignInEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    serverDir_ = harness.dataDir() / "server";
    // Port 0 leaves the choice of a free port to the system, so runs side by side do not collide;
    // the number actually taken is known only from the ready line below.
    server_ = std::make_unique<quintara::testing::ChildProcess>(
        QUINTARA_SERVER,
        std::vector<std::string>{"--port", "0", "--http-port", "0", "--data-dir",
                                 serverDir_.string(), "--starting-chips", "123456", "--seed", "1"});
    ASSERT_TRUE(server_->started());
    const auto ready = server_->readLine();
    std::smatch match;
    ASSERT_TRUE(ready && std::regex_search(*ready, match, std::regex(R"(game=([^ :]+):(\d+))")))
        << (ready ? *ready : server_->errorOutput());
    settings_.gameHost = match[1];
    settings_.gamePort = std::stoi(match[2]);
  }

  // Moves the clock a millisecond at a time, with the client's I/O, until `done`.
  bool playUntil(const std::function<bool()>& done) {
    return test::pumpUntil(
        [this] {
          // Looked up again on every turn, because there is no client before the first connect and
          // each connect makes another one.
          if (const auto client = MainCommand::getInstance().clientToServerCommand.client()) {
            client->poll();
          }
          harness.loop().advance(runtime::millis(1));
        },
        done, std::chrono::seconds(20));
  }

  void release(const runtime::Node& button) {
    const runtime::Rect box = button.bounds();
    const runtime::Point centre{box.x + box.width / 2, box.y + box.height / 2};
    harness.stage().pointerDown(centre);
    harness.stage().pointerUp(centre);
  }

  GameHarness harness;
  GameSettings settings_;
  std::filesystem::path serverDir_;
  // Declared last and so destroyed first: the process goes before the harness whose data directory
  // holds its files.
  std::unique_ptr<quintara::testing::ChildProcess> server_;
};

TEST_F(SignInEndToEnd, AGuestReachesTheLobbyWithTheServersBalance) {
  runtime::Runtime& rt = harness.runtime();
  const extensions::DesktopHost host{rt.loop(), rt.stores(), rt.http(), rt.stage(), rt.debug()};
  std::string error;
  const auto standIns = extensions::DesktopExtensionSettings::fromJson({}, "", error);
  ASSERT_TRUE(standIns) << error;
  // The extensions are registered before Main exists, so they are in place for whatever it asks of
  // them.
  extensions::registerDesktopExtensions(rt.extensions(), host, *standIns);

  const auto main = Main::create(settings_);
  harness.stage().addChild(main);
  ASSERT_TRUE(harness.loop().advanceUntil([&] { return main->loadingScreen()->loginLayoutReady(); },
                                          runtime::millis(30000)));
  const auto guest = main->loadingScreen()->findDescendant("loginGuestButton");
  ASSERT_TRUE(guest);
  release(*guest);

  MainData& hub = MainData::getInstance();
  // Joining the lobby alone is not enough: the balance is an optional that may still be empty, and
  // a loading window may still be open.
  ASSERT_TRUE(playUntil([&] {
    return hub.joinLobbySuccess() && hub.myInfo()->chips.has_value() &&
           GameHarness::loadingWindows() == 0;
  })) << server_->errorOutput();

  EXPECT_TRUE(main->lobbyScreen() && main->lobbyScreen()->onStage());
  EXPECT_FALSE(main->loadingScreen()->onStage());
  EXPECT_EQ(hub.myInfo()->chips, 123456);
  EXPECT_EQ(hub.myInfo()->displayName, "Guest");
  const auto balance = std::dynamic_pointer_cast<runtime::TextField>(
      main->lobbyScreen()->findDescendant("myMoneyTxt"));
  ASSERT_TRUE(balance);
  // The same 123456 given as --starting-chips, now grouped in thousands by the view.
  EXPECT_EQ(balance->text(), "123,456");
  EXPECT_TRUE(GameHarness::alerts().empty());
  // The device id the guest signed in with is the installation's, kept for the next sign-in.
  const auto kept = rt.stores().store("deviceInfo")->get("deviceId");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->get<std::string>().size(), 32u);
}

#endif

}  // namespace
}  // namespace quintara::game::testing
