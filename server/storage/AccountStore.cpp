/*
 * Keeps player accounts in the accounts table and turns its rows into Account values. Sign-in for
 * guests and social-network players runs through one findOrCreate, which looks the key up and,
 * when there is no row, adds the account and its opening balance in one transaction. All reads of
 * whole accounts share one column list and one row reader, which must agree by position. The
 * remaining methods are single UPDATE statements that report nothing back, so an unknown id
 * changes nothing and raises no error.
 */
#include "server/storage/AccountStore.h"

#include <sodium.h>

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "server/storage/Transaction.h"

namespace quintara::server {

namespace {

// readAccount reads these by position, 0 for id to 22 for logged_out_ms, so a change here needs
// the same change there. Anything added also moves the chips column of findWithChips. guest_key is
// left out, so the hash never enters an Account.
constexpr std::string_view kAccountColumns =
    "id, social_id, display_name, user_name, avatar, email, account_type, platform_id, "
    "provider_id, money, cash, glory, player_rank, logo, wish_list, biggest_won, jackpots, "
    "daily_ticket, friend_ticket, current_slots_id, created_ms, logged_in_ms, logged_out_ms";

// The statements are cached by their text, so each is built once per process.
const std::string& selectById() {
  static const std::string sql =
      "SELECT " + std::string(kAccountColumns) + " FROM accounts WHERE id = ?1";
  return sql;
}
// The balance is a subquery, not a join, so an account without a balances row is still found, with
// NULL in its place.
const std::string& selectWithChipsById() {
  static const std::string sql =
      "SELECT " + std::string(kAccountColumns) +
      ", (SELECT chips FROM balances WHERE balances.user_id = accounts.id) FROM accounts "
      "WHERE id = ?1";
  return sql;
}
const std::string& selectByGuestKey() {
  static const std::string sql =
      "SELECT " + std::string(kAccountColumns) + " FROM accounts WHERE guest_key = ?1";
  return sql;
}
const std::string& selectBySocialId() {
  static const std::string sql =
      "SELECT " + std::string(kAccountColumns) + " FROM accounts WHERE social_id = ?1";
  return sql;
}

// Tolerant by design of its checks: text that is not a JSON array gives an empty list, and items
// that are not integers are skipped. [3, "x", 5] gives 3 and 5.
std::vector<std::int32_t> parseWishList(const std::string& text) {
  std::vector<std::int32_t> list;
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_array()) {
    for (const auto& item : json) {
      if (item.is_number_integer()) {
        list.push_back(item.get<std::int32_t>());
      }
    }
  }
  return list;
}

// NULL is kept apart from a value in two columns, social_id (a guest) and current_slots_id (no
// machine); both stay empty then.
Account readAccount(const Query& q) {
  Account a;
  a.id = q.int64(0);
  if (!q.isNull(1)) {
    a.socialId = q.text(1);
  }
  a.displayName = q.text(2);
  a.userName = q.text(3);
  a.avatar = q.text(4);
  a.email = q.text(5);
  a.accountType = q.int32(6);
  a.platformId = q.text(7);
  a.providerId = q.text(8);
  a.money = q.text(9);
  a.cash = q.text(10);
  a.glory = q.int64(11);
  a.rank = q.int64(12);
  a.logo = q.text(13);
  a.wishList = parseWishList(q.text(14));
  a.biggestWon = q.int64(15);
  a.jackpots = q.int32(16);
  a.dailyTicket = q.int32(17);
  a.friendTicket = q.int32(18);
  if (!q.isNull(19)) {
    a.currentSlotsId = q.int32(19);
  }
  a.createdMs = q.int64(20);
  a.loggedInMs = q.int64(21);
  a.loggedOutMs = q.int64(22);
  return a;
}

// The same device id must always give the same bytes, since they are what the account is looked up
// by. Changing the prefix, the digest size or the order of the updates would leave existing guests
// unfound, and their next sign-in would create new accounts.
std::vector<std::uint8_t> guestKey(std::string_view deviceId) {
  // A plain (unkeyed) hash is enough: device ids are random 128-bit values, and the hash only
  // keeps the credential itself out of the database and its backups.
  static constexpr std::string_view kDomain = "quintara/guest-device/";
  // Only a negative result is a failure; libsodium returns 1 when it was started before, so
  // calling this each time is allowed.
  if (sodium_init() < 0) {
    throw std::runtime_error("libsodium cannot start");
  }
  std::array<std::uint8_t, crypto_generichash_BYTES> digest{};
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, digest.size());
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(kDomain.data()),
                            kDomain.size());
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(deviceId.data()),
                            deviceId.size());
  crypto_generichash_final(&state, digest.data(), digest.size());
  return {digest.begin(), digest.end()};
}

}  // namespace

AccountStore::AccountStore(Database& db) : db_(db) {}

AccountStore::SignIn AccountStore::findOrCreateGuest(std::string_view deviceId,
                                                     const NewAccount& profile,
                                                     std::int64_t startingChips,
                                                     std::int64_t nowMs) {
  return findOrCreate(true, deviceId, profile, startingChips, nowMs);
}

AccountStore::SignIn AccountStore::findOrCreateSocial(std::string_view socialId,
                                                      const NewAccount& profile,
                                                      std::int64_t startingChips,
                                                      std::int64_t nowMs) {
  return findOrCreate(false, socialId, profile, startingChips, nowMs);
}

// For an existing account, profile and startingChips are ignored: they apply only on creation. An
// empty key throws, as otherwise all callers without an id would share one account.
AccountStore::SignIn AccountStore::findOrCreate(bool guest, std::string_view key,
                                                const NewAccount& profile,
                                                std::int64_t startingChips, std::int64_t nowMs) {
  if (key.empty()) {
    throw std::invalid_argument(guest ? "empty device id" : "empty social id");
  }
  // Stays empty for a social sign-in, which is looked up by the id itself.
  const std::vector<std::uint8_t> hashed = guest ? guestKey(key) : std::vector<std::uint8_t>();
  {
    auto q = guest ? db_.query(selectByGuestKey(), hashed) : db_.query(selectBySocialId(), key);
    if (q.next()) {
      return {readAccount(q), false};
    }
  }
  Transaction transaction(db_);
  const char* insert =
      "INSERT INTO accounts (guest_key, social_id, display_name, user_name, avatar, email, "
      "account_type, platform_id, provider_id, created_ms) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) RETURNING id";
  std::int64_t id = 0;
  {
    // Each kind of account fills one key column and leaves the other without a value: a guest has
    // no social_id, a social account no guest_key. The block ends the RETURNING statement before
    // the ledger writes and the commit.
    auto q = guest ? db_.query(insert, hashed, std::nullopt, profile.displayName, profile.userName,
                               profile.avatar, profile.email, profile.accountType,
                               profile.platformId, profile.providerId, nowMs)
                   : db_.query(insert, std::nullopt, key, profile.displayName, profile.userName,
                               profile.avatar, profile.email, profile.accountType,
                               profile.platformId, profile.providerId, nowMs);
    q.next();
    id = q.int64(0);
  }
  // Within the same transaction, so no account is stored without its starting balance.
  Ledger(db_).open(id, startingChips, ledger_reason::kStartingChips, nowMs);
  transaction.commit();
  // Read back instead of built from profile, because the columns the INSERT does not name, such as
  // money and wish_list, get their values from the database.
  return {*find(id), true};
}

std::optional<Account> AccountStore::find(std::int64_t id) const {
  auto q = db_.query(selectById(), id);
  if (!q.next()) {
    return std::nullopt;
  }
  return readAccount(q);
}

std::optional<AccountChips> AccountStore::findWithChips(std::int64_t id) const {
  auto q = db_.query(selectWithChipsById(), id);
  if (!q.next()) {
    return std::nullopt;
  }
  // The position right after the 23 columns of kAccountColumns, numbered 0 to 22.
  constexpr int kChipsColumn = 23;
  AccountChips found{readAccount(q), std::nullopt};
  // A missing balance stays empty rather than becoming 0, so callers can tell it from a player
  // with no chips left.
  if (!q.isNull(kChipsColumn)) {
    found.chips = q.int64(kChipsColumn);
  }
  return found;
}

bool AccountStore::exists(std::int64_t id) const {
  auto q = db_.query("SELECT 1 FROM accounts WHERE id = ?1", id);
  return q.next();
}

void AccountStore::recordLogin(std::int64_t id, std::int64_t nowMs) {
  db_.execute("UPDATE accounts SET logged_in_ms = ?2 WHERE id = ?1", id, nowMs);
}

void AccountStore::recordLogout(std::int64_t id, std::int64_t nowMs) {
  db_.execute("UPDATE accounts SET logged_out_ms = ?2 WHERE id = ?1", id, nowMs);
}

// Writes both values as given; changeProfile checks them before it calls this.
void AccountStore::setProfile(std::int64_t id, std::string_view displayName,
                              std::string_view avatar) {
  db_.execute("UPDATE accounts SET display_name = ?2, avatar = ?3 WHERE id = ?1", id, displayName,
              avatar);
}

// The comparison is part of the UPDATE, so no earlier read is needed. With 500 stored, a win of
// 300 or 500 changes nothing and 800 replaces it.
void AccountStore::recordWin(std::int64_t id, std::int64_t winChips) {
  db_.execute("UPDATE accounts SET biggest_won = ?2 WHERE id = ?1 AND biggest_won < ?2", id,
              winChips);
}

// Adds within the statement, so the count does not depend on an Account read earlier.
void AccountStore::countJackpot(std::int64_t id) {
  db_.execute("UPDATE accounts SET jackpots = jackpots + 1 WHERE id = ?1", id);
}

// Without a slotsId the column is cleared, which readAccount reports as no machine being played.
void AccountStore::setCurrentSlots(std::int64_t id, std::optional<std::int32_t> slotsId) {
  db_.execute("UPDATE accounts SET current_slots_id = ?2 WHERE id = ?1", id, slotsId);
}

}  // namespace quintara::server
