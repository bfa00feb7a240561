// The built `quintara-server` killed with SIGKILL at a random moment under a bounded load of
// bots, then started again on the same data directory: every account's ledger adds up to its
// balance, and every spin a bot was answered is in its player's ledger exactly once, with at
// most the spin that was in flight after it.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <asio.hpp>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <regex>
#include <thread>

#include "ChildProcess.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "tools/load/Bot.h"
#include "tools/load/LatencyStats.h"
#include "tools/load/SpinJournal.h"

namespace quintara::testing {
namespace {

using tools::SpinJournal;

constexpr int kRounds = 3;
constexpr int kBots = 6;
// All bots together: a load the server carries easily, so that the kill finds spins in flight
// rather than a backlog.
constexpr double kSpinsPerSecond = 600;

class CrashConsistency : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quintara-crash-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::vector<std::string> serverArgs(int seed) const {
    return {"--port",      "0",
            "--http-port", "0",
            "--data-dir",  (dir_ / "data").string(),
            "--seed",      std::to_string(seed)};
  }

  std::filesystem::path dir_;
};

std::optional<std::string> gamePort(ChildProcess& server) {
  const auto ready = server.readLine();
  std::smatch port;
  if (!ready || !std::regex_search(*ready, port, std::regex(R"(game=127\.0\.0\.1:(\d+))"))) {
    return std::nullopt;
  }
  return port[1].str();
}

// Signs the bots in, lets them spin, and kills the server `killAfter` into the spinning.
void spinUntilKilled(ChildProcess& server, const std::string& port,
                     std::vector<std::unique_ptr<SpinJournal>>& journals, int round,
                     std::chrono::milliseconds killAfter) {
  asio::io_context io;
  tools::BotTotals totals;
  tools::LatencyStats latency;
  std::vector<std::shared_ptr<tools::Bot>> bots;
  std::atomic<int> ready = 0;
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                                         static_cast<std::uint16_t>(std::stoi(port)));
  const auto interval = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(kBots / kSpinsPerSecond));
  for (int i = 0; i < kBots; ++i) {
    journals.push_back(std::make_unique<SpinJournal>());
    tools::Bot::Setup setup{
        endpoint, "crash-" + std::to_string(round) + "-" + std::to_string(i) + std::string(24, '0'),
        1, interval, journals.back().get()};
    bots.push_back(
        std::make_shared<tools::Bot>(io, std::move(setup), totals, latency, [&] { ++ready; }));
    bots.back()->start();
  }
  std::thread network([&] { io.run(); });
  const auto signInBound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ready < kBots && std::chrono::steady_clock::now() < signInBound) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  asio::post(io, [&] {
    for (auto& bot : bots) {
      bot->go();
    }
  });
  std::this_thread::sleep_for(killAfter);
  ::kill(server.pid(), SIGKILL);
  EXPECT_EQ(server.wait(), -1);
  // Every bot ends with its lost connection; the loop then runs out of work.
  network.join();
  EXPECT_EQ(totals.failures, kBots);
  EXPECT_EQ(totals.mismatches, 0);
}

TEST_F(CrashConsistency, AKilledServerLosesNoAcknowledgedSpinAndDoublesNone) {
  std::mt19937 random(std::random_device{}());
  std::vector<std::unique_ptr<SpinJournal>> journals;
  for (int round = 0; round < kRounds; ++round) {
    const auto killAfter =
        std::chrono::milliseconds(std::uniform_int_distribution<int>(100, 1500)(random));
    SCOPED_TRACE("round " + std::to_string(round) + ", killed " +
                 std::to_string(killAfter.count()) + " ms into the spins");
    {
      ChildProcess server(QUINTARA_SERVER, serverArgs(round));
      ASSERT_TRUE(server.started());
      const auto port = gamePort(server);
      ASSERT_TRUE(port) << server.errorOutput();
      spinUntilKilled(server, *port, journals, round, killAfter);
    }
    // It starts again on what the kill left, and stops cleanly.
    {
      ChildProcess restarted(QUINTARA_SERVER, serverArgs(100 + round));
      ASSERT_TRUE(gamePort(restarted)) << restarted.errorOutput();
      ::kill(restarted.pid(), SIGTERM);
      ASSERT_EQ(restarted.wait(), 0) << restarted.errorOutput();
    }

    server::Database db(dir_ / "data" / "quintara.db");
    EXPECT_TRUE(server::Ledger(db).audit().empty());
    std::size_t acknowledged = 0;
    for (const auto& journal : journals) {
      ASSERT_TRUE(journal->userId());
      std::vector<SpinJournal::Row> rows;
      auto q =
          db.query("SELECT reason, delta, balance_after FROM ledger WHERE user_id = ?1 ORDER BY id",
                   *journal->userId());
      while (q.next()) {
        rows.push_back({q.text(0), q.int64(1), q.int64(2)});
      }
      EXPECT_EQ(journal->check(rows), std::nullopt) << "player " << *journal->userId();
      acknowledged += journal->spins().size();
    }
    EXPECT_GT(acknowledged, 0u);
  }
}

}  // namespace
}  // namespace quintara::testing
