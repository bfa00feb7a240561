// The shell: start-up, the layers, the resize rule, each row of the screen flow, the ping cycle
// on the virtual clock, and the way back to the sign-in screen. The network rows run against the
// scripted peer.
#include "game/Main.h"

#include <httplib.h>

#include <thread>

#include <gtest/gtest.h>

#include "art/mob/MobSoundArt.h"
#include "art/sound/MusicArt.h"
#include "art/sound/SoundArt.h"
#include "game/mini/MiniSoundManager.h"
#include "game/model/MainData.h"
#include "game/sound/SoundManager.h"
#include "game/view/Background.h"
#include "game/view/BottomBar.h"
#include "game/view/HeaderBar.h"
#include "game/view/button/MobileButton.h"
#include "game/view/screen/BaseScreen.h"
#include "game/view/screen/LoadingScreen.h"
#include "game/view/screen/LobbyScreen.h"
#include "game/view/screen/PlayingScreen.h"
#include "game/view/window/AlertWindow.h"
#include "game/view/window/LoadingWindow.h"
#include "game/view/window/SettingWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "net/GameClient.h"
#include "support/WireFrames.h"
#include "tests/game/support/ProtocolFixture.h"
#include "tests/game/support/SlotAnswers.h"

namespace quintara::game::testing {
namespace {

namespace frames = test::frames;

// ----- resize

struct ResizeCase {
  // The device size as the harness opens it, in either orientation.
  int width, height;
  // The scale expected of the design on the device, and the width left beside the scaled design.
  double ratio, delta;
};

// Builds its own harness for each case instead of using MainTest's, because the stage size is
// fixed at construction.
class MainResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(MainResize, MeasuresTheDeviceScreenOnceAndLaysOutTheLoadingScreenAndBackground) {
  const ResizeCase& c = GetParam();
  GameHarness harness(c.width, c.height);
  MainData& hub = MainData::getInstance();
  const auto main = Main::create({});
  // Before the display: the design size.
  EXPECT_EQ(hub.stageRatio, 1);
  EXPECT_EQ(hub.deltaWidth, 0);
  EXPECT_EQ(hub.realStageWidth, 960);

  harness.stage().addChild(main);
  // The longer side counts as the width whatever the orientation: a device of 480 by 800 is
  // measured as 800 by 480.
  EXPECT_EQ(hub.realStageWidth, std::max(c.width, c.height));
  EXPECT_EQ(hub.realStageHeight, std::min(c.width, c.height));
  EXPECT_DOUBLE_EQ(*hub.stageRatio, c.ratio);
  EXPECT_EQ(hub.deltaWidth, c.delta);
  EXPECT_DOUBLE_EQ(main->loadingScreen()->scaleX(), c.ratio);
  EXPECT_DOUBLE_EQ(main->background()->scaleX(), c.ratio);

  // A second resize changes nothing.
  hub.stageRatio = 42;
  // 42 is a value no case leads to, so a second measurement would be seen to overwrite it. The new
  // size differs from all three devices for the same reason.
  harness.stage().resize(640, 400);
  EXPECT_EQ(hub.stageRatio, 42);
  EXPECT_EQ(hub.realStageWidth, std::max(c.width, c.height));
}

// The numbers agree with the shorter side divided by 640, to three places, and with the longer
// side less 960 times that ratio, as a whole number. For 1133 by 680 that is 680 / 640 = 1.0625,
// so 1.063, and 1133 - 960 * 1.063 = 112.52, so 113. For 480 by 800 it is 0.75 and 800 - 720 = 80.
INSTANTIATE_TEST_SUITE_P(Main, MainResize,
                         ::testing::Values(ResizeCase{1133, 680, 1.063, 113},
                                           ResizeCase{480, 800, 0.75, 80},
                                           ResizeCase{1280, 720, 1.125, 200}));

// ----- start-up

class MainTest : public ProtocolFixture {
 public:
  // Anything that start-up reads, such as the kept settings, must be in place before this call.
  // The host and port lead to the scripted peer, so a sign-in button connects to it.
  void makeMain(Main::PlayingScreenFactory factory = {}, const Main::SoundAssets& sounds = {},
                Main::MusicSamples music = {}, std::string policyBase = {}) {
    GameSettings settings;
    settings.policyBase = std::move(policyBase);
    settings.gameHost = "127.0.0.1";
    settings.gamePort = peer.port();
    main = Main::create(settings, std::move(factory), sounds, std::move(music));
    harness.stage().addChild(main);
  }

  // Raises the event directly instead of pressing the button, so the splash need not have run its
  // course.
  void clickLoadingScreen(std::string_view event) { main->loadingScreen()->dispatch(event); }

  // The guest sign-in through the peer up to the lobby join.
  void signInAsGuest() {
    // Main must exist already. The peer's answers are registered before the click, since the click
    // starts the connection that leads to them.
    registerDeviceUtility("00112233445566778899aabbccddeeff");
    peer.on(wire::Frame::kLoginRequest, [](test::ScriptedPeer& p, const wire::Frame&) {
      p.send(frames::loginSuccess(net::User{42, "42", {}}));
    });
    answerJoinsWith(net::Room{1, "QXRoom"});
    clickLoadingScreen(LoadingScreen::LOGIN_GUEST_BUTTON_CLICK);
    // Waits for the first lobby join of the test. Once the count is above zero this would return
    // at once, so a second sign-in has to compare with a count taken beforehand.
    pump([&] { return countOf("joinLobbySuccess") > 0; });
  }

  // Press and release at the centre of the node's bounds on the stage.
  void tap(const runtime::Node& node) {
    // The node must be laid out and uncovered: the press goes through the stage, so a window lying
    // above the node would get it instead.
    const runtime::Rect b = node.bounds();
    const runtime::Point centre{b.x + b.width / 2, b.y + b.height / 2};
    harness.stage().pointerDown(centre);
    harness.stage().pointerUp(centre);
  }
  // Frames until the splash and the transition have led to the sign-in buttons.
  void toSignInButtons() {
    // At most 2000 frames of 16 ms, which is 32 seconds of virtual time, so a splash that never
    // ends fails the test instead of hanging it.
    for (int i = 0; i < 2000 && !main->loadingScreen()->loginLayoutReady(); ++i) {
      harness.advanceMs(16);
    }
    ASSERT_TRUE(main->loadingScreen()->loginLayoutReady());
  }
  const runtime::Node& signInButton(std::string_view name) const {
    // The name must exist under the content node, as the result is dereferenced unchecked. The
    // reference does not keep the node alive.
    return *main->loadingScreen()->contentNode()->findPath(name);
  }
  // Closes the topmost alert through its close button.
  void closeTopAlert() {
    std::shared_ptr<AlertWindow> top;
    // Each match replaces the one before, so the last alert among the children remains, which is
    // the one on top.
    for (const auto& child : WindowLayer::getInstance()->children()) {
      if (auto alert = std::dynamic_pointer_cast<AlertWindow>(child)) {
        top = alert;
      }
    }
    ASSERT_TRUE(top);
    tap(*top->contentNode()->findPath("closeButton"));
  }

  // A null screen counts as not attached, which covers a lobby that has not been made yet. Having
  // a parent is enough; whether that parent is on the stage is not looked at.
  bool attached(const std::shared_ptr<runtime::Node>& screen) const {
    return screen && screen->parent() != nullptr;
  }

  // Sends a marker request and waits for it: whatever the client sent before it has arrived.
  void flushRequests() {
    // Rests on requests arriving in the order they were sent over the one connection. The count is
    // taken first so that markers of earlier calls do not end the wait. It makes "nothing was
    // sent" testable, since a request sent earlier would be listed by now.
    const std::size_t markers = countRequests("marker");
    command.sendExtensionRequest("marker");
    pump([&] { return countRequests("marker") > markers; });
  }
  std::size_t countRequests(const std::string& name) const {
    const auto names = requestCommands();
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
  }

  // The guest sign-in with 100,000 chips, then the Commoner machine (a real one) with its
  // information; the peer answers every request of the machine until `stalled`.
  // `later` sounds are added once the first screen is on the stage, as the app does.
  std::shared_ptr<PlayingScreen> signInToTheMachine(const Main::SoundAssets& sounds = {},
                                                    const Main::SoundAssets& later = {}) {
    // Registered before the sign-in so that no request of the machine goes unanswered. The flag is
    // read at each request, so a test can silence the peer in mid-game.
    peer.on(wire::Frame::kExtensionRequest, [this](test::ScriptedPeer& p, const wire::Frame& f) {
      const std::string& name = f.extension_request().command();
      if (stalled) {
        // Leaves without sending: the connection stays up and the client goes on waiting.
        return;
      }
      if (name == "getSlotsInfo") {
        p.send(frames::extensionResponse(name, slotsInfoAnswer(MachineAnswer{})));
      } else if (name == "spin") {
        p.send(frames::extensionResponse(name, spinAnswer(SpinAnswer{})));
      } else {
        // Other requests, pings and markers among them, get a bare success.
        net::TypedObject ok;
        ok.putBool("success", true);
        p.send(frames::extensionResponse(name, ok));
      }
    });
    GameSettings settings;
    settings.gameHost = "127.0.0.1";
    settings.gamePort = peer.port();
    // Uses the real machine screen, where many other tests pass a plain BaseScreen to keep the
    // machine's own traffic out.
    main = Main::create(
        settings, [] { return std::make_shared<PlayingScreen>(); }, sounds);
    harness.stage().addChild(main);
    if (!later.empty()) {
      main->addSounds(later);
    }
    signInAsGuest();
    // The chips come as a user variable update after the join. The wait below makes sure the
    // machine opens with them.
    peer.send(frames::userVariablesUpdate(playerWithVariables(42, 100000, "Guest"), {"gameInfo"}));
    pump([&] { return hub.myInfo()->chips == 100000; });
    main->lobbyScreen()->dispatch(LobbyScreen::SELECT_COMMONER);
    // The information must be in before a test presses spin.
    pump([&] { return hub.slotsInfo != nullptr; });
    // Null if the screen is of another type, so callers assert on the result first.
    return std::dynamic_pointer_cast<PlayingScreen>(main->playingScreen());
  }

  std::shared_ptr<Main> main;
  // While true, the peer of signInToTheMachine answers no extension request, markers included, so
  // flushRequests would wait in vain.
  bool stalled = false;
};

TEST_F(MainTest, StacksTheSixLayersAndStartsOnTheSplashWithTheBackgroundHidden) {
  makeMain();
  std::vector<std::string> layers;
  for (const auto& child : main->children()) {
    layers.push_back(child->name());
  }
  // The order is also the drawing order: windows come last, so alerts and the loading window lie
  // above the screens.
  EXPECT_EQ(layers,
            (std::vector<std::string>{"backgroundLayer", "loadingScreenLayer", "lobbyScreenLayer",
                                      "playingScreenLayer", "effectLayer", "windowLayer"}));
  EXPECT_EQ(WindowLayer::getInstance()->parent(), main->childByName("windowLayer").get());
  EXPECT_EQ(main->loadingScreen()->parent(), main->childByName("loadingScreenLayer").get());
  EXPECT_FALSE(main->loadingScreen()->isShowLoginBox);
  EXPECT_FALSE(main->background()->visible());
  EXPECT_EQ(main->background()->type(), Background::SLOT_BACKGROUND);
  EXPECT_EQ(hub.background.lock(), main->background());
  // The lobby is made at the login, not at start-up.
  EXPECT_FALSE(main->lobbyScreen());
}

TEST_F(MainTest, AnEmptySettingStoreLeavesTheDefaultsAndAFilledOneIsApplied) {
  makeMain();
  EXPECT_TRUE(main->settingInfo().isSoundOn);
  EXPECT_TRUE(main->settingInfo().isMusicOn);
  EXPECT_EQ(hub.autoSpinMode, "spinUntilStop");
  EXPECT_EQ(hub.autoSpinRoundValue, 5);
  EXPECT_EQ(hub.autoSpinLoseValue, 5);
}

TEST_F(MainTest, AppliesTheKeptSettingsAtStartUp) {
  // Written before makeMain because the settings are read as Main starts. The lose value is left
  // out on purpose of the check at the end: a missing key keeps its default of 5 while the others
  // are applied.
  auto& store = *harness.runtime().stores().store("settingInfo");
  store.set("isSoundOn", false);
  store.set("autoSpinMode", "spinXRound");
  store.set("autoSpinRoundValue", 25);
  makeMain();
  EXPECT_FALSE(main->settingInfo().isSoundOn);
  EXPECT_EQ(hub.autoSpinMode, "spinXRound");
  EXPECT_EQ(hub.autoSpinRoundValue, 25);
  EXPECT_EQ(hub.autoSpinLoseValue, 5);
}

TEST_F(MainTest, SoundKeptOffMakesTheFirstSpinSilent) {
  harness.runtime().stores().store("settingInfo")->set("isSoundOn", false);
  const std::shared_ptr<PlayingScreen> machine = signInToTheMachine(art::synthesiseSounds());
  ASSERT_TRUE(machine);
  // A reference to the growing record, so sounds started later show up in it; the size taken next
  // marks where the spin's own sounds begin.
  const auto& starts = harness.runtime().soundStarts().starts();
  const std::size_t before = starts.size();
  tap(*machine->bottomBar()->contentNode()->findPath("spin"));
  pump([&] { return countRequests("spin") == 1; });
  harness.advanceMs(4500 + 1000);  // the reels stop one by one, then the win display
  ASSERT_GT(starts.size(), before);
  EXPECT_EQ(starts[before].id, "spinSound");
  // Muted sounds are still started, with a volume of 0, so the test looks at the volumes and not
  // for an empty record.
  for (std::size_t i = before; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i].volume, 0.0) << starts[i].id;
  }
}

// Sounds made while the first screen is shown play as if given at start-up, at the kept volume.
TEST_F(MainTest, SoundsAddedAfterTheFirstScreenPlayAtTheKeptVolume) {
  harness.runtime().stores().store("settingInfo")->set("isSoundOn", false);
  Main::SoundAssets sounds = art::synthesiseSounds();
  // Joins both sets into one map, since Main is given the machine's and the mini game's sounds
  // together.
  sounds.merge(art::synthesiseMobSounds());
  const std::shared_ptr<PlayingScreen> machine = signInToTheMachine({}, sounds);
  ASSERT_TRUE(machine);
  // One call to addSounds must feed both managers: spinSound goes to the one and HitMob to the
  // other.
  EXPECT_TRUE(SoundManager::getInstance().hasSound("spinSound"));
  EXPECT_TRUE(MiniSoundManager::getInstance().hasSoundAsset("HitMob"));
  const auto& starts = harness.runtime().soundStarts().starts();
  const std::size_t before = starts.size();
  tap(*machine->bottomBar()->contentNode()->findPath("spin"));
  pump([&] { return countRequests("spin") == 1; });
  harness.advanceMs(4500 + 1000);
  ASSERT_GT(starts.size(), before);
  EXPECT_EQ(starts[before].id, "spinSound");
  EXPECT_EQ(starts[before].volume, 0.0);
}

TEST_F(MainTest, TheInstallationsGameHostAndPortReplaceTheEmbeddedOnes) {
  makeMain();
  ASSERT_TRUE(hub.serverConfig);
  EXPECT_EQ(hub.serverConfig->ip, "127.0.0.1");
  EXPECT_EQ(hub.serverConfig->port, peer.port());
  // The zone is not among the installation's settings, so the embedded value must survive the
  // replacement of host and port.
  EXPECT_EQ(hub.serverConfig->zone, "QXZone");
}

TEST_F(MainTest, TheInstallationsPictureServerReachesTheHub) {
  GameSettings settings;
  settings.pictureServer = "http://pictures.example.test:9000";
  main = Main::create(settings);
  // Main was never put on the stage: creating it is enough to hand the address over.
  EXPECT_EQ(hub.pictureServer, "http://pictures.example.test:9000");
}

// The policy file's answer is only noted: a trace line when it came, a warning when it did not,
// so that a normal start says nothing on standard error.
TEST_F(MainTest, ThePolicyAnswerIsTracedAndItsFailureShownAsAWarning) {
  httplib::Server policy;
  policy.Get("/ok/crossdomain.xml", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<cross-domain-policy/>", "text/xml");
  });
  // One request for each connection, so no idle kept-alive connection occupies the server when it
  // is stopped.
  policy.set_keep_alive_max_count(1);
  const int port = policy.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { policy.listen_after_bind(); });
  // The server runs on its own thread in real time; wait until it is up before Main asks for the
  // file.
  while (!policy.is_running()) {
    std::this_thread::yield();
  }
  std::vector<std::string> shown;
  runtime::DebugOutput& debug = harness.runtime().debug();
  // The sink receives the lines that are shown, while contains() also finds those that are merely
  // traced. The test needs both to tell a trace from a warning.
  debug.setSink([&](std::string_view line) { shown.emplace_back(line); });
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  const auto answered = [&](const std::string& text) {
    runtime::HttpClient& http = harness.runtime().http();
    // Two clocks are at work: wait() gives the real server up to 10 ms, and the frames let the
    // game take up the answer. After 2000 rounds the loop gives up and the last check decides.
    for (int i = 0; i < 2000 && !debug.contains(text); ++i) {
      http.wait(10);
      harness.advanceMs(20);
    }
    return debug.contains(text);
  };

  makeMain({}, {}, {}, base + "/ok");
  EXPECT_TRUE(answered("crossdomain.xml: HTTP 200"));
  // The first Main leaves the stage and is released before the second is made, so the two requests
  // do not mix.
  main->removeFromParent();
  main.reset();
  makeMain({}, {}, {}, base + "/missing");
  EXPECT_TRUE(answered("crossdomain.xml: HTTP 404"));
  // The 200 answer was found in the debug output above but must be absent here; the 404 is the one
  // line shown.
  EXPECT_EQ(shown, std::vector<std::string>{"crossdomain.xml: HTTP 404"});

  // The sink refers to the local list, and the harness outlives this function, so it has to be
  // cleared before the list goes away.
  debug.setSink({});
  // Stop comes before join, because the thread ends when listening ends.
  policy.stop();
  serving.join();
}

// ----- the screen flow, row by row

TEST_F(MainTest, SplashFinishedShowsTheBackground) {
  makeMain();
  clickLoadingScreen(LoadingScreen::SHOW_SPLASHING_COMPLETE);
  EXPECT_TRUE(main->background()->visible());
}

TEST_F(MainTest, TheGuestButtonOpensTheLoadingWindowConnectsAndLogsInAsAGuest) {
  registerDeviceUtility("00112233445566778899aabbccddeeff");
  makeMain();
  clickLoadingScreen(LoadingScreen::LOGIN_GUEST_BUTTON_CLICK);
  EXPECT_TRUE(hub.isLoginAsGuest);
  EXPECT_FALSE(hub.isLoginFacebook);
  EXPECT_EQ(GameHarness::loadingWindows(), 1);
  // connectSuccess, as a guest: the guest login goes out.
  pump([&] { return !peer.receivedOf(wire::Frame::kLoginRequest).empty(); });
  // A guest is identified by the device's id; in a social sign-in the same field carries the id of
  // the profile.
  EXPECT_EQ(*loginParams().getString("deviceId"), "00112233445566778899aabbccddeeff");
  EXPECT_EQ(*loginParams().getString("displayName"), "Guest");
}

TEST_F(MainTest, TheSocialButtonSignsInToTheSocialNetworkThenLogsInWithTheProfile) {
  registerSocialNetwork();
  social->profileReport = {
      "PROFILE",
      R"({"id":"100000000000003","username":"grace.hopper","name":"Grace Hopper",)"
      R"("email":"grace.hopper@example.test","gender":"female","birthday":"12/09/1986"})"};
  makeMain();
  clickLoadingScreen(LoadingScreen::LOGIN_FACEBOOK_BUTTON_CLICK);
  EXPECT_FALSE(hub.isLoginAsGuest);
  EXPECT_TRUE(hub.isLoginFacebook);
  EXPECT_EQ(GameHarness::loadingWindows(), 1);
  // connectSuccess -> the social sign-in -> updateFacebookData -> the social login.
  pump([&] { return !peer.receivedOf(wire::Frame::kLoginRequest).empty(); });
  // The order is part of the check: no valid session is found, so login is called, then the
  // profile is fetched, and the token is read last, for the login request.
  EXPECT_EQ(social->calls, (std::vector<std::string>{"init", "isSessionValid", "login",
                                                     "requestProfile", "getAccessToken"}));
  EXPECT_EQ(countOf("updateFacebookData"), 1u);
  const net::TypedObject params = loginParams();
  EXPECT_EQ(*params.getString("deviceId"), "100000000000003");
  EXPECT_EQ(*params.getString("userName"), "grace.hopper");
  EXPECT_EQ(*params.getString("accessToken"), "dev-token-of-the-test");
}

// The social network's three refusals of the stand-in: cancelled, failed, an error.
class SocialSignInRefused
    : public MainTest,
      public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

// Runs with real taps on the real buttons, because the question is whether anything still covers
// them after the refusal.
TEST_P(SocialSignInRefused, ClosesTheLoadingWindowSoTheSignInButtonsWorkOnceTheAlertIsClosed) {
  registerSocialNetwork();
  social->loginReport = {GetParam().first, GetParam().second};
  makeMain();
  // The buttons must have been laid out before they can be tapped, so the splash is played to its
  // end here.
  toSignInButtons();
  std::size_t guestClicks = 0;
  const auto guest = main->loadingScreen()->subscribe(LoadingScreen::LOGIN_GUEST_BUTTON_CLICK,
                                                      [&](runtime::Event&) { ++guestClicks; });

  tap(signInButton("loginFacebookButton"));
  EXPECT_EQ(GameHarness::loadingWindows(), 1);
  pump([&] { return !GameHarness::alerts().empty(); });
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"login facebook fail"});
  EXPECT_EQ(GameHarness::loadingWindows(), 0);
  // The connection made for the sign-in is of no more use: it is closed quietly, so the server
  // dropping it later is no lost connection either.
  pump([&] { return peer.clientClosed(); });
  // Goes one second past the loading window's own delay, so a timer left running by the closed
  // window would have raised its alert by now.
  harness.advanceMs(LoadingWindow::CLOSE_DELAY_MS + 1000);
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"login facebook fail"})
      << "no connection time out follows";
  EXPECT_EQ(countOf("connectionLost"), 0u);
  EXPECT_TRUE(attached(main->loadingScreen()));

  closeTopAlert();
  EXPECT_TRUE(GameHarness::alerts().empty());
  tap(signInButton("loginGuestButton"));
  // The tap reached the button, so neither the alert nor the loading window is in the way any
  // longer.
  EXPECT_EQ(guestClicks, 1u);
  EXPECT_TRUE(hub.isLoginAsGuest);
  EXPECT_EQ(GameHarness::loadingWindows(), 1);
}

INSTANTIATE_TEST_SUITE_P(Main, SocialSignInRefused,
                         ::testing::Values(std::pair{"LOGIN_CANCELLED", "status"},
                                           std::pair{"LOGIN_FAILED", "error"},
                                           std::pair{"LOGIN_ERROR", "The user denied it"}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST_F(MainTest, ConnectSuccessWithNoSignInChosenDoesNothing) {
  makeMain();
  connect();  // neither button was pressed
  // Something that must not happen can be checked only after a later request has arrived: a login
  // sent before the marker would be listed by now.
  flushRequests();
  EXPECT_TRUE(peer.receivedOf(wire::Frame::kLoginRequest).empty());
}

TEST_F(MainTest, LoginSuccessBringsTheLobbyUnderTheLoadingWindowUntilTheLobbyIsJoined) {
  registerDeviceUtility("00112233445566778899aabbccddeeff");
  // Answers the login but not the join, so the state between the two holds still until the test
  // sends roomJoined itself.
  peer.on(wire::Frame::kLoginRequest, [](test::ScriptedPeer& p, const wire::Frame&) {
    p.send(frames::loginSuccess(net::User{42, "42", {}}));
  });
  makeMain();
  // An alert put up beforehand, to see that the login success closes windows other than its own
  // loading window.
  WindowLayer::getInstance()->openAlertWindow("left over");
  clickLoadingScreen(LoadingScreen::LOGIN_GUEST_BUTTON_CLICK);
  pump([&] { return countOf("loginSuccess") > 0; });

  EXPECT_TRUE(GameHarness::alerts().empty());   // every window closed ...
  EXPECT_EQ(GameHarness::loadingWindows(), 1);  // ... and a new loading window
  EXPECT_FALSE(attached(main->loadingScreen()));
  EXPECT_TRUE(attached(main->lobbyScreen()));
  pump([&] { return !peer.receivedOf(wire::Frame::kJoinRoomRequest).empty(); });
  EXPECT_EQ(peer.receivedOf(wire::Frame::kJoinRoomRequest)[0].join_room_request().room_name(),
            "QXRoom");

  peer.send(frames::roomJoined(net::Room{1, "QXRoom"}));
  pump([&] { return countOf("joinLobbySuccess") > 0; });
  EXPECT_EQ(GameHarness::loadingWindows(), 0);
}

TEST_F(MainTest, ATierWithoutAMachineYetRecordsTheTierAndSaysComingSoon) {
  makeMain();
  signInAsGuest();
  main->lobbyScreen()->dispatch(LobbyScreen::SELECT_NOBLE);
  // Tiers are numbered: Commoner 1, Noble 2, Royal 3. The number is recorded even though no
  // machine opens.
  EXPECT_EQ(hub.slotsId, 2);
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Coming soon"});
  EXPECT_TRUE(attached(main->lobbyScreen()));
}

TEST_F(MainTest, ATierOpensANewMachineScreenEachTimeAndAsksForTheMachinesInformation) {
  std::vector<std::shared_ptr<BaseScreen>> made;
  // The factory keeps a reference to each screen it makes, so the test can count them and still
  // look at one that has left the stage.
  makeMain([&] {
    made.push_back(std::make_shared<BaseScreen>());
    return made.back();
  });
  signInAsGuest();
  const auto lobby = main->lobbyScreen();
  // Leftovers of an earlier machine, set by hand to see that opening a new one clears them.
  hub.isAutoSpin = true;
  hub.setIsFreeSpin(true);
  std::size_t freeSpinChanges = 0;
  // Subscribed after the flag was set, so the single change counted below is the reset and not the
  // set-up.
  const auto sub =
      hub.subscribe(MainData::CHANGE_FREE_SPIN_STATUS, [&](runtime::Event&) { ++freeSpinChanges; });

  lobby->dispatch(LobbyScreen::SELECT_ROYAL);
  EXPECT_EQ(hub.slotsId, 3);
  EXPECT_FALSE(hub.isAutoSpin);
  EXPECT_FALSE(hub.isFreeSpin());
  EXPECT_EQ(freeSpinChanges, 1u);
  EXPECT_FALSE(attached(lobby));
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(attached(made[0]));
  EXPECT_EQ(made[0]->parent(), main->childByName("playingScreenLayer").get());
  flushRequests();
  // The lobby's chip bonus offer is asked beside the game's own requests.
  std::vector<wire::Frame> requests;
  for (const wire::Frame& request : peer.receivedOf(wire::Frame::kExtensionRequest)) {
    if (request.extension_request().command() != "getBonusInfo") {
      requests.push_back(request);
    }
  }
  // At least the machine's information request and the marker of flushRequests. The information
  // request must come first, and it carries the tier chosen, 3 for Royal.
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0].extension_request().command(), "getSlotsInfo");
  EXPECT_EQ(frames::paramsOf(requests[0]).getInt("slotsId"), 3);

  // Back to the lobby, then a second choice: a new machine, the same lobby.
  made[0]->dispatch(Main::BACK_TO_LOBBY_ROOM_SCREEN);
  EXPECT_FALSE(attached(made[0]));
  EXPECT_TRUE(attached(lobby));
  lobby->dispatch(LobbyScreen::SELECT_COMMONER);
  ASSERT_EQ(made.size(), 2u);
  // The machine is made anew with each choice, whereas the lobby screen is kept and shown again.
  EXPECT_NE(made[0], made[1]);
  EXPECT_TRUE(attached(made[1]));
  EXPECT_EQ(main->lobbyScreen(), lobby);
  EXPECT_EQ(hub.slotsId, 1);
}

TEST_F(MainTest, LeavingTheApplicationPutsTheMachineAsideUnlessAPurchaseIsUnderway) {
  makeMain([] { return std::make_shared<BaseScreen>(); });
  signInAsGuest();
  main->lobbyScreen()->dispatch(LobbyScreen::SELECT_COMMONER);
  const auto machine = main->playingScreen();

  // A purchase may itself take the player out of the application, so the first DEACTIVATE has to
  // leave the machine where it is. ACTIVATE ends that exception, and the next DEACTIVATE acts as
  // usual.
  hub.isBuyingInShop = true;
  harness.stage().dispatch(runtime::Event::DEACTIVATE);
  EXPECT_TRUE(attached(machine));
  harness.stage().dispatch(runtime::Event::ACTIVATE);
  EXPECT_FALSE(hub.isBuyingInShop);

  // Flushed before counting, so that late requests of the machine's opening do not land in the
  // part compared below.
  flushRequests();
  const std::size_t before = requestCommands().size();
  harness.stage().dispatch(runtime::Event::DEACTIVATE);
  EXPECT_FALSE(attached(machine));
  EXPECT_TRUE(attached(main->lobbyScreen()));
  flushRequests();
  // Nothing of the machine was sent: only the lobby's bonus offer, asked as it shows, and the
  // marker.
  const auto commands = requestCommands();
  // The commands from index "before" on are those sent since the application was left.
  EXPECT_EQ(std::vector<std::string>(commands.begin() + static_cast<std::ptrdiff_t>(before),
                                     commands.end()),
            (std::vector<std::string>{"getBonusInfo", "marker"}));

  // In the lobby, leaving changes nothing.
  harness.stage().dispatch(runtime::Event::DEACTIVATE);
  EXPECT_TRUE(attached(main->lobbyScreen()));
}

TEST_F(MainTest, LogOutDisconnectsQuietlyAndShowsTheSignInButtonsAtOnce) {
  // Registered although the player is a guest, so that the empty call list at the end means
  // something.
  registerSocialNetwork();
  makeMain([] { return std::make_shared<BaseScreen>(); });
  signInAsGuest();
  main->lobbyScreen()->dispatch(LobbyScreen::SELECT_COMMONER);
  const auto machine = main->playingScreen();
  // Another background than the sign-in screen's, to see that the log-out sets it back.
  main->background()->setType(Background::PICK_GIFT_BACKGROUND);

  // Setting the flag carries out the whole log-out before it returns: the checks below run without
  // a frame in between.
  hub.setIsLogOut(true);
  EXPECT_FALSE(command.client()->isConnected());
  EXPECT_FALSE(attached(machine));
  EXPECT_FALSE(attached(main->lobbyScreen()));
  EXPECT_TRUE(attached(main->loadingScreen()));
  EXPECT_TRUE(main->loadingScreen()->isShowLoginBox);
  EXPECT_EQ(main->background()->type(), Background::SLOT_BACKGROUND);
  pump([&] { return peer.clientClosed(); });
  // Gives a late notice of the closed connection time to appear, as a log-out must not be reported
  // as a lost connection.
  harness.advanceMs(100);
  EXPECT_TRUE(GameHarness::alerts().empty());
  EXPECT_EQ(countOf("connectionLost"), 0u);
  // A guest never signed in to the social network, so it is not signed out of it.
  EXPECT_TRUE(social->calls.empty());
}

TEST_F(MainTest, LogOutFromTheSettingsWindowShowsTheSignInScreenAndASecondSignInGetsIn) {
  makeMain([] { return std::make_shared<BaseScreen>(); });
  signInAsGuest();
  main->lobbyScreen()->dispatch(LobbyScreen::SELECT_ROYAL);
  auto window = std::make_shared<SettingWindow>();
  // The window goes through the real layer so that a press on its button arrives the way a
  // player's does.
  WindowLayer::getInstance()->openWindow(window);
  const runtime::Node& logOut = *window->contentNode()->findDescendant("logOutButton");
  const runtime::Rect b = logOut.bounds();
  harness.stage().pointerDown({b.x + b.width / 2, b.y + b.height / 2});
  harness.stage().pointerUp({b.x + b.width / 2, b.y + b.height / 2});
  EXPECT_EQ(window->parent(), nullptr);
  EXPECT_FALSE(command.client()->isConnected());
  EXPECT_FALSE(attached(main->playingScreen()));
  EXPECT_FALSE(attached(main->lobbyScreen()));
  EXPECT_TRUE(attached(main->loadingScreen()));
  EXPECT_TRUE(main->loadingScreen()->isShowLoginBox);
  pump([&] { return peer.clientClosed(); });

  // The scripted peer takes one connection: the second sign-in goes to another one.
  test::ScriptedPeer second;
  second.answerHandshake();
  second.on(wire::Frame::kLoginRequest, [](test::ScriptedPeer& p, const wire::Frame&) {
    p.send(frames::loginSuccess(net::User{42, "42", {}}));
  });
  second.on(wire::Frame::kJoinRoomRequest, [](test::ScriptedPeer& p, const wire::Frame&) {
    p.send(frames::roomJoined(net::Room{1, "QXRoom"}));
  });
  // The new port is written into the hub, which is where the next connection takes it from.
  hub.serverConfig->port = second.port();
  // The first sign-in has already raised this event, so the wait below is for a count above this
  // one.
  const std::size_t joined = countOf("joinLobbySuccess");
  clickLoadingScreen(LoadingScreen::LOGIN_GUEST_BUTTON_CLICK);
  EXPECT_EQ(GameHarness::loadingWindows(), 1);
  // The new peer has to be polled too, so this test brings its own pump. The client is asked for
  // anew in each round because the sign-in may replace it. Advancing by 0 runs what is due without
  // moving the clock.
  ASSERT_TRUE(test::pumpUntil(
      [&] {
        if (const auto client = command.client()) {
          client->poll();
        }
        second.poll();
        harness.loop().advance(0);
      },
      [&] { return countOf("joinLobbySuccess") > joined; }));
  EXPECT_EQ(countOf("loginSuccess"), 2u);
  EXPECT_TRUE(command.client()->isConnected());
  EXPECT_TRUE(attached(main->lobbyScreen()));
  EXPECT_FALSE(attached(main->loadingScreen()));
  EXPECT_EQ(GameHarness::loadingWindows(), 0);
  EXPECT_EQ(second.receivedOf(wire::Frame::kLoginRequest).size(), 1u);
  EXPECT_TRUE(GameHarness::alerts().empty());
}

TEST_F(MainTest, TheBackgroundTrackIsWantedOnTheLobbyAndTheMachineOnly) {
  SoundManager& sound = SoundManager::getInstance();
  makeMain([] { return std::make_shared<BaseScreen>(); });
  // "Wanted" is about the screen alone: it holds here although no track was given to Main.
  EXPECT_FALSE(sound.musicWanted()) << "not on the splash or the sign-in screen";
  signInAsGuest();
  EXPECT_TRUE(sound.musicWanted());
  main->lobbyScreen()->dispatch(LobbyScreen::SELECT_COMMONER);
  EXPECT_TRUE(sound.musicWanted());
  main->playingScreen()->dispatch(Main::BACK_TO_LOBBY_ROOM_SCREEN);
  EXPECT_TRUE(sound.musicWanted());
  // Leaving the lobby and the machine by a log-out withdraws the wish again.
  hub.setIsLogOut(true);
  EXPECT_FALSE(sound.musicWanted());
}

struct StoredMusic {
  bool on;
};

class MainMusic : public MainTest, public ::testing::WithParamInterface<StoredMusic> {
 protected:
  // Counts starts and not playing tracks, so a track started twice would be noticed.
  std::size_t musicStarts() {
    std::size_t count = 0;
    for (const auto& start : harness.runtime().soundStarts().starts()) {
      count += start.id == "backgroundMusic" ? 1 : 0;
    }
    return count;
  }
};

TEST_P(MainMusic, TheArtsTrackStartsWithTheLobbyOnlyWhileTheMusicIsOn) {
  // Kept before makeMain, because the setting is read at start-up.
  harness.runtime().stores().store("settingInfo")->set("isMusicOn", GetParam().on);
  // The sounds are handed over as well, so that the last loop can show that none of them was
  // started along the way. The music is passed as a function and not as samples.
  makeMain({}, art::synthesiseSounds(),
           [] { return art::synthesiseMusic().at("BackgroundMusic"); });
  EXPECT_EQ(musicStarts(), 0u) << "none on the sign-in screen";
  signInAsGuest();
  EXPECT_EQ(musicStarts(), GetParam().on ? 1u : 0u);
  // Refers to the live record, so the start caused by the settings window below is included in the
  // last loop.
  const auto& starts = harness.runtime().soundStarts().starts();
  if (GetParam().on) {
    EXPECT_EQ(starts.back().loops, runtime::kLoopForever);
  }
  // Switched on in the settings window, it starts at once in the lobby.
  auto window = std::make_shared<SettingWindow>();
  WindowLayer::getInstance()->openWindow(window);
  // With the music stored on, the same press would switch it off, so the button is tried just in
  // the other case.
  if (!GetParam().on) {
    const runtime::Rect b = window->contentNode()->findDescendant("musicButton")->bounds();
    harness.stage().pointerDown({b.x + b.width / 2, b.y + b.height / 2});
    harness.stage().pointerUp({b.x + b.width / 2, b.y + b.height / 2});
    EXPECT_EQ(musicStarts(), 1u);
  }
  for (const auto& start : starts) {
    EXPECT_EQ(start.id, "backgroundMusic") << "the track changes none of the sounds";
  }
}

INSTANTIATE_TEST_SUITE_P(Main, MainMusic, ::testing::Values(StoredMusic{true}, StoredMusic{false}),
                         [](const auto& info) { return info.param.on ? "storedOn" : "storedOff"; });

TEST_F(MainTest, LogOutAfterASocialSignInAlsoSignsOutOfTheSocialNetwork) {
  registerSocialNetwork();
  makeMain();
  // Sets the two flags by hand in place of a social sign-in: they decide whether the log-out
  // reaches the social network. No connection was made, so the log-out must also work without one.
  hub.isLoginAsGuest = false;
  hub.isLoginFacebook = true;
  hub.setIsLogOut(true);
  EXPECT_EQ(social->calls, std::vector<std::string>{"logout"});
}

TEST_F(MainTest, ALostConnectionReturnsToTheSignInScreenWithItsAlert) {
  makeMain([] { return std::make_shared<BaseScreen>(); });
  signInAsGuest();
  main->lobbyScreen()->dispatch(LobbyScreen::SELECT_COMMONER);
  const auto machine = main->playingScreen();
  // Any background other than the slot one will do; the return to the sign-in screen has to reset
  // it.
  main->background()->setType(Background::QUICK_ACTION_BACKGROUND);

  // The peer closes this time, not the client, so the player gets an alert. The rest of the way
  // back matches the log-out.
  peer.closeConnection();
  pump([&] { return countOf("connectionLost") > 0; });
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Connection lost"});
  EXPECT_FALSE(attached(machine));
  EXPECT_FALSE(attached(main->lobbyScreen()));
  EXPECT_TRUE(attached(main->loadingScreen()));
  EXPECT_TRUE(main->loadingScreen()->isShowLoginBox);
  EXPECT_EQ(main->background()->type(), Background::SLOT_BACKGROUND);
}

// A server that stays connected but stops answering (stalled, say): the spin waits on an
// answer that never comes. After the answer bound the connection is lost as any other: the
// player is back on the sign-in screen instead of on reels that turn for ever or a machine that
// shows nothing but zeros.
TEST_F(MainTest, AnAnswerThatNeverComesIsALostConnectionAfterTheAnswerBound) {
  const std::shared_ptr<PlayingScreen> machine = signInToTheMachine();
  ASSERT_TRUE(machine);

  // Set after the machine has its information, so the spin is the first request left without an
  // answer.
  stalled = true;
  // The loop waits for the spin's answer in real time before a frame, gives up, and the virtual
  // clock runs on: the bound still holds for what was given up.
  harness.loop().setNetworkWait(runtime::millis(20));
  tap(*machine->bottomBar()->contentNode()->findPath("spin"));
  pump([&] { return countRequests("spin") == 1; });
  // Back to the lobby and into the machine again: its information does not come either.
  harness.advanceMs(5000);
  // Leaves and re-enters while the spin is outstanding: a new screen and a newer unanswered
  // request must not restart the wait.
  tap(*machine->headerBar()->backBtn);
  main->lobbyScreen()->dispatch(LobbyScreen::SELECT_COMMONER);
  const auto again = main->playingScreen();
  // The first request came with the machine's first opening, the second with this one.
  pump([&] { return countRequests("getSlotsInfo") == 2; });
  // The bound is 30000 ms from the spin. After the 5000 already passed, 24984 more make 29984, one
  // frame short, so the connection must still stand. The 16 ms below reach 30000 exactly. Counted
  // from the later information request, the bound would not be due yet.
  harness.advanceMs(30000 - 5000 - 16);
  EXPECT_TRUE(command.client()->isConnected());
  EXPECT_TRUE(attached(again));
  EXPECT_EQ(countOf("connectionLost"), 0u);

  harness.advanceMs(16);
  EXPECT_FALSE(command.client()->isConnected());
  // Two requests were left without an answer, yet the loss is reported once.
  EXPECT_EQ(countOf("connectionLost"), 1u);
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Connection lost"});
  EXPECT_FALSE(attached(again));
  EXPECT_FALSE(attached(main->lobbyScreen()));
  EXPECT_TRUE(attached(main->loadingScreen()));
  EXPECT_TRUE(main->loadingScreen()->isShowLoginBox);
  pump([&] { return peer.clientClosed(); });
}

TEST_F(MainTest, TheEnterKeyAsksForFullScreen) {
  makeMain();
  EXPECT_FALSE(harness.stage().fullScreen());
  harness.stage().key("Enter");
  EXPECT_TRUE(harness.stage().fullScreen());
}

// ----- the ping cycle

TEST_F(MainTest, PingsFiveSecondsAfterLoginAndFiveSecondsAfterEachAnswer) {
  // Switches off just the ping's answer; markers and the bonus offer are still answered.
  bool answering = true;
  peer.on(wire::Frame::kExtensionRequest, [&](test::ScriptedPeer& p, const wire::Frame& f) {
    const std::string& name = f.extension_request().command();
    // The test's own markers are always answered, so that they wait on nothing, and so is the
    // lobby's bonus offer, as the server does.
    if (name == "marker" || name == "getBonusInfo" || (answering && name == "pingServer")) {
      net::TypedObject ok;
      ok.putBool("success", true);
      p.send(frames::extensionResponse(name, ok));
    }
  });
  makeMain();
  signInAsGuest();  // the login answer came at this instant: no clock moved since

  // Each round checks both sides of the five seconds: nothing new at 4999 ms, the ping at 5000. In
  // round 1 the count goes from 0 to 1, in round 2 from 1 to 2. The answer must be in before the
  // next round, as the next wait is measured from it.
  for (int round = 1; round <= 2; ++round) {
    harness.advanceMs(4999);
    flushRequests();
    EXPECT_EQ(countRequests("pingServer"), static_cast<std::size_t>(round - 1)) << round;
    harness.advanceMs(1);
    pump([&] { return countRequests("pingServer") == static_cast<std::size_t>(round); });
    // Its answer starts the next wait, at once.
    pump([&] { return countOf("pingToServerComplete") == static_cast<std::size_t>(round); });
  }
  // One ping outstanding at a time: the third is not answered, and however long it waits (short
  // of the answer bound) nothing more goes out.
  answering = false;
  // Five seconds after the second answer the third ping goes out, and this one gets no answer.
  harness.advanceMs(5000);
  pump([&] { return countRequests("pingServer") == 3u; });
  // Twenty seconds would leave room for several more pings, yet stay below the 30 seconds after
  // which an unanswered request costs the connection.
  for (int second = 0; second < 20; ++second) {
    harness.advanceMs(1000);
    flushRequests();
  }
  EXPECT_EQ(countRequests("pingServer"), 3u);
  EXPECT_EQ(countOf("pingToServerComplete"), 2u);
  EXPECT_TRUE(command.client()->isConnected());
}

TEST_F(MainTest, APingDueWhileDisconnectedSendsNothing) {
  makeMain();
  signInAsGuest();
  hub.setIsLogOut(true);
  // Reaches the moment at which the ping after the login would have been due. It must neither send
  // nor report a lost connection.
  harness.advanceMs(5000);
  EXPECT_TRUE(GameHarness::alerts().empty());
  EXPECT_EQ(countOf("connectionLost"), 0u);
  EXPECT_EQ(countRequests("pingServer"), 0u);
}

}  // namespace
}  // namespace quintara::game::testing
