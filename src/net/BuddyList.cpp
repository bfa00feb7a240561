/*
 * Keeps three structures in step: order_ owns the buddies, byName_ indexes its nodes, and
 * snapshot_ is a flat copy that all() rebuilds when it is stale.
 */
#include "net/BuddyList.h"

#include <utility>

namespace quintara::net {

void BuddyList::assign(std::vector<Buddy> buddies) {
  clear();
  byName_.reserve(buddies.size());
  for (Buddy& buddy : buddies) {
    if (!find(buddy.name)) {
      add(std::move(buddy));
    }
  }
}

void BuddyList::clear() {
  // The index goes first, as its keys view names stored in order_'s nodes.
  byName_.clear();
  order_.clear();
  snapshot_.clear();
  snapshotStale_ = false;
}

const Buddy* BuddyList::find(std::string_view name) const {
  const auto it = byName_.find(name);
  return it != byName_.end() ? &*it->second : nullptr;
}

Buddy* BuddyList::change(std::string_view name) {
  const auto it = byName_.find(name);
  if (it == byName_.end()) {
    return nullptr;
  }
  // Marked at lookup, because the write itself goes unseen; after a call to all(), call change()
  // again before writing more.
  snapshotStale_ = true;
  return &*it->second;
}

Buddy& BuddyList::add(Buddy buddy) {
  order_.push_back(std::move(buddy));
  const auto node = std::prev(order_.end());
  // The key must view the node's own name, since the parameter's string has been moved away.
  byName_.emplace(node->name, node);
  snapshotStale_ = true;
  return *node;
}

std::optional<Buddy> BuddyList::remove(std::string_view name) {
  const auto it = byName_.find(name);
  if (it == byName_.end()) {
    return std::nullopt;
  }
  const auto node = it->second;
  // Erased before the move below, which takes away the name that the key views.
  byName_.erase(it);
  Buddy removed = std::move(*node);
  order_.erase(node);
  snapshotStale_ = true;
  return removed;
}

const std::vector<Buddy>& BuddyList::all() const {
  if (snapshotStale_) {
    snapshot_.assign(order_.begin(), order_.end());
    snapshotStale_ = false;
  }
  return snapshot_;
}

}  // namespace quintara::net
