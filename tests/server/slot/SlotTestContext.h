/*
 * Stands in for the server around a slot command, so that a test can call a handler directly and
 * look at what it did. Building one migrates the database and then creates the guest, whose id the
 * handler sees as the current user. Changed variables and room pushes pile up in call order until
 * the records are cleared. Time moves by explicit steps alone.
 */
#pragma once
// A CommandContext for the slot handlers over a private in-memory database with one signed-in
// guest: records what the handlers mark and push, and lets a test choose the next random draws
// and the clock.

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "server/core/CommandContext.h"
#include "server/core/ServerConfig.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "server/storage/Migrations.h"
#include "tests/server/support/ScratchDatabase.h"

namespace quintara::server::testing {

class SlotTestContext : public CommandContext {
 public:
  static constexpr std::int64_t kStartingChips = 100000;

  SlotTestContext() : db_(scratch_.location()) {
    // The tables must exist before the account store looks for or creates the guest.
    migrate(db_);
    userId_ = AccountStore(db_)
                  .findOrCreateGuest("device-a", NewAccount{}, kStartingChips, now_)
                  .account.id;
  }

  std::int64_t userId() const override { return userId_; }
  Database& database() override { return db_; }
  const ServerConfig& config() const override { return config_; }
  std::mt19937_64& random() override { return random_; }
  std::int64_t nowMs() const override { return now_; }
  void userVariableChanged(std::int64_t userId, std::string_view variable) override {
    changed_.emplace_back(userId, std::string(variable));
  }
  // Buddy changes are dropped, so a test cannot assert on them here.
  void buddyListChanged(std::int64_t, std::int64_t, bool) override {}
  void pushToRoom(std::string command, net::TypedObject params) override {
    pushes_.emplace_back(std::move(command), std::move(params));
  }

  // Copies the engine, so a test can run its own copy ahead to learn which draws a handler will
  // get.
  void setRandom(const std::mt19937_64& random) { random_ = random; }
  void advance(std::int64_t ms) { now_ += ms; }
  std::int64_t chips() { return Ledger(db_).balance(userId_); }
  // Goes through the ledger with the difference, which keeps movements and balance in agreement:
  // setChips(250) on a fresh guest moves 250 - 100000 = -99750.
  void setChips(std::int64_t chips) {
    Ledger(db_).move(userId_, chips - this->chips(), "test.adjust", "", now_);
  }
  const std::vector<std::pair<std::int64_t, std::string>>& changed() const { return changed_; }
  const std::vector<std::pair<std::string, net::TypedObject>>& pushes() const { return pushes_; }
  void clearRecords() {
    changed_.clear();
    pushes_.clear();
  }

 private:
  // Declared before db_, which is opened at its location; on destruction the connection therefore
  // closes first.
  ScratchDatabase scratch_;
  Database db_;
  ServerConfig config_;
  // A fixed seed makes the draws the same in each run.
  std::mt19937_64 random_{1};
  std::int64_t now_ = 1'700'000'000'000;
  std::int64_t userId_ = 0;
  std::vector<std::pair<std::int64_t, std::string>> changed_;
  std::vector<std::pair<std::string, net::TypedObject>> pushes_;
};

}  // namespace quintara::server::testing
