// The built `quintara` as a shell starts it: exit statuses and what it says on standard error.

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "RpcClient.h"

namespace quintara::testing {
namespace {

// One faulty command line and the flag its error message has to mention.
struct BadFlags {
  std::vector<std::string> args;
  std::string flag;
};

class BadFlagsExit : public ::testing::TestWithParam<BadFlags> {};

TEST_P(BadFlagsExit, TwoWithOneLineNamingTheFlag) {
  ChildProcess client(QUINTARA_CLIENT, GetParam().args);
  ASSERT_TRUE(client.started());
  EXPECT_EQ(client.wait(), 2);
  const auto lines = linesOf(client.errorOutput());
  ASSERT_EQ(lines.size(), 1u) << client.errorOutput();
  EXPECT_NE(lines[0].find(GetParam().flag), std::string::npos) << lines[0];
  // The complaint belongs on standard error alone, so a script reading the output sees nothing.
  EXPECT_EQ(client.remainingOutput(), "");
}

// Each case fails for its own reason: a size without a height, a rate of zero, a port above 65535,
// an unknown flag after a good one, a missing value and a file that does not exist.
INSTANTIATE_TEST_SUITE_P(Flags, BadFlagsExit,
                         ::testing::Values(BadFlags{{"--screen", "12x"}, "--screen"},
                                           BadFlags{{"--frame-rate", "0"}, "--frame-rate"},
                                           BadFlags{{"--automation", "70000"}, "--automation"},
                                           BadFlags{{"--headless", "--bogus"}, "--bogus"},
                                           BadFlags{{"--seed"}, "--seed"},
                                           BadFlags{{"--config", "/nonexistent.json"}, "--config"}),
                         [](const ::testing::TestParamInfo<BadFlags>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "--screen" in the first case becomes "0__screen". The index
                           // keeps names unique when a flag occurs twice.
                           std::string name = std::to_string(info.index);
                           for (const char c : info.param.flag) {
                             // The cast is needed because isalnum() is undefined for negative char
                             // values.
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

class ClientExecutable : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = std::filesystem::temp_directory_path() /
               ("quintara-exe-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir_);
  }
  void TearDown() override { std::filesystem::remove_all(dataDir_); }

  // Reads the first output line and takes the port from it; a line ending in ":40123" gives 40123.
  // The whole line must match, so extra text before or after the announcement yields nullopt, as
  // does having no line.
  static std::optional<std::uint16_t> announcedPort(ChildProcess& client) {
    const auto line = client.readLine();
    std::smatch match;
    if (!line || !std::regex_match(*line, match,
                                   std::regex(R"(quintara ready automation=127\.0\.0\.1:(\d+))"))) {
      return std::nullopt;
    }
    return static_cast<std::uint16_t>(std::stoi(match[1]));
  }

  std::filesystem::path dataDir_;
};

TEST_F(ClientExecutable, WithoutADisplayFallsBackToHeadlessAndSaysSoOnce) {
  // X11 and Wayland each name their display in a variable of their own, so both are given as
  // nullopt.
  ChildProcess client(QUINTARA_CLIENT,
                      {"--virtual-time", "--automation", "0", "--data-dir", dataDir_.string()},
                      {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  const auto port = announcedPort(client);
  ASSERT_TRUE(port) << client.errorOutput();
  RpcClient rpc(*port);
  // The automation port has to work without a display too: exactly one node called "main" must be
  // found.
  EXPECT_EQ(rpc.result("find", {{"name", "main"}}).size(), 1u);
  // Without this request wait() would have no reason to see the client exit.
  rpc.result("quit");
  EXPECT_EQ(client.wait(), 0);
  const auto lines = linesOf(client.errorOutput());
  ASSERT_EQ(lines.size(), 1u) << client.errorOutput();
  EXPECT_NE(lines[0].find("running headless"), std::string::npos) << lines[0];
  EXPECT_TRUE(std::filesystem::is_directory(dataDir_)) << "the data directory is made";
}

TEST_F(ClientExecutable, TerminationSignalEndsARealTimeRunCleanly) {
  ChildProcess client(QUINTARA_CLIENT,
                      {"--headless", "--automation", "0", "--data-dir", dataDir_.string()});
  // Waiting for the ready line matters: a SIGTERM that arrives before the client handles it would
  // kill the process by default, and the status would not be 0.
  ASSERT_TRUE(announcedPort(client));
  ::kill(client.pid(), SIGTERM);
  EXPECT_EQ(client.wait(), 0) << client.errorOutput();
}

TEST_F(ClientExecutable, HelpExitsZero) {
  ChildProcess client(QUINTARA_CLIENT, {"--help"});
  EXPECT_EQ(client.wait(), 0);
  // One flag's name stands for the whole text, so the help can be reworded freely.
  EXPECT_NE(client.remainingOutput().find("--virtual-time"), std::string::npos);
}

}  // namespace
}  // namespace quintara::testing
