#include "net/Notifications.h"

#include <algorithm>

namespace quintara::net {

NotificationTable::~NotificationTable() {
  clear();
}

ListenerId NotificationTable::add(std::size_t index, AnyHandler handler) {
  auto listener = std::make_shared<Listener>();
  listener->id = ListenerId{nextId_++};
  listener->handler = std::move(handler);
  slots_[index].push_back(listener);
  return listener->id;
}

bool NotificationTable::remove(ListenerId id) {
  for (auto& slot : slots_) {
    auto it = std::find_if(slot.begin(), slot.end(), [&](const auto& l) { return l->id == id; });
    if (it != slot.end()) {
      (*it)->active = false;
      slot.erase(it);
      return true;
    }
  }
  return false;
}

void NotificationTable::clear() {
  for (auto& slot : slots_) {
    for (auto& l : slot)
      l->active = false;
    slot.clear();
  }
}

std::size_t NotificationTable::listenerCount() const {
  std::size_t n = 0;
  for (const auto& slot : slots_)
    n += slot.size();
  return n;
}

void NotificationTable::dispatch(const Notification& n) {
  // The snapshot keeps every listener alive; `this` is not touched once the calls begin, so a
  // listener may destroy the table (which marks every listener inactive).
  Slot snapshot = slots_[n.index()];
  snapshot.insert(snapshot.end(), slots_[kAny].begin(), slots_[kAny].end());
  for (const auto& listener : snapshot) {
    if (listener->active)
      listener->handler(n);
  }
}

}  // namespace quintara::net
