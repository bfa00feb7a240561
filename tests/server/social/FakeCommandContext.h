/*
 * Stands in for the live context when a test calls a command handler directly. The test sets the
 * caller and the time in public fields, runs the handler, then reads the marks it left. Both mark
 * lists grow from call to call until clearMarks empties them, so clear them before the step under
 * test.
 */
#pragma once
// A CommandContext over a test database that records what a handler marks, with a clock the
// test sets by hand.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "server/core/CommandContext.h"

namespace quintara::server::testing {

class FakeCommandContext final : public CommandContext {
 public:
  explicit FakeCommandContext(Database& db) : db_(db) {}

  std::int64_t user = 0;
  std::int64_t now = 1'700'000'000'000;  // 2023-11-14T22:13:20Z
  std::vector<std::pair<std::int64_t, std::string>> variables;
  std::vector<std::tuple<std::int64_t, std::int64_t, bool>> buddyChanges;

  std::int64_t userId() const override { return user; }
  Database& database() override { return db_; }
  // Throwing makes a handler that reads the configuration per request fail its test.
  const ServerConfig& config() const override {
    throw std::logic_error("the social commands take their settings at registration");
  }
  std::mt19937_64& random() override { return random_; }
  std::int64_t nowMs() const override { return now; }
  void userVariableChanged(std::int64_t userId, std::string_view variable) override {
    variables.emplace_back(userId, std::string(variable));
  }
  void buddyListChanged(std::int64_t userId, std::int64_t buddyId, bool removed) override {
    buddyChanges.emplace_back(userId, buddyId, removed);
  }
  // Room pushes are dropped, so tests cannot assert them here.
  void pushToRoom(std::string, net::TypedObject) override {}

  void clearMarks() {
    variables.clear();
    buddyChanges.clear();
  }

 private:
  Database& db_;
  // The fixed seed repeats the same sequence every run.
  std::mt19937_64 random_{7};
};

}  // namespace quintara::server::testing
