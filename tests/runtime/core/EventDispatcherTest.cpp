/*
 * Exercises a dispatcher whose listeners change it while it is calling them. Listeners run inside
 * the dispatch call, by priority and then by age, and may stop the event, add or remove listeners,
 * dispatch again or destroy the dispatcher. Changes to the list must not upset the dispatch in
 * progress. Subscriptions and life tokens are handles that may outlive the dispatcher, so they
 * have to notice when it is gone.
 */
#include "runtime/EventDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quintara::runtime {
namespace {

// Sorting by priority is stable: a0 and c0 share the default, which lies between 5 and -1, and
// keep the order they were added in. The "pong" listener stays silent because only its own type
// reaches it.
TEST(EventDispatcher, HigherPriorityFirstThenOrderAdded) {
  EventDispatcher d;
  std::vector<std::string> order;
  d.addEventListener("ping", [&](Event&) { order.push_back("a0"); });
  d.addEventListener(
      "ping", [&](Event&) { order.push_back("b5"); }, false, 5);
  d.addEventListener("ping", [&](Event&) { order.push_back("c0"); });
  d.addEventListener(
      "ping", [&](Event&) { order.push_back("d-1"); }, false, -1);
  d.addEventListener("pong", [&](Event&) { order.push_back("pong"); });
  d.dispatch("ping");
  EXPECT_EQ(order, (std::vector<std::string>{"b5", "a0", "c0", "d-1"}));
}

TEST(EventDispatcher, StopImmediatePropagationSkipsTheRestStopPropagationDoesNot) {
  struct Case {
    bool immediate;
    std::vector<std::string> expected;
  };
  for (const Case& c : {Case{false, {"first", "second"}}, Case{true, {"first"}}}) {
    EventDispatcher d;
    std::vector<std::string> order;
    d.addEventListener("e", [&](Event& e) {
      order.push_back("first");
      c.immediate ? e.stopImmediatePropagation() : e.stopPropagation();
    });
    d.addEventListener("e", [&](Event&) { order.push_back("second"); });
    Event e{"e"};
    // dispatchEvent returns false once a listener has stopped the event, in either way; only the
    // immediate kind also keeps the second listener from running.
    EXPECT_FALSE(d.dispatchEvent(e));
    EXPECT_EQ(order, c.expected) << "immediate=" << c.immediate;
    EXPECT_TRUE(e.propagationStopped());
    // The next dispatch of the same event starts afresh.
    order.clear();
    // The stopping listener has to go, or it would stop the reused event again and hide whether
    // the flag was cleared.
    d.removeAllEventListeners();
    d.addEventListener("e", [&](Event&) { order.push_back("again"); });
    EXPECT_TRUE(d.dispatchEvent(e));
  }
}

TEST(EventDispatcher, ListenerRemovedDuringDispatchDoesNotRunAddedOneWaitsForNextDispatch) {
  EventDispatcher d;
  std::vector<std::string> order;
  // Captured by reference because the id exists only after the second listener is added, which is
  // later than the first one's creation.
  ListenerId second;
  bool added = false;
  d.addEventListener("e", [&](Event&) {
    order.push_back("first");
    d.removeEventListener(second);
    // Without the flag the first listener would add another one at each dispatch. Its priority of
    // 100 would put it ahead, yet it must not run until the next dispatch, where it does come
    // first.
    if (!added) {
      added = true;
      d.addEventListener(
          "e", [&](Event&) { order.push_back("added"); }, false, 100);
    }
  });
  second = d.addEventListener("e", [&](Event&) { order.push_back("second"); });
  d.dispatch("e");
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  order.clear();
  d.dispatch("e");
  EXPECT_EQ(order, (std::vector<std::string>{"added", "first"}));
}

TEST(EventDispatcher, ListenerRemovingItselfRunsOnce) {
  EventDispatcher d;
  int runs = 0;
  ListenerId self;
  self = d.addEventListener("e", [&](Event&) {
    ++runs;
    d.removeEventListener(self);
  });
  d.dispatch("e");
  d.dispatch("e");
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(d.hasEventListener("e"));
}

TEST(EventDispatcher, DestroyedByItsListenerStopsAfterThatListener) {
  auto d = std::make_unique<EventDispatcher>();
  std::vector<std::string> order;
  auto holder = std::make_shared<int>(7);
  // The listener holds its own copy of the pointer. Once the outer one is reset, that copy alone
  // keeps the 7 alive, so reading it after d.reset() shows that the function outlives its
  // dispatcher.
  d->addEventListener("e", [&, holder](Event&) {
    order.push_back("destroyer");
    d.reset();
    // The running function (and what it holds) lives until it returns.
    order.push_back("still " + std::to_string(*holder));
  });
  d->addEventListener("e", [&](Event&) { order.push_back("never"); });
  std::weak_ptr<int> watch = holder;
  holder.reset();
  d->dispatch("e");
  EXPECT_EQ(order, (std::vector<std::string>{"destroyer", "still 7"}));
  EXPECT_TRUE(watch.expired()) << "the listeners go once the dispatch has ended";
}

// The inner dispatch finishes before the outer listener goes on, and leaves the outer one able to
// continue.
TEST(EventDispatcher, NestedDispatchOfTheSameDispatcher) {
  EventDispatcher d;
  std::vector<std::string> order;
  d.addEventListener("outer", [&](Event&) {
    order.push_back("outer");
    d.dispatch("inner");
    order.push_back("outer done");
  });
  d.addEventListener("inner", [&](Event&) { order.push_back("inner"); });
  d.dispatch("outer");
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "outer done"}));
}

TEST(Subscription, RemovesItsListenerAndOutlivesTheDispatcher) {
  int runs = 0;
  Subscription kept;
  {
    EventDispatcher d;
    Subscription s = d.subscribe("e", [&](Event&) { ++runs; });
    EXPECT_TRUE(s.active());
    d.dispatch("e");
    // Moving hands the listener over rather than copying it: s lets go without removing anything,
    // and kept.reset() is what removes it. The second dispatch therefore leaves the count at 1.
    kept = std::move(s);
    EXPECT_FALSE(s.active());
    EXPECT_TRUE(kept.active());
    kept.reset();
    d.dispatch("e");
    EXPECT_FALSE(d.hasEventListener("e"));
    // Left active on purpose, so that the dispatcher goes first at the end of the block.
    kept = d.subscribe("e", [&](Event&) { ++runs; });
  }
  EXPECT_FALSE(kept.active());
  kept.reset();  // the dispatcher is gone: nothing to do, nothing breaks
  EXPECT_EQ(runs, 1);
}

TEST(EventDispatcher, LifeTokenTellsWhetherTheDispatcherExists) {
  auto d = std::make_unique<EventDispatcher>();
  // Taken beforehand, since the dispatcher cannot be asked once it is destroyed.
  const EventDispatcher::LifeToken token = d->lifeToken();
  bool aliveInside = true;
  d->addEventListener("e", [&](Event&) {
    d.reset();
    aliveInside = token.alive();
  });
  EXPECT_TRUE(token.alive());
  d->dispatch("e");
  EXPECT_FALSE(aliveInside) << "dead as soon as destroyed, even while its dispatch runs";
  EXPECT_FALSE(token.alive());
}

}  // namespace
}  // namespace quintara::runtime
