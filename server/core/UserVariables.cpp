/*
 * Turns an account and its chip balance into the typed objects sent as user variables, buddy
 * variables and login data. user() and buddy() start from an id and fetch account and balance
 * together through accountWithChips(). gameInfo() and loginData() start from an account the caller
 * already holds and look up only the balance, through chips(). userInfo() works from the given
 * account alone.
 */
#include "server/core/UserVariables.h"

#include <stdexcept>

#include "server/storage/AccountStore.h"
#include "server/storage/Ledger.h"

namespace quintara::server {

namespace {

// The balance is optional in the joined result. An account found without one raises an error
// instead of showing as zero chips.
std::int64_t chipsOf(const AccountChips& found) {
  if (!found.chips) {
    throw std::out_of_range("no balance for user " + std::to_string(found.account.id));
  }
  return *found.chips;
}

}  // namespace

net::TypedObject UserVariables::userInfo(const Account& a, std::int64_t nowMs) const {
  net::TypedObject o;
  o.putString("money", a.money);
  o.putString("cash", a.cash);
  o.putLong("glory", a.glory);
  o.putLong("rank", a.rank);
  o.putString("logo", a.logo);
  o.putString("userName", a.userName);
  o.putLong("serverTime", nowMs);
  o.putIntArray("wishList", a.wishList);
  o.putString("avatar", a.avatar);
  o.putString("displayName", a.displayName);
  return o;
}

net::TypedObject UserVariables::gameInfo(const Account& a) const {
  return gameInfo(a, chips(a.id));
}

// Takes the balance as an argument so that user(), which has it from the joined read, does not
// query it again.
net::TypedObject UserVariables::gameInfo(const Account& a, std::int64_t chips) const {
  net::TypedObject o;
  o.putLong("chips", chips);
  o.putLong("biggestWon", a.biggestWon);
  o.putInt("jackpots", a.jackpots);
  o.putInt("dailyTicket", a.dailyTicket);
  o.putInt("friendTicket", a.friendTicket);
  return o;
}

net::User UserVariables::user(std::int64_t userId, std::span<const std::string> names,
                              std::int64_t nowMs) const {
  // Read once before the loop, so both variables show the same account, and an unknown id throws
  // even when `names` is empty.
  const AccountChips found = accountWithChips(userId);
  const Account& a = found.account;
  net::User u;
  u.id = static_cast<std::int32_t>(a.id);
  // The name is the id in decimal: account 42 is named "42", here and in buddy().
  u.name = std::to_string(a.id);
  for (const std::string& name : names) {
    if (name == variable::kUserInfo) {
      u.variables.push_back({name, net::Value::ofObject(userInfo(a, nowMs))});
    } else if (name == variable::kGameInfo) {
      u.variables.push_back({name, net::Value::ofObject(gameInfo(a, chipsOf(found)))});
    } else {
      throw std::invalid_argument("no user variable named \"" + name + "\"");
    }
  }
  return u;
}

net::Buddy UserVariables::buddy(std::int64_t userId, bool online) const {
  const AccountChips found = accountWithChips(userId);
  const Account& a = found.account;
  // A shorter selection than userInfo() and gameInfo(): money, cash and tickets are left out of
  // what others see.
  net::TypedObject info;
  info.putString("displayName", a.displayName);
  info.putString("avatar", a.avatar);
  net::TypedObject game;
  game.putLong("chips", chipsOf(found));
  game.putLong("biggestWon", a.biggestWon);
  game.putInt("jackpots", a.jackpots);
  net::Buddy b;
  b.name = std::to_string(a.id);
  b.online = online;
  b.variables.push_back({std::string(variable::kUserInfo), net::Value::ofObject(std::move(info))});
  b.variables.push_back({std::string(variable::kGameInfo), net::Value::ofObject(std::move(game))});
  return b;
}

net::TypedObject UserVariables::loginData(const Account& a, bool created) const {
  // The same five fields as gameInfo(). The userInfo below differs from userInfo(): it has the
  // email and the login and logout times, but no money or rank.
  net::TypedObject game;
  game.putLong("chips", chips(a.id));
  game.putInt("dailyTicket", a.dailyTicket);
  game.putInt("friendTicket", a.friendTicket);
  game.putLong("biggestWon", a.biggestWon);
  game.putInt("jackpots", a.jackpots);
  net::TypedObject info;
  info.putString("displayName", a.displayName);
  info.putString("avatar", a.avatar);
  info.putString("email", a.email);
  info.putLong("loggedIn", a.loggedInMs);
  info.putLong("loggedOut", a.loggedOutMs);
  net::TypedObject data;
  data.putInt("isNewAccount", created ? 1 : 0);
  data.putObject("gameInfo", std::move(game));
  data.putObject("userInfo", std::move(info));
  return data;
}

std::int64_t UserVariables::chips(std::int64_t userId) const {
  return Ledger(db_).balance(userId);
}

AccountChips UserVariables::accountWithChips(std::int64_t userId) const {
  auto found = AccountStore(db_).findWithChips(userId);
  if (!found) {
    throw std::out_of_range("no account " + std::to_string(userId));
  }
  return std::move(*found);
}

}  // namespace quintara::server
