#pragma once
// What a player may set as their display name and avatar. Pure; safe on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara::server {

inline constexpr std::size_t kMaxDisplayNameLength = 24;
inline constexpr int kStockAvatarCount = 6;

// The path of stock avatar n (1..kStockAvatarCount) on a picture server.
inline std::string stockAvatarPath(int n) {
  return "/TallisService/images/ava" + std::to_string(n) + ".jpg";
}

// The name to keep: surrounding spaces dropped, then 1 to kMaxDisplayNameLength characters
// (Unicode code points) of valid UTF-8 without control characters. Nothing when refused.
std::optional<std::string> cleanDisplayName(std::string_view raw);

// What a player may take as their avatar, and the address kept for it. Every player's client
// loads the avatars of others (profiles, feeds, friends), so a kept address only ever points at
// the game's own picture servers ("http://host:port" bases, as players' clients reach them),
// never at a host a player chose:
//  - a stock picture: any http or https origin (host and optional port, nothing else) followed by
//    exactly stockAvatarPath(1..kStockAvatarCount). A client builds it from its own picture
//    server setting, whose host name may not be one the server knows (an emulator's address, a
//    LAN name, a proxy); it is kept as the same picture on the first picture server;
//  - the player's own picture on the social-network stand-in, in any of its sizes, on one of the
//    picture servers; kept as sent.
class AvatarRules {
 public:
  explicit AvatarRules(std::vector<std::string> pictureServers);

  // The address to keep for `avatar`, or nothing when it is refused.
  std::optional<std::string> accepted(std::string_view avatar,
                                      const std::optional<std::string>& socialId) const;
  // The stock picture addresses on the first picture server, ava1 to ava6.
  std::vector<std::string> stockAvatars() const;

 private:
  std::vector<std::string> servers_;
};

}  // namespace quintara::server
