#pragma once
// Listeners by event type with priorities. Removal is by the handle that adding returned.
// A listener may add or remove listeners or destroy the dispatcher itself while it runs: removed
// listeners that have not run yet are skipped, added ones run from the next dispatch on (once
// the outermost dispatch on this dispatcher has ended), and a destroyed dispatcher stops the
// dispatch after the running listener returns. Event thread only. Dispatch allocates nothing.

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
  // The listener is still registered on a living dispatcher.
  bool active() const;

 private:
  std::weak_ptr<void> table_;
  ListenerId id_;
};

class EventDispatcher {
 public:
  // Tells whether a dispatcher still exists without keeping it alive; copying allocates nothing.
  class LifeToken {
   public:
    LifeToken() = default;
    bool alive() const;

   private:
    friend class EventDispatcher;
    explicit LifeToken(std::weak_ptr<void> table) : table_(std::move(table)) {}
    std::weak_ptr<void> table_;
  };

  EventDispatcher();
  virtual ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // Higher priority runs first; equal priorities run in the order added. Capture listeners run
  // only in the capture phase, the others at the target and while bubbling. An empty listener
  // is not added (the id is null).
  ListenerId addEventListener(std::string_view type, Listener listener, bool useCapture = false,
                              int priority = 0);
  // The same, removed when the returned subscription goes.
  [[nodiscard]] Subscription subscribe(std::string_view type, Listener listener,
                                       bool useCapture = false, int priority = 0);
  // Removing an unknown or already removed id does nothing.
  void removeEventListener(ListenerId id);
  void removeAllEventListeners();
  bool hasEventListener(std::string_view type) const;

  // Sends the event to this dispatcher (target phase only). Returns false when a listener
  // stopped it. Nodes override it with the path from the stage down and back up.
  virtual bool dispatchEvent(Event& event);
  // Shorthand for a plain event of that type.
  bool dispatch(std::string_view type);

  LifeToken lifeToken() const { return LifeToken(table_); }

 protected:
  // Runs this dispatcher's listeners for the phase of the event, as the current target; returns
  // false when the dispatcher was destroyed meanwhile (the caller must not touch it again).
  bool invokeListeners(Event& event, EventPhase phase);
  static void setPhase(Event& event, EventPhase phase, EventDispatcher* target,
                       EventDispatcher* current);
  // Clears the stop flags, phase and targets before a dispatch begins.
  static void resetEvent(Event& event);
  // Clears the phase and targets when a dispatch ends; the stop flags stay readable.
  static void finishEvent(Event& event);
  // Called after a listener of that type was added or removed (an empty type: every listener
  // was removed), while the change is already visible to hasEventListener. It must not add or
  // remove listeners.
  virtual void onListenersChanged(std::string_view type);
  // No more onListenersChanged calls: for a subclass whose destructor has begun.
  void stopListenerNotices();

 private:
  friend class Subscription;
  struct ListenerTable;
  std::shared_ptr<ListenerTable> table_;
};

}  // namespace quintara::runtime
