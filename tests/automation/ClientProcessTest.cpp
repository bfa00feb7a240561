// The built `quintara` played through its port as an outside test would: headless, on virtual
// time, until `quit`; and signed in against the built reference server.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "RpcClient.h"

namespace quintara::testing {
namespace {

// Takes the port from the client's first line. regex_match must cover the whole line, so text
// before or after the announcement gives none, as does a client that ends or stays silent for
// readLine's default limit. A line ending in :40123 gives 40123.
std::optional<std::uint16_t> announcedPort(ChildProcess& client) {
  const auto line = client.readLine();
  std::smatch match;
  if (!line || !std::regex_match(*line, match,
                                 std::regex(R"(quintara ready automation=127\.0\.0\.1:(\d+))"))) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(std::stoi(match[1]));
}

// Gives each test an empty data directory of its own. The process id and the test name in the path
// keep test programs that run side by side apart.
class ClientProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = std::filesystem::temp_directory_path() /
               ("quintara-client-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left a directory of this name, and its stores would change
    // how the client starts.
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
  }
  void TearDown() override { std::filesystem::remove_all(dataDir_); }
  std::filesystem::path dataDir_;
};

TEST_F(ClientProcess, PlaysTheGameThroughThePortAndQuitsWithZero) {
  // Written before the client starts, so that the store request further down can show it was
  // loaded.
  std::ofstream(dataDir_ / "settingInfo.json") << R"({"isMusicOn": true})";
  // The port is chosen here rather than by the client, so the announced one can be compared with
  // it.
  const std::uint16_t port = freeLoopbackPort();
  ChildProcess client(QUINTARA_CLIENT,
                      {"--headless", "--virtual-time", "--automation", std::to_string(port),
                       "--data-dir", dataDir_.string(), "--seed", "1"});
  ASSERT_TRUE(client.started());
  ASSERT_EQ(announcedPort(client), port);
  RpcClient rpc(port);
  ASSERT_TRUE(rpc.connected());
  EXPECT_EQ(rpc.result("hello")["virtualTime"], true);

  // The first connection is still open, so the second is refused: the error line arrives without a
  // request having been sent.
  RpcClient second(port);
  const auto refusal = second.readLine();
  ASSERT_TRUE(refusal);
  EXPECT_EQ(nlohmann::json::parse(*refusal)["error"]["code"], -32002);

  // The splash plays, then the sign-in buttons come.
  const auto button =
      rpc.result("waitFor", {{"name", "loginGuestButton"}, {"state", "visible"}, {"maxMs", 20000}});
  // rfind with position 0 can match at the start alone, which makes this a prefix test; the rest
  // of the path is left open.
  EXPECT_EQ(button["node"]["path"].get<std::string>().rfind("/main/loadingScreenLayer/", 0), 0u)
      << button;
  EXPECT_EQ(rpc.result("hub")["stageRatio"], 1.125);
  EXPECT_EQ(rpc.result("extensions", {{"social", "cancel"}})["social"], "cancel");
  // call hands back the whole answer, which is needed to look at the error; -32602 is the JSON-RPC
  // code for invalid parameters.
  EXPECT_EQ(rpc.call("extensions", {{"social", "maybe"}})["error"]["code"], -32602);
  const auto now = rpc.result("now")["now"].get<long long>();
  // The virtual clock must move by exactly the amount asked for and not between the two requests:
  // from 1000 it has to stand at 3500.
  EXPECT_EQ(rpc.result("advance", {{"ms", 2500}})["now"], now + 2500);
  EXPECT_EQ(rpc.result("store", {{"name", "settingInfo"}}), (nlohmann::json{{"isMusicOn", true}}));
  const auto shot = dataDir_ / "shot.png";
  rpc.result("screenshot", {{"path", shot.string()}});
  // The size shows that an image was written, not what is on it.
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);

  // The order matters: quit is answered first, then the connection closes, then the process ends.
  // Standard error is compared last because it is complete only after wait().
  EXPECT_EQ(rpc.result("quit"), nlohmann::json::object());
  EXPECT_TRUE(rpc.peerClosed());
  EXPECT_EQ(client.wait(), 0) << client.errorOutput();
  EXPECT_EQ(client.errorOutput(), "");
}

// Copying or printing a value that deep would recurse past the stack; the store is refused at
// load like any unreadable one.
TEST_F(ClientProcess, StartsOnAStoreNestedTooDeepWithTheStoreSetAside) {
  // The brackets are balanced around a plain true, so the text is well-formed JSON and its depth
  // is what gets it refused.
  const std::string nested = std::string(70000, '[') + "true" + std::string(70000, ']');
  std::ofstream(dataDir_ / "settingInfo.json") << R"({"isSoundOn": )" << nested << "}";
  const std::uint16_t port = freeLoopbackPort();
  ChildProcess client(QUINTARA_CLIENT, {"--headless", "--virtual-time", "--automation",
                                        std::to_string(port), "--data-dir", dataDir_.string()});
  ASSERT_TRUE(client.started());
  ASSERT_EQ(announcedPort(client), port) << client.errorOutput();
  RpcClient rpc(port);
  ASSERT_TRUE(rpc.connected());
  // The client starts with an empty store, and the refused file is kept under another name instead
  // of being lost.
  EXPECT_EQ(rpc.result("store", {{"name", "settingInfo"}}), nlohmann::json::object());
  EXPECT_TRUE(std::filesystem::exists(dataDir_ / "settingInfo.json.corrupt"));
  EXPECT_EQ(rpc.result("quit"), nlohmann::json::object());
  EXPECT_EQ(client.wait(), 0) << client.errorOutput();
}

#ifdef QUINTARA_SERVER

// Virtual time runs frames back to back, far faster than real time; the server's answers must
// still come at the frames after their requests, or a 30 s wait passes before they arrive.
TEST_F(ClientProcess, AGuestReachesTheLobbyAtTheSameVirtualTimeEveryRun) {
  // With port 0 the server picks its own ports, so the game address is read from its ready line.
  // The match results point into that line, which is why ready is kept in a variable for as long
  // as address is used.
  ChildProcess server(QUINTARA_SERVER, {"--port", "0", "--http-port", "0", "--data-dir",
                                        (dataDir_ / "server").string(), "--seed", "1"});
  ASSERT_TRUE(server.started());
  const auto ready = server.readLine();
  std::smatch address;
  ASSERT_TRUE(ready && std::regex_search(*ready, address, std::regex(R"(game=(\S+))")))
      << (ready ? *ready : server.errorOutput());

  // The first run sets the span that the later ones are compared with; its own comparison holds
  // trivially.
  std::optional<long long> firstSpan;
  for (int run = 1; run <= 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // A new guest each run: its own installation, so its own device id.
    const auto data = dataDir_ / ("client-" + std::to_string(run));
    std::filesystem::create_directories(data);
    // The seed changes with the run as well, so the span may depend neither on the guest nor on
    // the seed.
    ChildProcess client(QUINTARA_CLIENT,
                        {"--headless", "--virtual-time", "--automation", "0", "--server",
                         address[1], "--data-dir", data.string(), "--seed", std::to_string(run)});
    const auto port = announcedPort(client);
    ASSERT_TRUE(port) << client.errorOutput();
    RpcClient rpc(*port);
    const auto guest = rpc.result(
        "waitFor", {{"name", "loginGuestButton"}, {"state", "visible"}, {"maxMs", 20000}});
    ASSERT_TRUE(guest.contains("node")) << guest;
    // Measured from just before the tap, so the time the button took to appear does not count. A
    // tap at 5000 with the lobby visible at 6200 gives a span of 1200.
    const auto tappedAt = rpc.result("now")["now"].get<long long>();
    rpc.result("tap", {{"path", guest["node"]["path"]}});
    // call keeps an error answer, so a lobby that never shows is reported together with what the
    // server wrote to standard error.
    const auto lobby =
        rpc.call("waitFor", {{"name", "zLobbyScreen"}, {"state", "visible"}, {"maxMs", 30000}});
    ASSERT_TRUE(lobby.contains("result")) << lobby << server.errorOutput();
    const long long span = lobby["result"]["now"].get<long long>() - tappedAt;
    if (!firstSpan) {
      firstSpan = span;
    }
    EXPECT_EQ(span, *firstSpan) << "the answers came at other frames than in the first run";
    rpc.result("quit");
    EXPECT_EQ(client.wait(), 0) << client.errorOutput();
  }
}

#endif

// Width and height from a PNG's header.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type at 4 bytes each,
  // so the width is at offset 16 and the height at 20. The zeros make a missing file read as 0 x
  // 0.
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  // PNG numbers are big-endian: the bytes 0, 0, 3, 32 give 3 * 256 + 32 = 800. Widening before the
  // shift keeps a high top byte out of the sign bit of an int.
  const auto word = [&](int at) {
    return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 |
           std::uint32_t{header[at + 2]} << 8 | std::uint32_t{header[at + 3]};
  };
  return {word(16), word(20)};
}

// A phone held upright reports 480 x 800; the game is played across its longer side.
TEST_F(ClientProcess, AnUprightScreenIsDrawnAndShotLandscape) {
  ChildProcess client(QUINTARA_CLIENT,
                      {"--headless", "--virtual-time", "--automation", "0", "--screen", "480x800",
                       "--data-dir", dataDir_.string(), "--seed", "1"});
  const auto port = announcedPort(client);
  ASSERT_TRUE(port) << client.errorOutput();
  RpcClient rpc(*port);
  EXPECT_EQ(rpc.result("hub")["realStageWidth"], 800);
  rpc.result("waitFor", {{"name", "loginGuestButton"}, {"state", "visible"}, {"maxMs", 20000}});
  for (const char* name : {"loginGuestButton", "loginFacebookButton", "followUsBar"}) {
    const auto found = rpc.result("find", {{"name", name}, {"visibleOnly", true}});
    // Exactly one visible node may carry the name, or found[0] could be measuring the wrong one.
    ASSERT_EQ(found.size(), 1u) << name;
    EXPECT_GE(found[0]["x"].get<double>(), 0) << name;
    // The extra half unit leaves room for fractional positions and sizes at the right and bottom
    // edges.
    EXPECT_LE(found[0]["x"].get<double>() + found[0]["width"].get<double>(), 800.5) << name;
    EXPECT_LE(found[0]["y"].get<double>() + found[0]["height"].get<double>(), 480.5) << name;
  }
  const auto shot = dataDir_ / "upright.png";
  rpc.result("screenshot", {{"path", shot.string()}});
  // The 480x800 given on the command line must come out with its sides swapped in the image too.
  EXPECT_EQ(pngSize(shot), (std::pair<std::uint32_t, std::uint32_t>{800, 480}));
  rpc.result("quit");
  EXPECT_EQ(client.wait(), 0) << client.errorOutput();
}

// Runs without --virtual-time, so the clock goes on by itself and advance has to wait. The elapsed
// time has a lower bound only, as a real wait may take longer than asked.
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
  // No node has this name, so the wait must run out and answer with an error. The same 30 ms are
  // enough for main below, which is already visible.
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
