#pragma once
// The entry of the game: reads the embedded server configuration and the player's settings,
// stacks the six display layers, measures the screen, owns the loading, lobby and machine
// screens and switches between them on the screens' events and the hub's. It never talks to
// the game server itself: it calls the protocol client (MainCommand) and the social-network
// bridge (AndroidSocialManager). The background track plays while the lobby or the machine is
// shown (and the music is on), not on the sign-in screen.
//
// Made with create() while a runtime exists (start-up runs there), then put on the stage by the
// app; the layers are built on its first arrival on the stage. One Main per process (it sets
// up the program-wide singletons). Event thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameSettings.h"
#include "game/model/SettingInfo.h"
#include "runtime/AudioDevice.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Loop.h"
#include "runtime/Node.h"

namespace quintara::game {

class BaseScreen;
class Background;
class LoadingScreen;
class LobbyScreen;
class MainData;

class Main : public runtime::Node {
  struct Private {};

 public:
  // The machine screen's request to go back to the lobby.
  static constexpr std::string_view BACK_TO_LOBBY_ROOM_SCREEN = "backToLobbyRoomScreen";
  // What a tier choice shows while there is no machine screen to open.
  static constexpr std::string_view COMING_SOON = "Coming soon";
  static constexpr runtime::Micros PING_DELAY = runtime::millis(5000);

  // Makes a machine screen for the hub's slotsId; empty: the machine is not there yet.
  using PlayingScreenFactory = std::function<std::shared_ptr<BaseScreen>()>;
  // The art's sounds by asset name, synthesised by the app (the game never sees the art): the
  // machine's and the bonus games'.
  using SoundAssets = std::map<std::string, runtime::PcmBuffer, std::less<>>;
  // Makes the art's background track, at its first start.
  using MusicSamples = std::function<runtime::PcmBuffer()>;

  // Runs the start-up steps (configuration, geometry, sounds, policy file, settings store,
  // application activation) on Runtime::current(). With no sound assets nothing is registered
  // and every sound plays nothing; given ones must hold the eight of SoundLib. Without `music`
  // there is no background track.
  static std::shared_ptr<Main> create(GameSettings settings,
                                      PlayingScreenFactory makePlayingScreen = {},
                                      const SoundAssets& sounds = {}, MusicSamples music = {});
  Main(Private, GameSettings settings, PlayingScreenFactory makePlayingScreen);
  ~Main() override;

  // Registers sound assets made after start-up (the app synthesises them while the first screen
  // is built), as create does with its own: they must hold the eight of SoundLib. Call before
  // the loop runs anything that plays them. The bonus games' samples are moved out of `sounds`
  // (kept once, by their player).
  void addSounds(SoundAssets sounds);
  std::string className() const override { return "Main"; }

  // The settings read from "settingInfo" at start-up (the sound flags wait there for the sound
  // manager).
  const SettingInfo& settingInfo() const { return settingInfo_; }

  // The screens and the background, null until first made.
  const std::shared_ptr<LoadingScreen>& loadingScreen() const { return loadingScreen_; }
  const std::shared_ptr<LobbyScreen>& lobbyScreen() const { return lobbyScreen_; }
  const std::shared_ptr<BaseScreen>& playingScreen() const { return playingScreen_; }
  const std::shared_ptr<Background>& background() const { return background_; }

 protected:
  void onStageChanged() override;

 private:
  enum class ScreenName { LoadingScreen, LobbyScreen, PlayingScreen };

  void startUp(const SoundAssets& sounds, MusicSamples music);
  void applyServerConfig();
  void requestPolicyFile();
  void initialize();
  void onResize();
  void subscribeHub();

  void addLoadingScreen(bool isShowLoginBox);
  void addLobbyScreen();
  void addPlayingScreen();
  void removeScreen(ScreenName name);

  void onSignInButton(bool asGuest);
  void onConnectSuccess();
  void onLoginSuccess();
  void onTierChosen(int slotsId);
  void onLogOut();
  void onConnectionLost();
  void backToSignIn();
  void onDeactivate();
  void startPingTimer();

  GameSettings settings_;
  PlayingScreenFactory makePlayingScreen_;
  MainData& hub_;
  SettingInfo settingInfo_;
  bool initialized_ = false;
  bool resized_ = false;

  runtime::Node::Ptr backgroundLayer_, loadingScreenLayer_, lobbyScreenLayer_, playingScreenLayer_,
      effectLayer_, windowLayer_;
  std::shared_ptr<LoadingScreen> loadingScreen_;
  std::shared_ptr<LobbyScreen> lobbyScreen_;
  std::shared_ptr<BaseScreen> playingScreen_;
  std::shared_ptr<Background> background_;

  runtime::Subscription resize_;
  std::vector<runtime::Subscription> subscriptions_;
  runtime::Subscription playingScreenBack_;
};

}  // namespace quintara::game
