/*
 * Records calls from listeners in a local vector or counter, dispatches one notification, then
 * compares what was recorded. The first test fixes the calling order; the other two change or
 * destroy the table from inside a running listener. The captured locals must therefore outlive the
 * dispatch.
 */
#include "net/Notifications.h"

#include <gtest/gtest.h>

#include <memory>

namespace quintara::net {
namespace {

TEST(NotificationTableTest, TypedListenersGetOnlyTheirTypeThenCatchAllInOrder) {
  NotificationTable table;
  std::vector<std::string> calls;
  table.on<LoginFailed>([&](const LoginFailed& e) { calls.push_back("first " + e.errorMessage); });
  table.onAny([&](const Notification& n) { calls.push_back("any " + std::to_string(n.index())); });
  table.on<LoginFailed>([&](const LoginFailed& e) { calls.push_back("second " + e.errorMessage); });
  table.on<ConnectionLost>([&](const ConnectionLost&) { calls.push_back("lost"); });
  table.dispatch(LoginFailed{"x"});
  EXPECT_EQ(calls,
            (std::vector<std::string>{"first x", "second x",
                                      "any " + std::to_string(notificationIndex<LoginFailed>)}));
}

TEST(NotificationTableTest, RemovalAndAdditionDuringDispatchUseTheSnapshot) {
  NotificationTable table;
  std::vector<std::string> calls;
  // Captured by reference because the first listener is registered before this id exists; it is
  // assigned before dispatch runs.
  ListenerId second;
  table.on<ConnectionLost>([&](const ConnectionLost&) {
    calls.push_back("first");
    table.remove(second);
    table.on<ConnectionLost>([&](const ConnectionLost&) { calls.push_back("added"); });
  });
  second = table.on<ConnectionLost>([&](const ConnectionLost&) { calls.push_back("second"); });
  table.dispatch(ConnectionLost{});
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  // The id was already removed during dispatch. The two listeners left are the first one and the
  // one it added.
  EXPECT_FALSE(table.remove(second));
  EXPECT_EQ(table.listenerCount(), 2u);
}

TEST(NotificationTableTest, ListenerMayDestroyTheTable) {
  auto table = std::make_unique<NotificationTable>();
  int later = 0;
  // Frees the table while its own dispatch is still on the call stack.
  table->on<ConnectionLost>([&](const ConnectionLost&) { table.reset(); });
  table->on<ConnectionLost>([&](const ConnectionLost&) { ++later; });
  table->dispatch(ConnectionLost{});
  EXPECT_FALSE(table);
  EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace quintara::net
