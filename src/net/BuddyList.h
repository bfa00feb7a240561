#pragma once
// The buddy list as the client keeps it: in the server's order (BuddyListInit's, each addition
// at the end), each buddy found, changed, added or removed by name in constant time however long
// the list grows, so that a flood of BuddyUpdates costs the same per update. Not thread-safe.

#include <cstddef>
#include <list>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/Entities.h"

namespace quintara::net {

class BuddyList {
 public:
  BuddyList() = default;
  // The index points into the list's own nodes.
  BuddyList(const BuddyList&) = delete;
  BuddyList& operator=(const BuddyList&) = delete;

  // Replaces the list; a name met again later in `buddies` keeps its first entry only.
  void assign(std::vector<Buddy> buddies);
  void clear();

  std::size_t size() const { return order_.size(); }
  const Buddy* find(std::string_view name) const;
  // The buddy of that name, to change in place (its name stays), or null.
  Buddy* change(std::string_view name);
  // Appends a buddy whose name is not in the list; returns the one in the list.
  Buddy& add(Buddy buddy);
  // Takes the buddy of that name out of the list, if there is one.
  std::optional<Buddy> remove(std::string_view name);

  // Every buddy in order: copied from the list on the first call after a change, so a reader of
  // the whole list reads it once after a run of changes rather than after each.
  const std::vector<Buddy>& all() const;

 private:
  std::list<Buddy> order_;
  // Keyed by views of the names held in order_'s nodes, which never move.
  std::unordered_map<std::string_view, std::list<Buddy>::iterator> byName_;
  mutable std::vector<Buddy> snapshot_;
  mutable bool snapshotStale_ = false;
};

}  // namespace quintara::net
