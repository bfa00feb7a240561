#pragma once
// The social, profile and store commands of the game: the news feed and its gifts, follows,
// profiles, profile changes, the store's products and "refreshProfile". Registered once at
// start-up; the handlers run on the game thread like every handler.

#include <cstdint>
#include <string>
#include <vector>

namespace quintara::server {

class CommandRegistry;
struct ServerConfig;

struct SocialSettings {
  // Chips of one gift between players.
  std::int64_t giftChips = 5000;
  // "http://host:port" bases on which players' clients reach the stock avatars and the
  // social-network pictures; a kept avatar is an address on one of them (a stock picture on the
  // first).
  std::vector<std::string> pictureServers;
  // The newest entries of a feed that "getMessages" returns.
  int feedLimit = 100;
  // The most gift chips one player may be sent in one UTC day: a new account's starting
  // chips, twenty gifts, as many as twenty friends send a day, while a crowd of free guest
  // accounts feeding one player brings it no more a day than one more guest account starts with.
  std::int64_t receivedGiftChipsPerDay = 100000;

  // From the settings file's "social" object ({"giftChips": 5000, "feedLimit": 100,
  // "receivedGiftChipsPerDay": 100000}) and its
  // "pictureServers"; without those, this server's own HTTP services on `httpPort` (the port
  // actually bound), under both loopback names when the host is a loopback address. Throws
  // ConfigError naming a bad key.
  static SocialSettings fromConfig(const ServerConfig& config, std::uint16_t httpPort);
};

// Adds "getMessages", "deleteMessage", "sendGift", "acceptGift", "addFriend", "removeFriend",
// "getProfile", "changeProfile", "getStore" and "refreshProfile".
void registerSocialCommands(CommandRegistry& registry, SocialSettings settings);

}  // namespace quintara::server
