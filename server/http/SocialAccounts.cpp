/*
 * Turns the seed file into a checked list of accounts and answers lookups by id and by token. load
 * parses the text, fromJson checks the shape of each entry, and the constructor checks the values
 * and builds two maps from id and token to a position in the list. Each stage throws on the first
 * problem it meets, so a list with a repeated id or token never becomes an object.
 */
#include "server/http/SocialAccounts.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace quintara::server {

namespace {

// Ids stay text, so twenty digits need not fit an integer, and "007" and "7" are different ids.
bool isDecimalId(std::string_view id) {
  return !id.empty() && id.size() <= 20 &&
         std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// `index` is the entry's zero-based place in the array, used in the messages because the entry may
// have no usable id yet. A missing key, a null and a number are refused alike; "" passes only with
// `mayBeEmpty`.
std::string requiredText(const nlohmann::json& entry, const char* key, std::size_t index,
                         bool mayBeEmpty) {
  const auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) {
    throw std::runtime_error("social account " + std::to_string(index) + ": \"" + key +
                             "\" must be a string");
  }
  std::string value = it->get<std::string>();
  if (value.empty() && !mayBeEmpty) {
    throw std::runtime_error("social account " + std::to_string(index) + ": \"" + key +
                             "\" is empty");
  }
  return value;
}

}  // namespace

// The maps hold positions, not pointers into the vector, so they stay right when the object is
// copied or moved.
SocialAccounts::SocialAccounts(std::vector<SocialAccount> accounts)
    : accounts_(std::move(accounts)) {
  for (std::size_t i = 0; i < accounts_.size(); ++i) {
    const SocialAccount& account = accounts_[i];
    if (!isDecimalId(account.id)) {
      throw std::runtime_error("social account " + std::to_string(i) +
                               ": id must be 1 to 20 decimal digits");
    }
    if (account.token.empty()) {
      throw std::runtime_error("social account " + account.id + ": empty token");
    }
    // emplace leaves an existing key alone and reports false, which is how a duplicate shows up.
    if (!byId_.emplace(account.id, i).second) {
      throw std::runtime_error("social account id " + account.id + " appears twice");
    }
    // The token itself is a secret: name the account, not the token.
    if (!byToken_.emplace(account.token, i).second) {
      throw std::runtime_error("social account " + account.id + " repeats another's token");
    }
  }
}

SocialAccounts SocialAccounts::fromJson(const nlohmann::json& seed) {
  const auto list = seed.find("accounts");
  // find on a value that is not an object returns end(), so it may run before the is_object test.
  if (!seed.is_object() || list == seed.end() || !list->is_array()) {
    throw std::runtime_error("social accounts: expected an object with an \"accounts\" array");
  }
  std::vector<SocialAccount> accounts;
  std::size_t index = 0;
  for (const auto& entry : *list) {
    if (!entry.is_object()) {
      throw std::runtime_error("social account " + std::to_string(index) + " is not an object");
    }
    accounts.push_back(
        {requiredText(entry, "id", index, false), requiredText(entry, "username", index, true),
         requiredText(entry, "name", index, false), requiredText(entry, "email", index, true),
         requiredText(entry, "gender", index, true), requiredText(entry, "birthday", index, true),
         requiredText(entry, "token", index, false)});
    ++index;
  }
  return SocialAccounts(std::move(accounts));
}

SocialAccounts SocialAccounts::load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    throw std::runtime_error("cannot read social accounts file " + file.string());
  }
  // With exceptions off, bad JSON comes back as a discarded value, which lets the error below name
  // the file.
  const nlohmann::json seed = nlohmann::json::parse(in, nullptr, false);
  if (seed.is_discarded()) {
    throw std::runtime_error("social accounts file " + file.string() + " is not valid JSON");
  }
  return fromJson(seed);
}

// The returned pointer leads into accounts_, so it must not outlive this object.
const SocialAccount* SocialAccounts::byId(std::string_view id) const {
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : &accounts_[it->second];
}

const SocialAccount* SocialAccounts::byToken(std::string_view token) const {
  if (token.empty()) {
    return nullptr;
  }
  const auto it = byToken_.find(token);
  return it == byToken_.end() ? nullptr : &accounts_[it->second];
}

nlohmann::json SocialAccounts::profileJson(const SocialAccount& account) {
  return {{"id", account.id},       {"username", account.username}, {"name", account.name},
          {"email", account.email}, {"gender", account.gender},     {"birthday", account.birthday}};
}

}  // namespace quintara::server
