// The built `quintara` played through its port as an outside test would: headless, on virtual
// time, until `quit`.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "RpcClient.h"

namespace quintara::testing {
namespace {

// A port that was free a moment ago (the kernel hands out ephemeral ports in turn, so it is not
// handed out again at once).
std::uint16_t freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

std::optional<std::uint16_t> announcedPort(ChildProcess& client) {
  const auto line = client.readLine();
  std::smatch match;
  if (!line || !std::regex_match(*line, match,
                                 std::regex(R"(quintara ready automation=127\.0\.0\.1:(\d+))"))) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(std::stoi(match[1]));
}

class ClientProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = std::filesystem::temp_directory_path() /
               ("quintara-client-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
  }
  void TearDown() override { std::filesystem::remove_all(dataDir_); }
  std::filesystem::path dataDir_;
};

TEST_F(ClientProcess, PlaysTheGameThroughThePortAndQuitsWithZero) {
  std::ofstream(dataDir_ / "settingInfo.json") << R"({"isMusicOn": true})";
  const std::uint16_t port = freePort();
  ChildProcess client(QUINTARA_CLIENT,
                      {"--headless", "--virtual-time", "--automation", std::to_string(port),
                       "--data-dir", dataDir_.string(), "--seed", "1"});
  ASSERT_TRUE(client.started());
  ASSERT_EQ(announcedPort(client), port);
  RpcClient rpc(port);
  ASSERT_TRUE(rpc.connected());
  EXPECT_EQ(rpc.result("hello")["virtualTime"], true);

  RpcClient second(port);
  const auto refusal = second.readLine();
  ASSERT_TRUE(refusal);
  EXPECT_EQ(nlohmann::json::parse(*refusal)["error"]["code"], -32002);

  // The splash plays, then the sign-in buttons come.
  const auto button =
      rpc.result("waitFor", {{"name", "loginGuestButton"}, {"state", "visible"}, {"maxMs", 20000}});
  EXPECT_EQ(button["node"]["path"].get<std::string>().rfind("/main/loadingScreenLayer/", 0), 0u)
      << button;
  EXPECT_EQ(rpc.result("hub")["stageRatio"], 1.125);
  EXPECT_EQ(rpc.result("extensions", {{"social", "cancel"}})["social"], "cancel");
  EXPECT_EQ(rpc.call("extensions", {{"social", "maybe"}})["error"]["code"], -32602);
  const auto now = rpc.result("now")["now"].get<long long>();
  EXPECT_EQ(rpc.result("advance", {{"ms", 2500}})["now"], now + 2500);
  EXPECT_EQ(rpc.result("store", {{"name", "settingInfo"}}), (nlohmann::json{{"isMusicOn", true}}));
  const auto shot = dataDir_ / "shot.png";
  rpc.result("screenshot", {{"path", shot.string()}});
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);

  EXPECT_EQ(rpc.result("quit"), nlohmann::json::object());
  EXPECT_TRUE(rpc.peerClosed());
  EXPECT_EQ(client.wait(), 0) << client.errorOutput();
  EXPECT_EQ(client.errorOutput(), "");
}

TEST_F(ClientProcess, RealTimeAdvanceWaitsWhileTheLoopRuns) {
  ChildProcess client(QUINTARA_CLIENT,
                      {"--headless", "--automation", "0", "--data-dir", dataDir_.string()});
  const auto port = announcedPort(client);
  ASSERT_TRUE(port);
  RpcClient rpc(*port);
  EXPECT_EQ(rpc.result("hello")["virtualTime"], false);
  const auto before = rpc.result("now")["now"].get<long long>();
  const auto after = rpc.result("advance", {{"ms", 50}})["now"].get<long long>();
  EXPECT_GE(after - before, 50);
  const auto timeout =
      rpc.call("waitFor", {{"name", "nothing"}, {"state", "visible"}, {"maxMs", 30}});
  EXPECT_EQ(timeout["error"]["code"], -32001);
  const auto found = rpc.result("waitFor", {{"name", "main"}, {"state", "visible"}, {"maxMs", 30}});
  EXPECT_EQ(found["node"]["path"], "/main");
  rpc.result("quit");
  EXPECT_EQ(client.wait(), 0) << client.errorOutput();
}

}  // namespace
}  // namespace quintara::testing
