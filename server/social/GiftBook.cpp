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

std::int64_t GiftBook::utcDay(std::int64_t ms) {
  return ms >= 0 ? ms / kDayMs : (ms + 1) / kDayMs - 1;
}

bool GiftBook::canSend(std::int64_t senderId, std::int64_t receiverId) const {
  return senderId != receiverId &&
         !db_.query(
                 "SELECT 1 FROM gift_sends WHERE sender_id = ?1 AND receiver_id = ?2 AND day = ?3",
                 senderId, receiverId, utcDay(nowMs_))
              .next();
}

bool GiftBook::send(std::int64_t senderId, std::int64_t receiverId, std::int64_t chips) {
  if (!canSend(senderId, receiverId)) {
    return false;
  }
  Transaction transaction(db_);
  const std::int64_t messageId =
      Feed(db_, nowMs_)
          .add(receiverId, senderId, feed::kSentGift, nlohmann::json{{"chips", chips}}.dump());
  db_.execute("UPDATE messages SET gift_chips = ?2 WHERE id = ?1", messageId, chips);
  db_.execute(
      "INSERT INTO gift_sends (sender_id, receiver_id, day, message_id, created_ms) "
      "VALUES (?1, ?2, ?3, ?4, ?5)",
      senderId, receiverId, utcDay(nowMs_), messageId, nowMs_);
  transaction.commit();
  return true;
}

GiftBook::Acceptance GiftBook::accept(std::int64_t userId, std::int64_t messageId) {
  std::int64_t chips = 0;
  {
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
