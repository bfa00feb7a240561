#pragma once
// Writes entries of the players' news feeds. Call on the game thread from inside a handler, so
// the entries commit or roll back with the handler's transaction; each call costs a few prepared
// statements (one insert per recipient).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quintara::server {

class Database;

// Kinds of feed entries, as the client reads them from "code".
namespace feed {
inline constexpr std::string_view kWonJackpot = "WJ";    // data {"jackpot", "slotsId"}
inline constexpr std::string_view kFiveInARow = "S5";    // data {"slotsId", "icon"}
inline constexpr std::string_view kFirstPlay = "FP";     // data {"slotsId"}
inline constexpr std::string_view kOutOfMoney = "OM";    // data {"canSend"}, filled when read
inline constexpr std::string_view kFollowed = "AF";      // data {}: a follow not yet returned
inline constexpr std::string_view kFollowedBack = "AB";  // data {}: a follow that made friends
inline constexpr std::string_view kSentGift = "SG";      // data {"chips", "canSend"}
}  // namespace feed

// One writer of feed entries bound to the database and the request's clock (ms since the epoch).
class Feed {
 public:
  Feed(Database& db, std::int64_t nowMs) : db_(db), nowMs_(nowMs) {}

  // A player's own events: in the player's feed and in the feed of everyone who follows them.
  void jackpotWon(std::int64_t playerId, int slotsId, std::int64_t jackpot);
  void fiveInARow(std::int64_t playerId, int slotsId, int icon);
  // A first play is also announced to up to kNewcomerAudience of `signedIn` (the players
  // signed in now), so that a newcomer can be found and followed by players who do not know them.
  static constexpr std::size_t kNewcomerAudience = 50;
  void firstPlay(std::int64_t playerId, int slotsId,
                 const std::vector<std::int64_t>& signedIn = {});
  // The player cannot afford a spin any more: in the followers' feeds only (they can send a
  // gift), at most once per UTC day per player.
  void outOfMoney(std::int64_t playerId);

  // One entry in the feed of `ownerId` about `refUserId`; `dataJson` is a JSON object text.
  // Returns the entry's id.
  std::int64_t add(std::int64_t ownerId, std::int64_t refUserId, std::string_view code,
                   std::string_view dataJson);

 private:
  // `playerId`, their followers and `others`, each once.
  void toPlayerAndFollowers(std::int64_t playerId, std::string_view code, std::string_view dataJson,
                            const std::vector<std::int64_t>& others = {});

  Database& db_;
  std::int64_t nowMs_;
};

}  // namespace quintara::server
