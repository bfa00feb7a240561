#pragma once
// What the game and the desktop stand-ins of its native extensions are given: the settings file's
// "game", "deviceUtility", "socialNetwork" and "billing" objects over the defaults, with --server
// and --http laid over them. The "game" object (every key optional):
//   {"policyBase": "http://127.0.0.1:8080",       where "/crossdomain.xml" is asked (default:
//                                                   the HTTP base; none without one)
//    "communityPage": "http://127.0.0.1:8080/VelmoraQuintara",  (default: on the HTTP base)
//    "pictureServer": "http://127.0.0.1:8080",     the stock avatars' server (default: the HTTP
//                                                   base)
//    "socialAppId": "381946205571530",             15 decimal digits
//    "graphHost": "127.0.0.1:8080",                picture host (default: the HTTP base's host)
//    "answerTimeoutSeconds": 30,                   how long a server answer may take before the
//                                                   connection counts as lost, 20 to 3600
//    "purchaseService": "http://127.0.0.1:8080",   the purchase web service (default: the HTTP
//                                                   base)
//    "buttonClicks": true,                         a click on every released button
//    "livingLobby": true}                          the lobby and sign-in screen move at rest
// Every extension identifier must lie under the maker's prefix "viv.izevovorovuvaz.".

#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "extensions/DesktopExtensionSettings.h"
#include "game/GameSettings.h"
#include "game/Main.h"

namespace quintara::app {

struct GameSetup {
  static constexpr const char* EXTENSION_PREFIX = "viv.izevovorovuvaz.";

  game::GameSettings game;
  extensions::DesktopExtensionSettings extensions;
  // What a tier choice opens: the machine screen of the hub's tier.
  game::Main::PlayingScreenFactory playingScreen;

  // None, with a one-line reason naming the key, for a value it cannot use.
  static std::optional<GameSetup> from(const AppOptions& options, std::string& error);
};

}  // namespace quintara::app
