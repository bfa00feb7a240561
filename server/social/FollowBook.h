#pragma once
// Who follows whom. A player's buddies are the players they follow; following back makes two
// players friends both ways. Cheap to construct; game thread only.

#include <cstdint>

namespace quintara::server {

class Database;

class FollowBook {
 public:
  FollowBook(Database& db, std::int64_t nowMs) : db_(db), nowMs_(nowMs) {}

  bool follows(std::int64_t followerId, std::int64_t followeeId) const;
  // False when the follow already existed (nothing changed).
  bool follow(std::int64_t followerId, std::int64_t followeeId);
  // False when there was no such follow.
  bool unfollow(std::int64_t followerId, std::int64_t followeeId);

 private:
  Database& db_;
  std::int64_t nowMs_;
};

}  // namespace quintara::server
