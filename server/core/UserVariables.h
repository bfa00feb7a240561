#pragma once
// Builds what the client sees of a player from the database: the own user's variables
// "userInfo" and "gameInfo", a buddy's variables, and the data object of a successful login.
// Each call reads the account and the balance (one statement for a user or a buddy). Game thread
// only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "net/Entities.h"
#include "net/TypedObject.h"

namespace quintara::server {

class Database;
struct Account;
struct AccountChips;

namespace variable {
inline constexpr std::string_view kUserInfo = "userInfo";
inline constexpr std::string_view kGameInfo = "gameInfo";
}  // namespace variable

class UserVariables {
 public:
  explicit UserVariables(Database& db) : db_(db) {}

  net::TypedObject userInfo(const Account& account, std::int64_t nowMs) const;
  net::TypedObject gameInfo(const Account& account) const;
  // The player as a user with the named variables ("userInfo", "gameInfo"), in that order.
  // Throws std::out_of_range for an unknown player, std::invalid_argument for another name.
  net::User user(std::int64_t userId, std::span<const std::string> names, std::int64_t nowMs) const;
  // The player as someone's buddy, with both buddy variables.
  net::Buddy buddy(std::int64_t userId, bool online) const;
  // LoginResult.data: "isNewAccount", "gameInfo", "userInfo".
  net::TypedObject loginData(const Account& account, bool created) const;

 private:
  net::TypedObject gameInfo(const Account& account, std::int64_t chips) const;
  std::int64_t chips(std::int64_t userId) const;
  // Throws std::out_of_range for an unknown player.
  AccountChips accountWithChips(std::int64_t userId) const;

  Database& db_;
};

}  // namespace quintara::server
