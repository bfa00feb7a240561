#pragma once
// The life of the bonus games a player was awarded: start (the gift game's picks are drawn
// then), finish (paid once, through the Ledger) and the settling of games the player walked
// away from. Call inside the handler's Transaction; game thread only.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "server/slot/BonusGameStore.h"
#include "server/slot/SlotTier.h"

namespace quintara::server {

class Database;

namespace ledger_reason {
inline constexpr std::string_view kGiftGame = "bonus.pg";
inline constexpr std::string_view kMobGame = "bonus.qa";
}  // namespace ledger_reason

class BonusGames {
 public:
  BonusGames(Database& db, std::int64_t userId, std::int64_t nowMs)
      : db_(db), store_(db), userId_(userId), nowMs_(nowMs) {}

  struct Started {
    BonusGameKind kind = BonusGameKind::Mob;
    std::vector<std::int32_t> pickedGifts;  // empty for the mob game
  };
  // Starts the tier's oldest award not yet started; nothing when none is waiting.
  std::optional<Started> start(const SlotTier& tier, std::mt19937_64& random);

  struct Finished {
    bool ok = false;
    std::string error;     // the refusal, when !ok
    std::int64_t won = 0;  // chips credited
  };
  // Finishes the started game of that kind. The gift game pays what its picks show (the
  // reported amount is ignored); the mob game pays the reported base amount, which must be
  // reachable in 30 seconds of play (MobScoring).
  Finished finish(BonusGameKind kind, std::optional<std::int64_t> reported);

  // Settles every unfinished game (the player left the machine or spun again): a gift game pays
  // its picks, drawn now if it never started; a mob game ends without a win. Returns the chips
  // credited.
  std::int64_t settleAbandoned(std::mt19937_64& random);

 private:
  std::int64_t pay(const BonusGameRecord& game, std::int64_t chips);

  Database& db_;
  BonusGameStore store_;
  std::int64_t userId_;
  std::int64_t nowMs_;
};

}  // namespace quintara::server
