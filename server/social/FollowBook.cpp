/*
 * Stores each follow as one directed row of the follows table, so a friendship takes two rows.
 * follow and unfollow learn whether anything changed from the affected row count, without a lookup
 * first.
 */
#include "server/social/FollowBook.h"

#include "server/storage/Database.h"

namespace quintara::server {

bool FollowBook::follows(std::int64_t followerId, std::int64_t followeeId) const {
  return db_
      .query("SELECT 1 FROM follows WHERE follower_id = ?1 AND followee_id = ?2", followerId,
             followeeId)
      .next();
}

bool FollowBook::follow(std::int64_t followerId, std::int64_t followeeId) {
  // Needs a unique key on the pair: a repeat then changes no row.
  return db_.execute(
             "INSERT INTO follows (follower_id, followee_id, created_ms) "
             "VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING",
             followerId, followeeId, nowMs_) == 1;
}

bool FollowBook::unfollow(std::int64_t followerId, std::int64_t followeeId) {
  return db_.execute("DELETE FROM follows WHERE follower_id = ?1 AND followee_id = ?2", followerId,
                     followeeId) == 1;
}

}  // namespace quintara::server
