#pragma once
// Chip gifts between players: a player may send each other player one gift per UTC day, and a
// player may be sent at most a set amount of gift chips per UTC day, so that free accounts
// cannot feed one account without end; the gift waits in the receiver's feed as an "SG" entry
// and is credited once, when accepted. Sending costs the sender nothing. Cheap to construct;
// game thread only.

#include <cstdint>
#include <limits>

namespace quintara::server {

class Database;

struct GiftRules {
  // Chips of one gift.
  std::int64_t chips = 5000;
  // The most gift chips one player may be sent in one UTC day.
  std::int64_t receivablePerDay = std::numeric_limits<std::int64_t>::max();
};

class GiftBook {
 public:
  GiftBook(Database& db, std::int64_t nowMs, GiftRules rules = {})
      : db_(db), nowMs_(nowMs), rules_(rules) {}

  // Days since the epoch in UTC: the unit of "one gift per day".
  static std::int64_t utcDay(std::int64_t ms);

  enum class Sending { Allowed, ToSelf, AlreadySentToday, ReceiverFull };
  Sending check(std::int64_t senderId, std::int64_t receiverId) const;
  bool canSend(std::int64_t senderId, std::int64_t receiverId) const {
    return check(senderId, receiverId) == Sending::Allowed;
  }
  // Records today's gift and its "SG" entry in the receiver's feed when allowed; nothing is
  // written otherwise.
  Sending send(std::int64_t senderId, std::int64_t receiverId);

  enum class Acceptance { Credited, NotFound, AlreadyAccepted };
  // Credits the gift of the player's feed entry `messageId` through the Ledger, once.
  Acceptance accept(std::int64_t userId, std::int64_t messageId);

 private:
  std::int64_t sentToday(std::int64_t receiverId) const;

  Database& db_;
  std::int64_t nowMs_;
  GiftRules rules_;
};

}  // namespace quintara::server
