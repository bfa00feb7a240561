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

// Avatars are addresses on the game's picture servers ("http://host:port" bases, as players'
// clients reach them): one of the six stock pictures, or the player's own picture on the
// social-network stand-in, in any of its sizes.
class AvatarRules {
 public:
  explicit AvatarRules(std::vector<std::string> pictureServers);

  bool allows(std::string_view avatar, const std::optional<std::string>& socialId) const;
  // The stock picture addresses on the first picture server, ava1 to ava6.
  std::vector<std::string> stockAvatars() const;

 private:
  std::vector<std::string> servers_;
};

}  // namespace quintara::server
