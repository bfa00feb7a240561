#pragma once
// Listeners by event type with priorities. Removal is by the handle that adding returned.
// Dispatch runs over a snapshot of the listeners, so a listener may add or remove listeners or
// destroy the dispatcher itself while it runs: removed listeners that have not run yet are
// skipped, added ones run from the next dispatch on, and a destroyed dispatcher stops the
// dispatch after the running listener returns.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Event.h"

namespace quintara::runtime {

using Listener = std::function<void(Event&)>;

struct ListenerId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const ListenerId&) const = default;
};

class EventDispatcher;

// Removes its listener when destroyed or reset, if the dispatcher still exists. Movable only.
class Subscription {
 public:
  Subscription() = default;
  Subscription(const EventDispatcher& dispatcher, ListenerId id);
  Subscription(Subscription&& other) noexcept;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset();
  bool active() const;

 private:
  struct Table;
  std::weak_ptr<void> table_;
  ListenerId id_;
  friend class EventDispatcher;
};

class EventDispatcher {
 public:
  EventDispatcher();
  virtual ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // Higher priority runs first; equal priorities run in the order added. Capture listeners run
  // only in the capture phase, the others at the target and while bubbling.
  ListenerId addEventListener(std::string_view type, Listener listener, bool useCapture = false,
                              int priority = 0);
  // The same, removed when the returned subscription goes.
  [[nodiscard]] Subscription subscribe(std::string_view type, Listener listener,
                                       bool useCapture = false, int priority = 0);
  // Removing an unknown or already removed id does nothing.
  void removeEventListener(ListenerId id);
  void removeAllEventListeners();
  bool hasEventListener(std::string_view type) const;

  // Sends the event to this dispatcher. Returns false when a listener stopped it. Nodes override
  // the propagation path (capture from the stage down, bubble back up).
  virtual bool dispatchEvent(Event& event);
  // Shorthand for a plain event of that type.
  bool dispatch(std::string_view type);

 protected:
  // Runs this dispatcher's listeners for the phase of the event; returns false when the
  // dispatcher was destroyed meanwhile (the caller must not touch it again).
  bool invokeListeners(Event& event, EventPhase phase);
  static void setPhase(Event& event, EventPhase phase, EventDispatcher* target,
                       EventDispatcher* current);

 private:
  friend class Subscription;
  struct Entry;
  struct ListenerTable;
  std::shared_ptr<ListenerTable> table_;
};

}  // namespace quintara::runtime
