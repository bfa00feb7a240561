#include "runtime/EventDispatcher.h"

#include <algorithm>

namespace quintara::runtime {

namespace {

struct Entry {
  std::uint64_t id;
  std::string type;
  Listener listener;
  bool capture;
  int priority;
  bool removed = false;
};

}  // namespace

// Shared by the dispatcher, its subscriptions and every running dispatch, so that a listener
// that destroys the dispatcher never destroys the function that is running.
struct EventDispatcher::ListenerTable {
  std::vector<Entry> entries;  // by priority (highest first), then by id
  std::vector<Entry> pending;  // added while a dispatch runs; merged when it ends
  std::uint64_t nextId = 1;
  int depth = 0;  // dispatches running on this table
  bool alive = true;
  bool hasRemoved = false;
  EventDispatcher* owner = nullptr;  // told of listener changes; null once it stops listening

  void changed(std::string_view type) const {
    if (owner != nullptr) {
      owner->onListenersChanged(type);
    }
  }

  static bool matches(const Entry& e, std::string_view type) {
    return !e.removed && e.type == type;
  }

  void insert(Entry&& e) {
    // After every entry of the same or higher priority: equal priorities keep the order added.
    auto at = std::find_if(entries.begin(), entries.end(),
                           [&](const Entry& x) { return x.priority < e.priority; });
    entries.insert(at, std::move(e));
  }

  void remove(std::uint64_t id) {
    for (auto* list : {&entries, &pending}) {
      for (Entry& e : *list) {
        if (e.id == id && !e.removed) {
          markRemoved(e);
          return;
        }
      }
    }
  }

  void markRemoved(Entry& e) {
    e.removed = true;
    hasRemoved = true;
    // Before the sweep, which may erase the entry and its type with it.
    changed(e.type);
    if (depth == 0) {
      sweep();
    }
  }

  // Only when no dispatch runs: the entries do not move under a running listener.
  void sweep() {
    if (hasRemoved) {
      std::erase_if(entries, [](const Entry& e) { return e.removed; });
      std::erase_if(pending, [](const Entry& e) { return e.removed; });
      hasRemoved = false;
    }
    for (Entry& e : pending) {
      insert(std::move(e));
    }
    pending.clear();
  }
};

bool EventDispatcher::LifeToken::alive() const {
  const auto table = table_.lock();
  return table && static_cast<const ListenerTable*>(table.get())->alive;
}

// ----- Subscription

Subscription::Subscription(const EventDispatcher& dispatcher, ListenerId id)
    : table_(dispatcher.table_), id_(id) {}

Subscription::Subscription(Subscription&& other) noexcept
    : table_(std::move(other.table_)), id_(other.id_) {
  other.id_ = {};
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    table_ = std::move(other.table_);
    id_ = other.id_;
    other.id_ = {};
  }
  return *this;
}

void Subscription::reset() {
  if (auto table = table_.lock(); table && id_) {
    auto* t = static_cast<EventDispatcher::ListenerTable*>(table.get());
    if (t->alive) {
      t->remove(id_.value);
    }
  }
  table_.reset();
  id_ = {};
}

bool Subscription::active() const {
  const auto table = table_.lock();
  if (!table || !id_) {
    return false;
  }
  const auto* t = static_cast<const EventDispatcher::ListenerTable*>(table.get());
  if (!t->alive) {
    return false;
  }
  for (const auto* list : {&t->entries, &t->pending}) {
    for (const Entry& e : *list) {
      if (e.id == id_.value) {
        return !e.removed;
      }
    }
  }
  return false;
}

// ----- EventDispatcher

EventDispatcher::EventDispatcher() : table_(std::make_shared<ListenerTable>()) {
  table_->owner = this;
}

EventDispatcher::~EventDispatcher() {
  table_->owner = nullptr;
  table_->alive = false;
  if (table_->depth == 0) {
    // Nothing runs: the listeners (and what they hold) go now rather than with the last handle.
    table_->entries.clear();
    table_->pending.clear();
  }
}

ListenerId EventDispatcher::addEventListener(std::string_view type, Listener listener,
                                             bool useCapture, int priority) {
  if (!listener) {
    return {};
  }
  ListenerTable& t = *table_;
  Entry e{t.nextId++, std::string(type), std::move(listener), useCapture, priority};
  const ListenerId id{e.id};
  if (t.depth > 0) {
    t.pending.push_back(std::move(e));
  } else {
    t.insert(std::move(e));
  }
  t.changed(type);
  return id;
}

Subscription EventDispatcher::subscribe(std::string_view type, Listener listener, bool useCapture,
                                        int priority) {
  const ListenerId id = addEventListener(type, std::move(listener), useCapture, priority);
  return id ? Subscription(*this, id) : Subscription();
}

void EventDispatcher::removeEventListener(ListenerId id) {
  if (id) {
    table_->remove(id.value);
  }
}

void EventDispatcher::removeAllEventListeners() {
  ListenerTable& t = *table_;
  for (auto* list : {&t.entries, &t.pending}) {
    for (Entry& e : *list) {
      e.removed = true;
    }
  }
  t.hasRemoved = true;
  t.changed({});
  if (t.depth == 0) {
    t.sweep();
  }
}

void EventDispatcher::onListenersChanged(std::string_view) {}

void EventDispatcher::stopListenerNotices() {
  table_->owner = nullptr;
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
  const ListenerTable& t = *table_;
  for (const auto* list : {&t.entries, &t.pending}) {
    for (const Entry& e : *list) {
      if (ListenerTable::matches(e, type)) {
        return true;
      }
    }
  }
  return false;
}

bool EventDispatcher::dispatchEvent(Event& event) {
  resetEvent(event);
  setPhase(event, EventPhase::AtTarget, this, this);
  invokeListeners(event, EventPhase::AtTarget);
  // The dispatcher may be gone: only the event is touched from here on.
  finishEvent(event);
  return !event.propagationStopped();
}

bool EventDispatcher::dispatch(std::string_view type) {
  Event event{std::string(type)};
  return dispatchEvent(event);
}

bool EventDispatcher::invokeListeners(Event& event, EventPhase phase) {
  // Holding the table keeps every entry (and the running function) alive even when a listener
  // destroys this dispatcher; entries do not move while depth > 0.
  const std::shared_ptr<ListenerTable> table = table_;
  const bool capture = phase == EventPhase::Capturing;
  event.currentTarget_ = this;
  event.phase_ = phase;
  ++table->depth;
  const std::size_t count = table->entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = table->entries[i];
    if (e.capture != capture || !ListenerTable::matches(e, event.type())) {
      continue;
    }
    e.listener(event);
    if (!table->alive || event.immediatePropagationStopped()) {
      break;
    }
  }
  --table->depth;
  if (table->depth == 0) {
    if (table->alive) {
      table->sweep();
    } else {
      table->entries.clear();
      table->pending.clear();
    }
  }
  return table->alive;
}

void EventDispatcher::setPhase(Event& event, EventPhase phase, EventDispatcher* target,
                               EventDispatcher* current) {
  event.phase_ = phase;
  event.target_ = target;
  event.currentTarget_ = current;
}

void EventDispatcher::finishEvent(Event& event) {
  event.phase_ = EventPhase::None;
  event.target_ = nullptr;
  event.currentTarget_ = nullptr;
}

void EventDispatcher::resetEvent(Event& event) {
  event.phase_ = EventPhase::None;
  event.target_ = nullptr;
  event.currentTarget_ = nullptr;
  event.stopped_ = false;
  event.stoppedImmediately_ = false;
}

}  // namespace quintara::runtime
