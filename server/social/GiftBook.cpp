/*
 * Sends chip gifts and credits them on acceptance. send asks check first, then writes a feed entry
 * holding the amount and a gift_sends row that marks the sender, receiver and day. check reads
 * those rows back for both daily limits. accept works from the feed entry alone, marking it and
 * crediting the chips in one transaction.
 */
#include "server/social/GiftBook.h"

#include <nlohmann/json.hpp>
#include <string>

#include "server/social/Feed.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "server/storage/Transaction.h"

namespace quintara::server {

namespace {
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr std::string_view kAcceptReason = "gift.accept";
}  // namespace

// Floors towards the earlier day, where plain division would round negative times up to day 0: -1
// ms gives 0 - 1 = -1.
std::int64_t GiftBook::utcDay(std::int64_t ms) {
  return ms >= 0 ? ms / kDayMs : (ms + 1) / kDayMs - 1;
}

GiftBook::Sending GiftBook::check(std::int64_t senderId, std::int64_t receiverId) const {
  if (senderId == receiverId) {
    return Sending::ToSelf;
  }
  if (db_.query("SELECT 1 FROM gift_sends WHERE sender_id = ?1 AND receiver_id = ?2 AND day = ?3",
                senderId, receiverId, utcDay(nowMs_))
          .next()) {
    return Sending::AlreadySentToday;
  }
  // Subtracting avoids overflow when the limit is the int64 maximum. With 5000 per gift and a
  // limit of 12000, 5000 already sent leaves 7000 and passes; 10000 leaves 2000 and is refused.
  if (rules_.chips > rules_.receivablePerDay - sentToday(receiverId)) {
    return Sending::ReceiverFull;
  }
  return Sending::Allowed;
}

// Counts gifts by the day they were sent, accepted or not, using the amount stored with each
// entry.
std::int64_t GiftBook::sentToday(std::int64_t receiverId) const {
  auto q = db_.query(
      "SELECT COALESCE(SUM(m.gift_chips), 0) FROM gift_sends g JOIN messages m "
      "ON m.id = g.message_id WHERE g.receiver_id = ?1 AND g.day = ?2",
      receiverId, utcDay(nowMs_));
  return q.next() ? q.int64(0) : 0;
}

GiftBook::Sending GiftBook::send(std::int64_t senderId, std::int64_t receiverId) {
  const Sending allowed = check(senderId, receiverId);
  if (allowed != Sending::Allowed) {
    return allowed;
  }
  Transaction transaction(db_);
  const std::int64_t messageId = Feed(db_, nowMs_)
                                     .add(receiverId, senderId, feed::kSentGift,
                                          nlohmann::json{{"chips", rules_.chips}}.dump());
  // sentToday and accept read this column, not the JSON data, so the two must hold the same
  // amount.
  db_.execute("UPDATE messages SET gift_chips = ?2 WHERE id = ?1", messageId, rules_.chips);
  db_.execute(
      "INSERT INTO gift_sends (sender_id, receiver_id, day, message_id, created_ms) "
      "VALUES (?1, ?2, ?3, ?4, ?5)",
      senderId, receiverId, utcDay(nowMs_), messageId, nowMs_);
  transaction.commit();
  return Sending::Allowed;
}

GiftBook::Acceptance GiftBook::accept(std::int64_t userId, std::int64_t messageId) {
  std::int64_t chips = 0;
  {
    // Matching user_id makes another player's entry look the same as one that does not exist.
    auto q = db_.query(
        "SELECT gift_chips, accepted_ms IS NOT NULL FROM messages "
        "WHERE id = ?1 AND user_id = ?2 AND code = 'SG' AND deleted = 0",
        messageId, userId);
    if (!q.next()) {
      return Acceptance::NotFound;
    }
    if (q.int64(1) != 0) {
      return Acceptance::AlreadyAccepted;
    }
    chips = q.int64(0);
  }
  Transaction transaction(db_);
  // The guard on accepted_ms makes the credit once-only even if two accepts raced.
  if (db_.execute("UPDATE messages SET accepted_ms = ?2 WHERE id = ?1 AND accepted_ms IS NULL",
                  messageId, nowMs_) != 1) {
    return Acceptance::AlreadyAccepted;
  }
  Ledger(db_).move(userId, chips, kAcceptReason, "message:" + std::to_string(messageId), nowMs_);
  transaction.commit();
  return Acceptance::Credited;
}

}  // namespace quintara::server
