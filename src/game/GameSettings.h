#pragma once
// The settings of the game that the platform leaves to the installation: where the game server,
// the policy file, the community page, the stock avatar pictures, the social network's graph
// service and the purchase web service are, the social application id, the identifiers of the
// native extensions and the bound on the server's answers. The defaults reach the reference server
// of `make run` on this machine.

#include <optional>
#include <string>

namespace quintara::game {

struct GameSettings {
  // Replace the embedded configuration's `ip` and `port` when given.
  std::optional<std::string> gameHost;
  std::optional<int> gamePort;
  // Base address that serves "/crossdomain.xml" (no trailing slash); empty: it is not asked for.
  std::string policyBase;
  // The game's page on the social network's mobile site; the follow-us button adds "?fref=ts".
  std::string communityPage = "http://127.0.0.1:8080/VelmoraQuintara";
  // The social network's application id (15 decimal digits).
  std::string socialAppId = "381946205571530";
  // Base address of the picture server of the stock avatars (no trailing slash): the server
  // accepts "{pictureServer}/TallisService/images/ava{n}.jpg" as a player's avatar.
  std::string pictureServer = "http://127.0.0.1:8080";
  // Host (and port) of the graph service whose picture addresses the profile gets.
  std::string graphHost = "127.0.0.1:8080";
  // Base address of the purchase web service (no trailing slash): purchases are verified at
  // "{purchaseService}/QXService/QuintaraService.svc/saveGooglePurchase/{uId}".
  std::string purchaseService = "http://127.0.0.1:8080";
  std::string socialNetworkExtension = "viv.izevovorovuvaz.SocialNetwork";
  std::string deviceUtilityExtension = "viv.izevovorovuvaz.DeviceUtils";
  std::string billingExtension = "viv.izevovorovuvaz.GoogleBilling";

  // How long an awaited answer of the game server may take before the connection counts as lost
  // (closed, the lost-connection alert, the sign-in screen). The reference server answers in
  // milliseconds and a phone network's round trip takes at most a few seconds, even on a weak
  // signal with retransmissions; 30 s is beyond any such delay, so a slow network is never cut,
  // yet a stalled server leaves the player stuck for half a minute at most. Never below 20 s.
  static constexpr int MIN_ANSWER_TIMEOUT_SECONDS = 20;
  int answerTimeoutSeconds = 30;

  // Additions beyond the classic game, each on unless the installation turns it off: a click on
  // every released button (under the sound switch), and the screens at rest coming alive (the
  // lobby's cards shimmering, lights drifting over the sign-in screen).
  bool buttonClicks = true;
  bool livingLobby = true;
};

}  // namespace quintara::game
