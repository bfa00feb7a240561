#pragma once
// The social network on the desktop. It signs in as the development account of its settings (a
// seed account of the reference server's social-network stand-in), keeps the sign-in between runs
// (SocialSessionStore), asks the graph service "/me" for the profile, and shows the invitation
// dialog as an in-game window (InviteDialog). A test scripts each sign-in's outcome and may patch
// the profile (ExtensionScript).
//
// Functions (arguments are a JSON object; a missing or wrong argument throws ExtensionError):
//   "init" {"appId": string}       restores the sign-in kept for that application, if any
//   "isSessionValid"               -> bool: a sign-in is held
//   "login" {"permissions": [string]}  outcome later: one of the four LOGIN_* reports
//   "requestProfile"               GET <graphUrl>/me?access_token=...; later PROFILE or
//                                  PROFILE_FAILED; needs a held sign-in
//   "getAccessToken"               -> string: the held sign-in's token ("" without one); the game
//                                  sends it as "accessToken" in the login
//   "logout"                       forgets the kept sign-in at once; later LOGGED_OUT
//   "showInviteDialog" {"message": string}  opens the dialog (replacing an open one); later
//                                  INVITE_CLOSED when the player closes it
// "login" and "requestProfile" before "init" throw ExtensionError.
//
// Status reports (StatusEvent code / level), always after the call that caused them, from the loop:
//   LOGIN_SUCCESS / "status"      signed in (held and kept from now on)
//   LOGIN_CANCELLED / "status"    the player cancelled the sign-in
//   LOGIN_FAILED / "error"        the sign-in failed
//   LOGIN_ERROR / <message>       the social network answered with an error; the level is its
//                                 message (also when no development account is configured)
//   PROFILE / <profile JSON>      an object with "id", "username", "name", "email", "gender",
//                                 "birthday" (the script's patch laid over it)
//   PROFILE_FAILED / <reason>     no graph address, a transport error, an HTTP error or an answer
//                                 that is not a JSON object
//   LOGGED_OUT / "status"
//   INVITE_CLOSED / "status"
// Nothing about the token reaches the logs. Event thread only; the host's services must outlive
// the contexts this opens.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "extensions/DesktopExtensionSettings.h"
#include "extensions/DesktopHost.h"
#include "extensions/ExtensionScript.h"
#include "extensions/SocialSessionStore.h"
#include "runtime/HttpClient.h"
#include "runtime/NativeExtension.h"

namespace quintara::extensions {

class InviteDialog;

namespace social {
constexpr const char* LOGIN_SUCCESS = "LOGIN_SUCCESS";
constexpr const char* LOGIN_CANCELLED = "LOGIN_CANCELLED";
constexpr const char* LOGIN_FAILED = "LOGIN_FAILED";
constexpr const char* LOGIN_ERROR = "LOGIN_ERROR";
constexpr const char* PROFILE = "PROFILE";
constexpr const char* PROFILE_FAILED = "PROFILE_FAILED";
constexpr const char* LOGGED_OUT = "LOGGED_OUT";
constexpr const char* INVITE_CLOSED = "INVITE_CLOSED";
constexpr const char* LEVEL_STATUS = "status";
constexpr const char* LEVEL_ERROR = "error";
}  // namespace social

class SocialNetworkStandIn : public std::enable_shared_from_this<SocialNetworkStandIn> {
  struct Private {};

 public:
  // A new context under the settings' identifier with the functions above; each context has its
  // own stand-in, and all of them share the script and the kept sign-in.
  static std::shared_ptr<runtime::ExtensionContext> open(const DesktopHost& host,
                                                         const SocialNetworkSettings& settings,
                                                         std::shared_ptr<ExtensionScript> script);

  SocialNetworkStandIn(Private, const DesktopHost& host, SocialNetworkSettings settings,
                       std::shared_ptr<ExtensionScript> script);
  // Abandons the profile requests in flight.
  ~SocialNetworkStandIn();
  SocialNetworkStandIn(const SocialNetworkStandIn&) = delete;
  SocialNetworkStandIn& operator=(const SocialNetworkStandIn&) = delete;

  void init(const std::string& appId);
  bool hasSession() const { return signedIn_; }
  void login(const std::vector<std::string>& permissions);
  void requestProfile();
  std::string accessToken() const;
  void logout();
  void showInviteDialog(const std::string& message);

 private:
  void defineFunctions(runtime::ExtensionContext& context);
  void post(const char* code, std::string level);
  void finishLogin(SignInOutcome outcome);
  void deliverProfile(const runtime::HttpResponse& response);

  DesktopHost host_;
  SocialNetworkSettings settings_;
  std::shared_ptr<ExtensionScript> script_;
  SocialSessionStore sessions_;
  std::weak_ptr<runtime::ExtensionContext> context_;
  std::optional<std::string> appId_;  // set by init
  bool signedIn_ = false;
  std::vector<runtime::RequestId> profileRequests_;
  std::weak_ptr<InviteDialog> dialog_;
};

}  // namespace quintara::extensions
