/*
 * Turns the parsed options into the settings the game starts with, in layers where the later one
 * wins. GameSetup::from first reads the extension settings and checks their identifiers, then
 * applies the server address and the addresses derived from the HTTP base, and last reads the
 * "game" object over them. The first value that fails ends the work with `error` set and no setup
 * returned, so a caller never sees a half-filled one.
 */
#include "app/GameSetup.h"

#include <algorithm>
#include <cctype>

#include "game/view/screen/PlayingScreen.h"

namespace quintara::app {

namespace {

using nlohmann::json;

// The host (and port) of an http(s) base address.
std::string hostOf(const std::string& base) {
  const auto scheme = base.find("://");
  const std::string rest = scheme == std::string::npos ? base : base.substr(scheme + 3);
  return rest.substr(0, rest.find('/'));
}

bool isHostAndPort(const std::string& text) {
  // Brackets and colons are let through for IPv6 literals such as "[::1]:8080"; only the
  // characters are checked, not their arrangement.
  return !text.empty() && text.size() <= 255 && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
           c == '[' || c == ']';
  });
}

bool isAppId(const std::string& text) {
  return text.size() == 15 && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c));
         });
}

// Reads an optional text key of the "game" object through `check`; false with `error` set.
template <class Check>
bool readText(const json& section, const char* key, std::string& field, const char* expected,
              Check check, std::string& error) {
  const auto it = section.find(key);
  // A missing key is no error and leaves the field as it was, which is how the earlier layers show
  // through.
  if (it == section.end()) {
    return true;
  }
  // The type is tested first because get<std::string>() throws on a value that is not a string.
  if (!it->is_string() || !check(it->get<std::string>())) {
    error = std::string("settings: game.") + key + " must be " + expected;
    return false;
  }
  field = it->get<std::string>();
  return true;
}

}  // namespace

std::optional<GameSetup> GameSetup::from(const AppOptions& options, std::string& error) {
  GameSetup setup;
  const std::string& httpBase = options.runtime.httpBase;
  const auto extensions =
      extensions::DesktopExtensionSettings::fromJson(options.settings.document(), httpBase, error);
  if (!extensions) {
    // fromJson has already put its reason in `error`; only the prefix is added here.
    error = "settings: " + error;
    return std::nullopt;
  }
  setup.extensions = *extensions;
  for (const std::string* identifier :
       {&extensions->deviceUtility.identifier, &extensions->socialNetwork.identifier,
        &extensions->billing.identifier}) {
    // rfind with position 0 can match only at the very start, so this is a "begins with" test.
    if (identifier->rfind(EXTENSION_PREFIX, 0) != 0) {
      error = "settings: the extension identifier \"" + *identifier + "\" must begin with " +
              EXTENSION_PREFIX;
      return std::nullopt;
    }
  }

  setup.playingScreen = [] { return std::make_shared<game::PlayingScreen>(); };

  game::GameSettings& game = setup.game;
  game.deviceUtilityExtension = extensions->deviceUtility.identifier;
  game.socialNetworkExtension = extensions->socialNetwork.identifier;
  game.billingExtension = extensions->billing.identifier;
  if (options.server) {
    game.gameHost = options.server->host;
    game.gamePort = options.server->port;
  }
  // These must be set before the "game" object is read below, or they would overwrite the keys
  // given there.
  if (!httpBase.empty()) {
    game.policyBase = httpBase;
    game.communityPage = httpBase + "/VelmoraQuintara";
    game.pictureServer = httpBase;
    game.purchaseService = httpBase;
    game.graphHost = hostOf(httpBase);
  }

  // Static, so that `section` can refer to it without a copy when the document has no "game" key.
  static const json kEmpty = json::object();
  const json& document = options.settings.document();
  const json& section = document.contains("game") ? document["game"] : kEmpty;
  if (!section.is_object()) {
    error = "settings: game must be an object";
    return std::nullopt;
  }
  const auto isBase = [](const std::string& text) { return parseHttpBase(text).has_value(); };
  // The || chain stops at the first bad key, so `error` names that one and later keys are not
  // read.
  if (!readText(section, "policyBase", game.policyBase, "an http:// or https:// address", isBase,
                error) ||
      !readText(section, "communityPage", game.communityPage, "an http:// or https:// address",
                isBase, error) ||
      !readText(section, "pictureServer", game.pictureServer, "an http:// or https:// address",
                isBase, error) ||
      !readText(section, "socialAppId", game.socialAppId, "15 decimal digits", isAppId, error) ||
      !readText(section, "graphHost", game.graphHost, "a host name with an optional :port",
                isHostAndPort, error) ||
      !readText(section, "purchaseService", game.purchaseService, "an http:// or https:// address",
                isBase, error)) {
    return std::nullopt;
  }
  for (std::string* base : {&game.policyBase, &game.pictureServer, &game.purchaseService}) {
    if (const auto parsed = parseHttpBase(*base)) {
      *base = *parsed;
    }
  }
  if (const auto it = section.find("answerTimeoutSeconds"); it != section.end()) {
    // The integer test comes first, so 30.5 or "30" is refused before any comparison, and the
    // upper limit means the value fits the int read below.
    if (!it->is_number_integer() || *it < game::GameSettings::MIN_ANSWER_TIMEOUT_SECONDS ||
        *it > 3600) {
      error = "settings: game.answerTimeoutSeconds must be a whole number of seconds from " +
              std::to_string(game::GameSettings::MIN_ANSWER_TIMEOUT_SECONDS) + " to 3600";
      return std::nullopt;
    }
    game.answerTimeoutSeconds = it->get<int>();
  }
  for (const auto& [key, flag] : {std::pair{"buttonClicks", &game.buttonClicks},
                                  std::pair{"livingLobby", &game.livingLobby}}) {
    if (const auto it = section.find(key); it != section.end()) {
      if (!it->is_boolean()) {
        error = std::string("settings: game.") + key + " must be true or false";
        return std::nullopt;
      }
      *flag = it->get<bool>();
    }
  }
  return setup;
}

}  // namespace quintara::app
