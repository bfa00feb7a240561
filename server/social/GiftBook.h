#pragma once
// Chip gifts between players: a player may send each other player one gift per UTC day; the
// gift waits in the receiver's feed as an "SG" entry and is credited once, when accepted.
// Sending costs the sender nothing. Cheap to construct; game thread only.

#include <cstdint>

namespace quintara::server {

class Database;

class GiftBook {
 public:
  GiftBook(Database& db, std::int64_t nowMs) : db_(db), nowMs_(nowMs) {}

  // Days since the epoch in UTC: the unit of "one gift per day".
  static std::int64_t utcDay(std::int64_t ms);

  bool canSend(std::int64_t senderId, std::int64_t receiverId) const;
  // Records today's gift and its "SG" entry in the receiver's feed; false (nothing written)
  // when today's gift to that player was already sent or the two are the same player.
  bool send(std::int64_t senderId, std::int64_t receiverId, std::int64_t chips);

  enum class Acceptance { Credited, NotFound, AlreadyAccepted };
  // Credits the gift of the player's feed entry `messageId` through the Ledger, once.
  Acceptance accept(std::int64_t userId, std::int64_t messageId);

 private:
  Database& db_;
  std::int64_t nowMs_;
};

}  // namespace quintara::server
