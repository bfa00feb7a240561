#pragma once
// The bridge to the social-network native extension: signs the player in (restoring a kept
// sign-in), turns the player's profile into the hub's FacebookData (whose event makes the shell
// log in to the game server with it), signs out, and opens the friend-invitation dialog. Every
// failed or cancelled sign-in closes the connection made for it and every window (the loading
// window too) and ends in the alert "login facebook fail". The singleton opens the
// extension from the runtime's registry on first use and listens to its status reports from
// then on. Event thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/model/facebookData/FacebookData.h"
#include "game/supportClass/RuntimeBound.h"
#include "runtime/EventDispatcher.h"
#include "runtime/NativeExtension.h"

namespace quintara::game {

class AndroidSocialManager {
 public:
  static constexpr std::string_view LOGIN_FAIL = "login facebook fail";
  static constexpr std::string_view INVITE_MESSAGE = "Hi! Please join me in Velmora Quintara!";

  // The extension's status codes.
  static constexpr std::string_view LOGIN_SUCCESS = "LOGIN_SUCCESS";
  static constexpr std::string_view LOGIN_CANCELLED = "LOGIN_CANCELLED";
  static constexpr std::string_view LOGIN_FAILED = "LOGIN_FAILED";
  static constexpr std::string_view LOGIN_ERROR = "LOGIN_ERROR";
  static constexpr std::string_view PROFILE = "PROFILE";
  static constexpr std::string_view PROFILE_FAILED = "PROFILE_FAILED";
  static constexpr std::string_view LOGGED_OUT = "LOGGED_OUT";

  struct Settings {
    std::string identifier = "viv.izevovorovuvaz.SocialNetwork";
    std::string appId = "381946205571530";  // the social network's 15-digit application id
    // Host (and port) of the social network's graph service, for the picture addresses.
    std::string graphHost = "127.0.0.1:8080";
  };

  static AndroidSocialManager& getInstance();

  // Replaces the settings; an extension already opened under another identifier is dropped.
  void configure(Settings settings);
  const Settings& settings() const { return settings_; }

  // Starts the sign-in: init with the application id, then the profile at once when a sign-in is
  // kept, else a sign-in asking for "email" and "publish_stream".
  void init();
  // Signs out; the extension forgets the kept sign-in.
  void logout();
  void showInviteFriendPopup();
  // The held sign-in's access token, "" without one (sent with the social login).
  std::string accessToken();

  // The record of a profile object ("id", "username", "name", "email", "gender", "birthday");
  // none without an "id" of 1 to 64 of [A-Za-z0-9._-] (it goes into addresses). Values that are not
  // texts count as "".
  static std::optional<FacebookData> toFacebookData(const nlohmann::json& profile,
                                                    const std::string& graphHost);

 private:
  AndroidSocialManager() = default;
  std::shared_ptr<runtime::ExtensionContext> context();
  void onStatus(const std::string& code, const std::string& level);
  void requestProfile(runtime::ExtensionContext& extension);
  void onProfile(const std::string& profileText);
  void fail(const std::string& reason);

  struct Opened {
    std::shared_ptr<runtime::ExtensionContext> context;
    runtime::Subscription status;
  };

  Settings settings_;
  RuntimeBound<Opened> opened_;
};

}  // namespace quintara::game
