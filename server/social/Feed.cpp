/*
 * Turns player events into rows of the messages table, one per recipient. The public events build
 * their JSON data and, except for outOfMoney, pass it to toPlayerAndFollowers, which gathers the
 * recipients and calls add for each. Every row of one Feed object carries the same nowMs_.
 */
#include "server/social/Feed.h"

#include <algorithm>

#include <nlohmann/json.hpp>
#include <vector>

#include "server/storage/Database.h"

namespace quintara::server {

namespace {
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
}

void Feed::jackpotWon(std::int64_t playerId, int slotsId, std::int64_t jackpot) {
  toPlayerAndFollowers(playerId, feed::kWonJackpot,
                       nlohmann::json{{"jackpot", jackpot}, {"slotsId", slotsId}}.dump());
}

void Feed::fiveInARow(std::int64_t playerId, int slotsId, int icon) {
  toPlayerAndFollowers(playerId, feed::kFiveInARow,
                       nlohmann::json{{"slotsId", slotsId}, {"icon", icon}}.dump());
}

void Feed::firstPlay(std::int64_t playerId, int slotsId,
                     const std::vector<std::int64_t>& signedIn) {
  std::vector<std::int64_t> audience;
  for (const std::int64_t other : signedIn) {
    // The cap counts signed-in players before followers are removed, so a follower among them uses
    // up a place without getting a second entry.
    if (audience.size() == kNewcomerAudience) {
      break;
    }
    if (other != playerId) {
      audience.push_back(other);
    }
  }
  toPlayerAndFollowers(playerId, feed::kFirstPlay, nlohmann::json{{"slotsId", slotsId}}.dump(),
                       audience);
}

void Feed::outOfMoney(std::int64_t playerId) {
  // Rounds down to UTC midnight: 90,000,000 ms less the remainder 3,600,000 gives 86,400,000, the
  // start of day 1.
  const std::int64_t dayStart = nowMs_ - nowMs_ % kDayMs;
  auto earlier = db_.query(
      "SELECT 1 FROM messages WHERE ref_user_id = ?1 AND code = 'OM' AND created_ms >= ?2 LIMIT 1",
      playerId, dayStart);
  // The entries themselves are the once-a-day record. A player without followers leaves none, so
  // the next call looks again. The 'OM' in the query must stay equal to feed::kOutOfMoney.
  if (earlier.next()) {
    return;
  }
  std::vector<std::int64_t> followers;
  {
    auto q = db_.query("SELECT follower_id FROM follows WHERE followee_id = ?1", playerId);
    while (q.next()) {
      followers.push_back(q.int64(0));
    }
  }
  for (const std::int64_t follower : followers) {
    add(follower, playerId, feed::kOutOfMoney, "{}");
  }
}

std::int64_t Feed::add(std::int64_t ownerId, std::int64_t refUserId, std::string_view code,
                       std::string_view dataJson) {
  auto q = db_.query(
      "INSERT INTO messages (user_id, ref_user_id, code, data, created_ms) "
      "VALUES (?1, ?2, ?3, ?4, ?5) RETURNING id",
      ownerId, refUserId, code, dataJson, nowMs_);
  // The id comes back as a result row, so next() has to run before it can be read.
  q.next();
  return q.int64(0);
}

void Feed::toPlayerAndFollowers(std::int64_t playerId, std::string_view code,
                                std::string_view dataJson,
                                const std::vector<std::int64_t>& others) {
  std::vector<std::int64_t> owners{playerId};
  {
    auto q = db_.query("SELECT follower_id FROM follows WHERE followee_id = ?1", playerId);
    while (q.next()) {
      owners.push_back(q.int64(0));
    }
  }
  for (const std::int64_t other : others) {
    // Checking against the growing list drops followers already present and repeats within others.
    if (std::find(owners.begin(), owners.end(), other) == owners.end()) {
      owners.push_back(other);
    }
  }
  for (const std::int64_t owner : owners) {
    add(owner, playerId, code, dataJson);
  }
}

}  // namespace quintara::server
