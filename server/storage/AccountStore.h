#pragma once
// The players' accounts: found or created at sign-in (guests by device id, social-network
// players by their verified user id), with the profile and the counters that the user variables
// show. A guest's device id is a credential: only a hash of it is stored, and it is never logged.
// Cheap to construct; game thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara::server {

class Database;

struct Account {
  std::int64_t id = 0;
  std::optional<std::string> socialId;  // none for a guest
  std::string displayName;
  std::string userName;
  std::string avatar;
  std::string email;
  std::int32_t accountType = 2;
  std::string platformId;
  std::string providerId;
  std::string money;
  std::string cash;
  std::int64_t glory = 0;
  std::int64_t rank = 0;
  std::string logo;
  std::vector<std::int32_t> wishList;
  std::int64_t biggestWon = 0;
  std::int32_t jackpots = 0;
  std::int32_t dailyTicket = 0;
  std::int32_t friendTicket = 0;
  std::optional<std::int32_t> currentSlotsId;  // the machine being played, if any
  std::int64_t createdMs = 0;
  std::int64_t loggedInMs = 0;
  std::int64_t loggedOutMs = 0;
};

// What a new account starts with (from the sign-in parameters, already checked).
struct NewAccount {
  std::string displayName{};
  std::string userName{};
  std::string avatar{};
  std::string email{};
  std::int32_t accountType = 2;
  std::string platformId = "AND";
  std::string providerId = "VLS";
};

// An account with the Ledger's balance beside it, as the client's variables show them.
struct AccountChips {
  Account account;
  std::optional<std::int64_t> chips;  // none for an account without a balance
};

class AccountStore {
 public:
  explicit AccountStore(Database& db);

  struct SignIn {
    Account account;
    bool created = false;
  };
  // The account of a guest device or social-network user, created with `startingChips` (through
  // the Ledger, in one transaction) when there is none yet.
  SignIn findOrCreateGuest(std::string_view deviceId, const NewAccount& profile,
                           std::int64_t startingChips, std::int64_t nowMs);
  SignIn findOrCreateSocial(std::string_view socialId, const NewAccount& profile,
                            std::int64_t startingChips, std::int64_t nowMs);

  std::optional<Account> find(std::int64_t id) const;
  // find() and the balance in one statement.
  std::optional<AccountChips> findWithChips(std::int64_t id) const;
  bool exists(std::int64_t id) const;

  void recordLogin(std::int64_t id, std::int64_t nowMs);
  void recordLogout(std::int64_t id, std::int64_t nowMs);
  void setProfile(std::int64_t id, std::string_view displayName, std::string_view avatar);
  // Keeps the largest single win.
  void recordWin(std::int64_t id, std::int64_t winChips);
  void countJackpot(std::int64_t id);
  void setCurrentSlots(std::int64_t id, std::optional<std::int32_t> slotsId);

 private:
  SignIn findOrCreate(bool guest, std::string_view key, const NewAccount& profile,
                      std::int64_t startingChips, std::int64_t nowMs);

  Database& db_;
};

}  // namespace quintara::server
