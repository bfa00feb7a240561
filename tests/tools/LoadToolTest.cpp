// `quintara-load` against the built `quintara-server` over loopback TCP: guest bots sign in, join
// "QXRoom", spin, and see their chips move through their own "gameInfo" updates exactly as the
// answers say; without a server every bot fails and the tool says so.

#include <unistd.h>

#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace quintara::testing {
namespace {

// Gives each test a data directory of its own: the process id separates concurrent runs, and the
// test name separates the tests within one.
class LoadTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quintara-load-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left; a missing directory is
    // not an error.
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

// The figures of the tool's summary line.
struct Summary {
  long long spins = 0;
  long long refused = 0;
  long long chipUpdates = 0;
  long long chipChanges = 0;
  long long mismatches = 0;
  long long failedBots = 0;
};

// Reads the counts by position: the six capture groups must stay in the order of Summary's fields.
// Text that does not match gives nullopt, so a changed summary line fails the tests instead of
// yielding zeros.
std::optional<Summary> summaryOf(const std::string& output) {
  static const std::regex line(
      R"(quintara-load: \d+ bots, .* (\d+) spins \((\d+) refused\), .* (\d+) chip updates )"
      R"(\((\d+) changes, (\d+) mismatches\), \d+ pushes, (\d+) failed bots)");
  std::smatch m;
  if (!std::regex_search(output, m, line)) {
    return std::nullopt;
  }
  return Summary{std::stoll(m[1]), std::stoll(m[2]), std::stoll(m[3]),
                 std::stoll(m[4]), std::stoll(m[5]), std::stoll(m[6])};
}

TEST_F(LoadTool, GuestBotsSpinAndSeeTheirChipsMoveAsTheAnswersSay) {
  // Port 0 lets the system choose a free port, so the real one has to be read from the line the
  // server prints.
  ChildProcess server(QUINTARA_SERVER, {"--port", "0", "--http-port", "0", "--data-dir",
                                        (dir_ / "server").string(), "--seed", "5"});
  ASSERT_TRUE(server.started());
  const auto ready = server.readLine();
  std::smatch port;
  ASSERT_TRUE(ready && std::regex_search(*ready, port, std::regex(R"(game=127\.0\.0\.1:(\d+))")))
      << (ready ? *ready : server.errorOutput());

  ChildProcess load(QUINTARA_LOAD,
                    {"--port", port[1], "--bots", "3", "--warmup", "0", "--seconds", "1"});
  ASSERT_EQ(load.wait(), 0) << load.errorOutput();
  EXPECT_EQ(load.errorOutput(), "");
  const auto summary = summaryOf(load.remainingOutput());
  ASSERT_TRUE(summary) << load.remainingOutput();
  EXPECT_GT(summary->spins, 0);
  EXPECT_EQ(summary->refused, 0);
  EXPECT_GT(summary->chipChanges, 0);
  // A push that repeats the balance counts as an update but not as a change, so changes can equal
  // the updates but never exceed them.
  EXPECT_LE(summary->chipChanges, summary->chipUpdates);
  EXPECT_EQ(summary->mismatches, 0);
  EXPECT_EQ(summary->failedBots, 0);
}

TEST_F(LoadTool, WithoutAServerEveryBotFailsAndTheToolExitsOne) {
  const std::uint16_t unused = freeLoopbackPort();  // nobody listens on it

  ChildProcess load(QUINTARA_LOAD, {"--port", std::to_string(unused), "--bots", "2", "--warmup",
                                    "0", "--seconds", "0.1"});
  EXPECT_EQ(load.wait(), 1);
  // The summary is expected even from a failed run, so exit code 1 alone is not enough.
  const auto summary = summaryOf(load.remainingOutput());
  ASSERT_TRUE(summary) << load.remainingOutput();
  EXPECT_EQ(summary->spins, 0);
  EXPECT_EQ(summary->failedBots, 2);
  // A bot reports its failure once and then stays stopped, hence one line for each of the two
  // bots.
  EXPECT_EQ(linesOf(load.errorOutput()).size(), 2u) << load.errorOutput();
}

}  // namespace
}  // namespace quintara::testing
