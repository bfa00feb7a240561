#pragma once
// The accounts of the social-network stand-in, loaded once from the server's seed file and then
// read-only, so any thread may look them up without locking.
//
// Seed file: {"accounts": [{"id": "100000000000001", "username": "ada", "name": "Ada Lovelace",
// "email": "ada@example.test", "gender": "female", "birthday": "12/10/1985",
// "token": "<access token>"}, ...]}. Ids are decimal digits; ids and tokens are unique.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quintara::server {

struct SocialAccount {
  std::string id;
  std::string username;  // may be empty
  std::string name;
  std::string email;
  std::string gender;
  std::string birthday;
  std::string token;
};

class SocialAccounts {
 public:
  SocialAccounts() = default;
  // Throws std::runtime_error naming the first problem (missing key, bad id, repeated id/token).
  explicit SocialAccounts(std::vector<SocialAccount> accounts);
  static SocialAccounts fromJson(const nlohmann::json& seed);
  static SocialAccounts load(const std::filesystem::path& file);

  const SocialAccount* byId(std::string_view id) const;
  const SocialAccount* byToken(std::string_view token) const;
  const std::vector<SocialAccount>& all() const { return accounts_; }

  // The profile object of "/me": every field but the token.
  static nlohmann::json profileJson(const SocialAccount& account);

 private:
  std::vector<SocialAccount> accounts_;
  std::map<std::string, std::size_t, std::less<>> byId_;
  std::map<std::string, std::size_t, std::less<>> byToken_;
};

}  // namespace quintara::server
