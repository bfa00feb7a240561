#pragma once
// The bonus_games rows of the slot module: awards made by spins, then started once and finished
// once. Prepared statements; call inside the handler's Transaction. Game thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "server/slot/SpinEvaluator.h"

namespace quintara::server {

class Database;

struct BonusGameRecord {
  std::int64_t id = 0;
  int slotsId = 0;
  BonusGameKind kind = BonusGameKind::Mob;
  int times = 1;
  std::int64_t bet = 0;  // bet per line of the spin that awarded it
  bool started = false;
  std::vector<std::int32_t> pickedGifts;  // gift game, once started
};

class BonusGameStore {
 public:
  explicit BonusGameStore(Database& db) : db_(db) {}

  void award(std::int64_t userId, int slotsId, const BonusAward& award, std::int64_t bet,
             int lineCount, std::int64_t nowMs);
  // The oldest award on the tier that was neither started nor finished.
  std::optional<BonusGameRecord> nextToStart(std::int64_t userId, int slotsId) const;
  void markStarted(std::int64_t id, const std::vector<std::int32_t>& pickedGifts,
                   std::int64_t nowMs);
  // The oldest started, unfinished game of that kind, on any tier.
  std::optional<BonusGameRecord> startedToFinish(std::int64_t userId, BonusGameKind kind) const;
  // False when the game was already finished (nothing changed then).
  bool markFinished(std::int64_t id, std::int64_t winChips, std::int64_t nowMs);
  // Every unfinished game of the player, oldest first.
  std::vector<BonusGameRecord> unfinished(std::int64_t userId) const;

 private:
  Database& db_;
};

}  // namespace quintara::server
