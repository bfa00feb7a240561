#include "game/Main.h"

#include <algorithm>

#include "game/ScreenGeometry.h"
#include "game/billing/google/GoogleBillingController.h"
#include "game/control/MainCommand.h"
#include "game/getFacebookInfo/android/AndroidSocialManager.h"
#include "game/mini/Assets.h"
#include "game/mini/MiniBehaviours.h"
#include "game/mini/MiniSoundManager.h"
#include "game/model/MainData.h"
#include "game/model/ServerConfigXml.h"
#include "game/sound/SoundLib.h"
#include "game/sound/SoundManager.h"
#include "game/utils/AndroidUtilsController.h"
#include "game/view/Background.h"
#include "game/view/ViewBehaviours.h"
#include "game/view/effectLayer/EffectLayer.h"
#include "game/view/screen/BaseScreen.h"
#include "game/view/screen/LoadingScreen.h"
#include "game/view/screen/LobbyScreen.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "net/GameClient.h"
#include "runtime/Runtime.h"

namespace quintara::game {

namespace {

ClientToServerCommand& command() {
  return MainCommand::getInstance().clientToServerCommand;
}

WindowLayer& windowLayer() {
  return *WindowLayer::getInstance();
}

}  // namespace

std::shared_ptr<Main> Main::create(GameSettings settings, PlayingScreenFactory makePlayingScreen,
                                   const SoundAssets& sounds, MusicSamples music) {
  auto main = std::make_shared<Main>(Private{}, std::move(settings), std::move(makePlayingScreen));
  main->startUp(sounds, std::move(music));
  return main;
}

Main::Main(Private, GameSettings settings, PlayingScreenFactory makePlayingScreen)
    : settings_(std::move(settings)),
      makePlayingScreen_(std::move(makePlayingScreen)),
      hub_(MainData::getInstance()) {
  setName("main");
}

Main::~Main() = default;

void Main::startUp(const SoundAssets& sounds, MusicSamples music) {
  runtime::Runtime& runtime = runtime::Runtime::current();

  // 1. The embedded server configuration, with the installation's host and port over it.
  applyServerConfig();
  runtime::Clock& clock = runtime.clock();
  const int answerSeconds =
      std::max(settings_.answerTimeoutSeconds, GameSettings::MIN_ANSWER_TIMEOUT_SECONDS);
  hub_.serverClientFactory = [&clock, answerSeconds] {
    net::GameClient::Options options;
    // The loop's clock, so that the bounds hold on the virtual clock as on the real one.
    options.now = [&clock] { return clock.now(); };
    options.replyTimeoutMicros = static_cast<std::int64_t>(answerSeconds) * 1'000'000;
    return std::make_shared<net::GameClient>(std::move(options));
  };
  AndroidSocialManager::getInstance().configure(
      {settings_.socialNetworkExtension, settings_.socialAppId, settings_.graphHost});
  AndroidUtilsController::getInstance().setIdentifier(settings_.deviceUtilityExtension);
  GoogleBillingController::getInstance().setIdentifier(settings_.billingExtension);
  hub_.pictureServer = settings_.pictureServer;
  hub_.purchaseService = settings_.purchaseService;
  hub_.livingLobby = settings_.livingLobby;
  SoundManager::getInstance().setClicksOn(settings_.buttonClicks);
  ViewBehaviours::registerAll(runtime.symbols());
  MiniBehaviours::registerAll(runtime.symbols());

  // 2. The design size until the screen is measured.
  const ScreenGeometry design;
  hub_.realStageWidth = design.realStageWidth;
  hub_.realStageHeight = design.realStageHeight;
  hub_.stageRatio = design.stageRatio;
  hub_.deltaWidth = design.deltaWidth;

  // 3. The runtime delivers single touch points only; 4. the layers come with the stage
  // (onStageChanged).
  // 5. The eight sounds of the machine; the bonus games' player keeps its own.
  if (!sounds.empty()) {
    addSounds(sounds);
  }
  // The background track of the lobby and the machine, made when it first plays.
  SoundManager::getInstance().registerMusic(std::string(SoundLib::BACKGROUND_MUSIC.identifier),
                                            std::move(music));

  // 6. The policy file, where the platform asks for one before opening sockets.
  requestPolicyFile();

  // 7. The player's settings, key by key.
  if (const runtime::LocalStore* store = runtime.stores().store(SettingInfo::STORE_NAME)) {
    settingInfo_ = SettingInfo::read(*store, runtime.debug());
  }
  settingInfo_.applyTo(hub_);
  SoundManager::getInstance().setIsSoundOn(settingInfo_.isSoundOn);
  SoundManager::getInstance().setIsMusicOn(settingInfo_.isMusicOn);

  // 8. Leaving and coming back to the application.
  if (MainData::isOnMobile) {
    runtime::Stage& stage = runtime.stage();
    subscriptions_.push_back(
        stage.subscribe(runtime::Event::DEACTIVATE, [this](runtime::Event&) { onDeactivate(); }));
    subscriptions_.push_back(stage.subscribe(
        runtime::Event::ACTIVATE, [this](runtime::Event&) { hub_.isBuyingInShop = false; }));
  }
}

void Main::applyServerConfig() {
  std::string error;
  auto config = ServerConfigXml::parse(ServerConfigXml::embedded(), &error);
  if (!config) {
    // Without it the client falls back on its settings file (ClientToServerCommand::connect).
    runtime::Runtime::current().debug().write(error);
    hub_.serverConfig.reset();
    return;
  }
  if (settings_.gameHost) {
    config->ip = *settings_.gameHost;
  }
  if (settings_.gamePort) {
    config->port = *settings_.gamePort;
  }
  hub_.serverConfig = std::move(config);
}

void Main::requestPolicyFile() {
  if (settings_.policyBase.empty()) {
    return;
  }
  runtime::Runtime& runtime = runtime::Runtime::current();
  runtime::DebugOutput& debug = runtime.debug();
  runtime.http().get(settings_.policyBase + "/crossdomain.xml",
                     [&debug](const runtime::HttpResponse& response) {
                       // Playing does not need the answer; it is only noted, as a warning when
                       // the policy could not be had.
                       if (!response.error.empty()) {
                         debug.write("crossdomain.xml: " + response.error);
                       } else if (response.status < 200 || response.status > 299) {
                         debug.write("crossdomain.xml: HTTP " + std::to_string(response.status));
                       } else {
                         debug.trace("crossdomain.xml: HTTP " + std::to_string(response.status));
                       }
                     });
}

void Main::onStageChanged() {
  if (onStage() && !initialized_) {
    initialize();
  }
}

void Main::initialize() {
  initialized_ = true;
  runtime::Stage& stage = *this->stage();

  // 1. The stage draws unscaled from the top-left corner; every view scales itself.
  // 2. The six layers, back to front.
  // The effect layer is the count-up's singleton itself.
  for (auto* layer :
       {&backgroundLayer_, &loadingScreenLayer_, &lobbyScreenLayer_, &playingScreenLayer_}) {
    *layer = addChild(runtime::Node::create());
  }
  effectLayer_ = addChild(EffectLayer::getInstance());
  windowLayer_ = addChild(runtime::Node::create());
  backgroundLayer_->setName("backgroundLayer");
  loadingScreenLayer_->setName("loadingScreenLayer");
  lobbyScreenLayer_->setName("lobbyScreenLayer");
  playingScreenLayer_->setName("playingScreenLayer");
  effectLayer_->setName("effectLayer");
  windowLayer_->setName("windowLayer");

  // 3. The loading screen plays its splash first.
  addLoadingScreen(false);
  // 4.
  windowLayer_->addChild(WindowLayer::getInstance());
  // 5. The background shows once the splash has ended.
  background_ = std::make_shared<Background>();
  background_->setVisible(false);
  background_->setType(Background::SLOT_BACKGROUND);
  backgroundLayer_->addChild(background_);
  hub_.background = background_;

  // 6. The stage has its size from the start, so its first resize is handled now; the handler
  // then leaves, and later size changes are ignored.
  resize_ = stage.subscribe(runtime::Event::RESIZE, [this](runtime::Event&) { onResize(); });
  subscriptions_.push_back(
      stage.subscribe(runtime::KeyEvent::KEY_DOWN, [&stage](runtime::Event& e) {
        if (const auto* key = e.as<runtime::KeyEvent>(); key && key->key() == "Enter") {
          stage.requestFullScreen(true);
        }
      }));
  subscribeHub();
  onResize();
}

void Main::onResize() {
  resize_.reset();
  if (resized_) {
    return;
  }
  resized_ = true;
  // On phones the device's screen resolution decides, not the size of the display area.
  const runtime::ScreenInfo& screen = stage()->screen();
  const ScreenGeometry g = ScreenGeometry::fromScreen(screen.width, screen.height);
  hub_.realStageWidth = g.realStageWidth;
  hub_.realStageHeight = g.realStageHeight;
  hub_.stageRatio = g.stageRatio;
  hub_.deltaWidth = g.deltaWidth;
  loadingScreen_->resize();
  background_->resize();
}

void Main::subscribeHub() {
  const auto on = [this](std::string_view event, std::function<void()> step) {
    subscriptions_.push_back(
        hub_.subscribe(event, [step = std::move(step)](runtime::Event&) { step(); }));
  };
  on(MainData::LOGIN_SUCCESS, [this] { onLoginSuccess(); });
  on(MainData::JOIN_LOBBY_SUCCESS, [] { windowLayer().closeAllWindow(); });
  on(MainData::CONNECT_SUCCESS, [this] { onConnectSuccess(); });
  on(MainData::CONNECTION_LOST, [this] { onConnectionLost(); });
  on(MainData::UPDATE_FACEBOOK_DATA, [] { command().loginAsFacebook(); });
  on(MainData::LOG_OUT, [this] { onLogOut(); });
  on(MainData::PING_TO_SERVER_COMPLETE, [this] { startPingTimer(); });
}

// ----- screens

void Main::addLoadingScreen(bool isShowLoginBox) {
  if (!loadingScreen_) {
    loadingScreen_ = std::make_shared<LoadingScreen>(settings_.communityPage);
    auto& screen = *loadingScreen_;
    subscriptions_.push_back(
        screen.subscribe(LoadingScreen::SHOW_SPLASHING_COMPLETE,
                         [this](runtime::Event&) { background_->setVisible(true); }));
    subscriptions_.push_back(screen.subscribe(LoadingScreen::LOGIN_GUEST_BUTTON_CLICK,
                                              [this](runtime::Event&) { onSignInButton(true); }));
    subscriptions_.push_back(screen.subscribe(LoadingScreen::LOGIN_FACEBOOK_BUTTON_CLICK,
                                              [this](runtime::Event&) { onSignInButton(false); }));
  }
  loadingScreen_->isShowLoginBox = isShowLoginBox;
  loadingScreenLayer_->addChild(loadingScreen_);
}

void Main::addLobbyScreen() {
  if (!lobbyScreen_) {
    lobbyScreen_ = std::make_shared<LobbyScreen>();
    for (const auto& [event, slotsId] :
         {std::pair{LobbyScreen::SELECT_COMMONER, 1}, std::pair{LobbyScreen::SELECT_NOBLE, 2},
          std::pair{LobbyScreen::SELECT_ROYAL, 3}}) {
      subscriptions_.push_back(lobbyScreen_->subscribe(
          event, [this, id = slotsId](runtime::Event&) { onTierChosen(id); }));
    }
  }
  lobbyScreenLayer_->addChild(lobbyScreen_);
  SoundManager::getInstance().playMusic();
}

void Main::addPlayingScreen() {
  hub_.isAutoSpin = false;
  hub_.setIsFreeSpin(false);
  // The previous machine screen goes once it is off its layer.
  playingScreenBack_.reset();
  playingScreen_ = makePlayingScreen_();
  playingScreenBack_ =
      playingScreen_->subscribe(BACK_TO_LOBBY_ROOM_SCREEN, [this](runtime::Event&) {
        removeScreen(ScreenName::PlayingScreen);
        addLobbyScreen();
      });
  playingScreenLayer_->addChild(playingScreen_);
  SoundManager::getInstance().playMusic();
}

void Main::removeScreen(ScreenName name) {
  runtime::Node* screen = nullptr;
  switch (name) {
    case ScreenName::LoadingScreen:
      screen = loadingScreen_.get();
      break;
    case ScreenName::LobbyScreen:
      screen = lobbyScreen_.get();
      break;
    case ScreenName::PlayingScreen:
      screen = playingScreen_.get();
      break;
  }
  if (screen && screen->parent()) {
    screen->removeFromParent();
  }
}

// ----- the screen flow

void Main::onSignInButton(bool asGuest) {
  hub_.isLoginAsGuest = asGuest;
  hub_.isLoginFacebook = !asGuest;
  windowLayer().openLoadingWindow();
  command().connect();
}

void Main::onConnectSuccess() {
  if (hub_.isLoginAsGuest) {
    command().loginAsGuest();
  } else if (hub_.isLoginFacebook && MainData::isOnAndroid) {
    AndroidSocialManager::getInstance().init();
  }
}

void Main::onLoginSuccess() {
  windowLayer().closeAllWindow();
  removeScreen(ScreenName::LoadingScreen);
  addLobbyScreen();
  windowLayer().openLoadingWindow();
  command().joinLobbyRoom();
  startPingTimer();
}

void Main::onTierChosen(int slotsId) {
  hub_.slotsId = slotsId;
  if (!makePlayingScreen_) {
    windowLayer().openAlertWindow(std::string(COMING_SOON));
    return;
  }
  removeScreen(ScreenName::LobbyScreen);
  addPlayingScreen();
  command().getSlotsInformation();
}

void Main::onLogOut() {
  command().disconnect();
  backToSignIn();
  if (!hub_.isLoginAsGuest && hub_.isLoginFacebook && MainData::isOnAndroid) {
    AndroidSocialManager::getInstance().logout();
  }
}

void Main::onConnectionLost() {
  backToSignIn();
}

void Main::backToSignIn() {
  removeScreen(ScreenName::PlayingScreen);
  removeScreen(ScreenName::LobbyScreen);
  addLoadingScreen(true);
  background_->setType(Background::SLOT_BACKGROUND);
  SoundManager::getInstance().stopMusic();
}

void Main::onDeactivate() {
  // Nothing goes to the server: the machine is only put aside.
  if (!hub_.isBuyingInShop && playingScreen_ && playingScreen_->parent()) {
    removeScreen(ScreenName::PlayingScreen);
    addLobbyScreen();
  }
}

void Main::startPingTimer() {
  // Not kept: a timer that fires after a sign-out finds the client disconnected.
  runtime::Runtime::current().loop().scheduleIn(PING_DELAY, [alive = lifeToken(), this] {
    if (alive.alive() && hub_.serverClient()->isConnected()) {
      command().pingToServer();
    }
  });
}

void Main::addSounds(SoundAssets sounds) {
  SoundLib::registerAll(SoundManager::getInstance(), sounds);
  for (const Assets::SoundEntry& entry : Assets::sounds()) {
    if (const auto at = sounds.find(entry.asset); at != sounds.end()) {
      auto found = sounds.extract(at);
      MiniSoundManager::getInstance().addSoundAsset(std::move(found.key()),
                                                    std::move(found.mapped()));
    }
  }
}

}  // namespace quintara::game
