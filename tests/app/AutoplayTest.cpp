// `quintara --headless --autoplay N` as a shell runs it: against the built reference server it
// signs in, plays the spins and prints their lines, the summary and the screenshot; without a
// server it exits 1 with one line.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace quintara::testing {
namespace {

// Gives each test a directory path of its own, from the process id and the test's name, so that
// parallel runs do not share data. SetUp clears what an earlier process with the same id may have
// left, but does not create the directory.
class Autoplay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quintara-autoplay-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

#ifdef QUINTARA_SERVER

TEST_F(Autoplay, PlaysTheSpinsAgainstTheServerPrintsEachAndSavesTheMachine) {
  constexpr long long kStartingChips = 123456;
  // Port 0 lets the system pick free ports, so the test cannot collide with a running server. The
  // one the game uses is read from the server's first line, after "game=".
  ChildProcess server(QUINTARA_SERVER,
                      {"--port", "0", "--http-port", "0", "--data-dir", (dir_ / "server").string(),
                       "--starting-chips", std::to_string(kStartingChips), "--seed", "11"});
  ASSERT_TRUE(server.started());
  const auto ready = server.readLine();
  std::smatch address;
  ASSERT_TRUE(ready && std::regex_search(*ready, address, std::regex(R"(game=(\S+))")))
      << (ready ? *ready : server.errorOutput());

  const std::filesystem::path data = dir_ / "client";
  // The address captured above is passed on as it was printed.
  ChildProcess client(QUINTARA_CLIENT, {"--headless", "--autoplay", "4", "--server", address[1],
                                        "--data-dir", data.string(), "--seed", "3"});
  ASSERT_EQ(client.wait(), 0) << client.errorOutput();
  EXPECT_EQ(client.errorOutput(), "");

  const std::vector<std::string> lines = linesOf(client.remainingOutput());
  // Four spin lines and the summary. This has to be an ASSERT, since the code below indexes the
  // lines.
  ASSERT_EQ(lines.size(), 5u) << client.remainingOutput();
  // The slots are five groups of three single digits with slashes between them, such as
  // 0,1,2/3,4,5/6,7,8/0,1,2/3,4,5.
  const std::regex spinLine(
      R"(spin (\d+)/4 slots=((?:\d,\d,\d/){4}\d,\d,\d) win=(\d+) balance=(\d+))");
  // No particular wins are expected; the test checks that the output agrees with itself. The
  // summary must show the sum of the four wins and the balance of the last spin line.
  long long won = 0;
  long long balance = 0;
  for (int k = 1; k <= 4; ++k) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[k - 1], m, spinLine)) << lines[k - 1];
    EXPECT_EQ(std::stoi(m[1]), k);
    won += std::stoll(m[3]);
    balance = std::stoll(m[4]);
  }
  EXPECT_EQ(lines[4], "autoplay: 4 spins, won " + std::to_string(won) + ", balance " +
                          std::to_string(kStartingChips) + " -> " + std::to_string(balance));

  std::ifstream png(data / "autoplay.png", std::ios::binary);
  ASSERT_TRUE(png) << "the screenshot is in the data directory";
  char magic[8] = {};
  png.read(magic, sizeof magic);
  // A PNG file starts with the byte 0x89 followed by these three letters, hence the offset of 1.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

#endif

// A loopback port that nobody listens on (bound, then closed).
std::uint16_t closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zero-initialised, so sin_port is 0 and bind() picks a free port; getsockname() then writes the
  // chosen one back into the same struct.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  // The port is stored in network byte order.
  return ntohs(address.sin_port);
}

TEST_F(Autoplay, WithoutAServerExitsOneWithOneLineAndNoSpinLines) {
  ChildProcess client(QUINTARA_CLIENT,
                      {"--headless", "--autoplay", "3", "--server",
                       "127.0.0.1:" + std::to_string(closedPort()), "--data-dir", dir_.string()});
  EXPECT_EQ(client.wait(), 1);
  const auto lines = linesOf(client.errorOutput());
  ASSERT_EQ(lines.size(), 1u) << client.errorOutput();
  EXPECT_EQ(lines[0], "quintara: autoplay: Fail connection!");
  // Nothing on standard output means neither spin lines nor a summary were printed.
  EXPECT_EQ(client.remainingOutput(), "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "autoplay.png"));
}

}  // namespace
}  // namespace quintara::testing
