// `quintara-server` processes on one database and one Redis: the players of an instance killed
// outright (SIGKILL, no sign-out) read as signed out within the presence time to live, and not
// before it while the instance lives.

#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "server/bus/RedisBus.h"
#include "tests/server/support/PrivateRedis.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TempDir.h"
#include "tests/server/support/TestClient.h"

namespace quintara::server {
namespace {

using testing::PrivateRedis;
using testing::ServerProcess;
using testing::TempDir;
using testing::TestClient;
using namespace std::chrono_literals;

TEST(KilledInstance, ItsPlayersReadAsSignedOutWithinThePresenceTimeToLive) {
  if (!PrivateRedis::address()) {
    GTEST_SKIP() << PrivateRedis::whyMissing();
  }
  constexpr auto kTtl = 1s;
  TempDir dir;
  std::ofstream(dir / "settings.json") << R"({"bus": {"presenceTtlSeconds": 1}})";
  ServerProcess server(
      QUINTARA_SERVER_EXE,
      {"--port", "0", "--http-port", "0", "--data-dir", (dir / "data").string(), "--config",
       (dir / "settings.json").string(), "--bus", PrivateRedis::url()});
  const auto ports = testing::readyPorts(server.firstLine());
  ASSERT_TRUE(ports.has_value());
  TestClient player(ports->game);
  const auto login = player.signInGuest("killed-instance");
  ASSERT_TRUE(login.result.success());
  const std::int64_t id = std::stoll(login.result.user().name());

  RedisBusOptions options;
  options.address = *PrivateRedis::address();
  options.instanceId = "watcher";
  RedisBus watcher(std::move(options));
  watcher.start([](BusMessage) {});
  // Refreshed while the instance lives, well past one time to live.
  std::this_thread::sleep_for(3 * kTtl);
  ASSERT_EQ(watcher.onlineElsewhere({id}), std::vector<bool>{true});

  EXPECT_EQ(server.finish(SIGKILL), -1);
  const auto killed = std::chrono::steady_clock::now();
  while (watcher.onlineElsewhere({id}).front() &&
         std::chrono::steady_clock::now() - killed < 5 * kTtl) {
    std::this_thread::sleep_for(20ms);
  }
  const auto gone = std::chrono::steady_clock::now() - killed;
  EXPECT_FALSE(watcher.onlineElsewhere({id}).front());
  // The bound, with room for a loaded machine's scheduling.
  EXPECT_LE(gone, kTtl + 500ms);
}

}  // namespace
}  // namespace quintara::server
