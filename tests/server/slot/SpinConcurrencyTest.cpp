// Spins under several servers at once: each thread is a server with its own connection to one
// database, its players spinning on one tier, feeding one jackpot pool and winning it.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "server/core/CommandContext.h"
#include "server/core/ServerConfig.h"
#include "server/slot/Jackpot.h"
#include "server/slot/JackpotBroadcaster.h"
#include "server/slot/SlotStore.h"
#include "server/slot/SpinCommand.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "server/storage/Migrations.h"
#include "server/storage/Transaction.h"
#include "tests/server/support/BackendTest.h"

namespace quintara::server {
namespace {

constexpr std::int64_t kNow = 1'700'000'000'000;
constexpr std::int64_t kStart = 1'000'000;
constexpr int kServers = 4;
constexpr int kSpins = 40;

// What a server's GameServer gives a handler, with nothing to deliver.
class ServerContext : public CommandContext {
 public:
  ServerContext(Database& db, std::int64_t userId, std::uint64_t seed)
      : db_(db), userId_(userId), random_(seed) {}
  std::int64_t userId() const override { return userId_; }
  Database& database() override { return db_; }
  const ServerConfig& config() const override { return config_; }
  std::mt19937_64& random() override { return random_; }
  std::int64_t nowMs() const override { return kNow; }
  void userVariableChanged(std::int64_t, std::string_view) override {}
  void buddyListChanged(std::int64_t, std::int64_t, bool) override {}
  void pushToRoom(std::string, net::TypedObject) override {}
  void afterCommit(std::function<void(CommandContext&)> work) override {
    afterCommit_.push_back(std::move(work));
  }
  void runAfterCommit() {
    for (const auto& work : afterCommit_) {
      work(*this);
    }
  }

 private:
  Database& db_;
  std::int64_t userId_;
  ServerConfig config_;
  std::mt19937_64 random_;
  std::vector<std::function<void(CommandContext&)>> afterCommit_;
};

class SpinConcurrency : public testing::MigratedBackendTest {
 protected:
  std::int64_t newPlayer(const std::string& device) {
    return AccountStore(db()).findOrCreateGuest(device, NewAccount{}, kStart, kNow).account.id;
  }

  // Runs `work(db, server)` on kServers threads at once, each with its own connection.
  void onEveryServer(const std::function<void(Database&, int)>& work) {
    const std::vector<std::string> errors = onConnections(kServers, work);
    ASSERT_TRUE(errors.empty()) << errors.front();
  }

  std::int64_t sum(std::string_view sql) {
    auto q = db().query(sql);
    q.next();
    return q.isNull(0) ? 0 : q.int64(0);
  }

  const SlotTier& tier_ = *SlotTiers::find(1);
};

TEST_P(SpinConcurrency, SpinsOnOneTierKeepTheLedgerAndThePoolExact) {
  std::vector<std::int64_t> players;
  for (int s = 0; s < kServers; ++s) {
    players.push_back(newPlayer("device-" + std::to_string(s)));
  }
  net::TypedObject params;
  params.putInt("slotsId", tier_.slotsId);
  params.putIntArray("lines", {0, 1, 2, 3, 4});
  params.putInt("bet", tier_.betSteps.front());
  params.putString("autoOption", "");
  params.putInt("autoValue", 0);

  std::mutex refusalsMutex;
  std::vector<std::string> refusals;
  onEveryServer([&](Database& db, int server) {
    JackpotBroadcaster jackpots;
    for (int spin = 0; spin < kSpins; ++spin) {
      std::optional<net::TypedObject> answer;
      std::optional<ServerContext> context;
      // As the GameServer runs a command: again from the start after a lost race.
      Transaction::run(db, [&] {
        context.emplace(db, players[static_cast<std::size_t>(server)],
                        static_cast<std::uint64_t>(server * 1000 + spin));
        answer = SpinCommand(jackpots)(*context, params);
      });
      context->runAfterCommit();
      if (!answer || answer->getBool("success") != true) {
        const std::lock_guard lock(refusalsMutex);
        const std::string* message = answer ? answer->getString("errorMessage") : nullptr;
        refusals.push_back(message != nullptr ? *message : "no answer");
      }
    }
  });
  EXPECT_TRUE(refusals.empty()) << refusals.front();

  const Ledger ledger(db());
  EXPECT_TRUE(ledger.audit().empty());
  const std::int64_t staked = -sum("SELECT SUM(delta) FROM ledger WHERE reason = 'spin.bet'");
  const std::int64_t won =
      sum("SELECT SUM(delta) FROM ledger WHERE reason <> 'spin.bet' AND "
          "reason <> 'account.start'");
  EXPECT_EQ(ledger.totalChips(), kServers * kStart - staked + won);
  // Every stake fed the pool once, whichever server's shard it went to.
  if (sum("SELECT COUNT(*) FROM ledger WHERE reason = 'spin.jackpot'") == 0) {
    EXPECT_EQ(
        SlotStore(db()).jackpotUnits(tier_),
        Jackpot::seedUnits(tier_.jackpot) + Jackpot::contributionUnits(tier_.jackpot, staked));
  }
}

// The race of a win against the other servers' stakes: each server feeds the pool and now and
// then takes it whole, as a spin does; no unit is made or lost.
TEST_P(SpinConcurrency, WinsTakeThePoolWhileOtherServersFeedIt) {
  const std::int64_t seed = Jackpot::seedUnits(tier_.jackpot);
  constexpr std::int64_t kStake = 100;
  std::vector<std::int64_t> players;
  for (int s = 0; s < kServers; ++s) {
    players.push_back(newPlayer("device-" + std::to_string(s)));
  }
  std::mutex totalsMutex;
  std::int64_t fed = 0;
  std::int64_t taken = 0;
  std::int64_t wins = 0;
  std::int64_t paid = 0;
  onEveryServer([&](Database& db, int server) {
    const std::int64_t player = players[static_cast<std::size_t>(server)];
    for (int spin = 0; spin < kSpins; ++spin) {
      const bool win = spin % 10 == 9;
      std::int64_t took = 0;
      Transaction::run(db, [&] {
        SlotStore slots(db);
        Ledger ledger(db);
        ledger.move(player, -kStake, "spin.bet", "", kNow);
        const std::int64_t contribution = Jackpot::contributionUnits(tier_.jackpot, kStake);
        took = 0;
        if (win) {
          took = slots.takeJackpotUnits(tier_) + contribution;
          ledger.move(player, Jackpot::chips(took), "spin.jackpot", "", kNow);
        } else {
          slots.addJackpotUnits(tier_, contribution, kNow);
        }
      });
      const std::lock_guard lock(totalsMutex);
      fed += Jackpot::contributionUnits(tier_.jackpot, kStake);
      if (win) {
        ++wins;
        taken += took;
        paid += Jackpot::chips(took);
      }
    }
  });
  // The pool starts at the seed and again at each win.
  EXPECT_EQ(SlotStore(db()).jackpotUnits(tier_) + taken, seed * (1 + wins) + fed);
  EXPECT_TRUE(Ledger(db()).audit().empty());
  EXPECT_EQ(Ledger(db()).totalChips(), kServers * (kStart - kSpins * kStake) + paid);
}

INSTANTIATE_TEST_SUITE_P(Engines, SpinConcurrency, testing::kBothBackends,
                         testing::backendParamName);

}  // namespace
}  // namespace quintara::server
