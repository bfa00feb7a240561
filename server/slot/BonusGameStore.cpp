/*
 * Keeps each bonus game as one row whose state lies in two time columns: both null means waiting,
 * started_ms set means running, finished_ms set means over. The reads share one column list and
 * one row reader, and order by id so that the oldest row comes first. The updates address a row by
 * the id that such a read returned.
 */
#include "server/slot/BonusGameStore.h"

#include "server/slot/IntListText.h"
#include "server/storage/Database.h"

namespace quintara::server {

namespace {

// Every read below selects these columns in this order.
#define QX_BONUS_COLUMNS                                                                 \
  "SELECT id, slots_id, game_id, times, bet, started_ms IS NOT NULL, picked_gifts FROM " \
  "bonus_games "

// The column numbers follow the shared SELECT, so a change to its order must be made here too.
// Column 5 is the result of IS NOT NULL, hence 0 or 1 and not a time.
BonusGameRecord readRecord(const Query& q) {
  BonusGameRecord record;
  record.id = q.int64(0);
  record.slotsId = q.int32(1);
  // Any stored game_id other than the gift game's reads as the mob game.
  record.kind =
      q.text(2) == bonusGameId(BonusGameKind::Gift) ? BonusGameKind::Gift : BonusGameKind::Mob;
  record.times = q.int32(3);
  record.bet = q.int64(4);
  record.started = q.int64(5) != 0;
  if (!q.isNull(6)) {
    // Text that does not parse becomes an empty list, for which GiftPicks::creditedWin gives 0.
    record.pickedGifts = IntListText::parse(q.text(6)).value_or(std::vector<std::int32_t>{});
  }
  return record;
}

}  // namespace

void BonusGameStore::award(std::int64_t userId, int slotsId, const BonusAward& award,
                           std::int64_t bet, int lineCount, std::int64_t nowMs) {
  db_.execute(
      "INSERT INTO bonus_games (user_id, slots_id, game_id, times, bet, line_count, awarded_ms) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
      userId, slotsId, bonusGameId(award.kind), award.times, bet, lineCount, nowMs);
}

std::optional<BonusGameRecord> BonusGameStore::nextToStart(std::int64_t userId, int slotsId) const {
  auto q = db_.query(QX_BONUS_COLUMNS
                     "WHERE user_id = ?1 AND finished_ms IS NULL AND started_ms IS NULL "
                     "AND slots_id = ?2 ORDER BY id LIMIT 1",
                     userId, slotsId);
  if (!q.next())
    return std::nullopt;
  return readRecord(q);
}

// The update does not test the row's state, so pass the id of a game that has not started; a
// second call would replace its picks.
void BonusGameStore::markStarted(std::int64_t id, const std::vector<std::int32_t>& pickedGifts,
                                 std::int64_t nowMs) {
  // No picks is stored as nullopt rather than "[]", so the mob game's column reads back as null.
  const std::optional<std::string> picks =
      pickedGifts.empty() ? std::nullopt : std::optional(IntListText::format(pickedGifts));
  db_.execute("UPDATE bonus_games SET started_ms = ?2, picked_gifts = ?3 WHERE id = ?1", id, nowMs,
              picks);
}

std::optional<BonusGameRecord> BonusGameStore::startedToFinish(std::int64_t userId,
                                                               BonusGameKind kind) const {
  auto q = db_.query(QX_BONUS_COLUMNS
                     "WHERE user_id = ?1 AND finished_ms IS NULL AND started_ms IS NOT NULL "
                     "AND game_id = ?2 ORDER BY id LIMIT 1",
                     userId, bonusGameId(kind));
  if (!q.next())
    return std::nullopt;
  return readRecord(q);
}

bool BonusGameStore::markFinished(std::int64_t id, std::int64_t winChips, std::int64_t nowMs) {
  // The finished_ms condition makes the first call win: it changes one row, while a repeat changes
  // none and returns false.
  return db_.execute(
             "UPDATE bonus_games SET finished_ms = ?2, win_chips = ?3 "
             "WHERE id = ?1 AND finished_ms IS NULL",
             id, nowMs, winChips) == 1;
}

std::vector<BonusGameRecord> BonusGameStore::unfinished(std::int64_t userId) const {
  std::vector<BonusGameRecord> records;
  auto q =
      db_.query(QX_BONUS_COLUMNS "WHERE user_id = ?1 AND finished_ms IS NULL ORDER BY id", userId);
  while (q.next())
    records.push_back(readRecord(q));
  return records;
}

}  // namespace quintara::server
