#pragma once
// The game server in-process on a free loopback port, with a manual clock, a fake token service
// and a log kept in memory, its game thread running until the object ends. Register test
// handlers (or the real modules) through the `setup` callback before it starts.
//
//   TestServer server([](CommandRegistry& r) { r.add("echo", ...); });
//   TestClient client(server.port());

#include <asio.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/bus/MessageBus.h"
#include "server/core/CommandContext.h"
#include "server/core/GameServer.h"
#include "server/core/Logger.h"
#include "server/core/ServerConfig.h"
#include "server/storage/Database.h"
#include "tests/server/support/FakeTokenVerifier.h"
#include "tests/server/support/ManualClock.h"
#include "tests/server/support/ScratchDatabase.h"
#include "tests/server/support/TempDir.h"

namespace quintara::server::testing {

struct TestServerOptions {
  // Runs before the server starts, on the test thread.
  std::function<void(CommandRegistry&, Database&)> setup{};
  // The database's folder; a fresh temporary one when empty. Reuse one to restart a server.
  std::filesystem::path dataDir{};
  std::int64_t startingChips = 100000;
  std::uint64_t seed = 1;
  // Shared with other servers of the test (instances behind one address); none: alone.
  std::shared_ptr<MessageBus> bus{};
};

class TestServer {
 public:
  explicit TestServer(TestServerOptions options = {});
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  std::uint16_t port() const { return port_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  ManualClock& clock() { return clock_; }
  FakeTokenVerifier& tokens() { return tokens_; }
  const ServerConfig& config() const { return config_; }

  // Runs `work(server, database)` on the game thread and returns its result; throws when the
  // game thread does not get to it within 10 s.
  template <class F>
  auto onGameThread(F work) {
    auto future = server_->call(
        [this, work = std::move(work)]() mutable { return work(*server_, *database_); });
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      throw std::runtime_error("the game thread did not answer");
    }
    return future.get();
  }

  // Every log line so far.
  std::vector<std::string> logLines() const;

 private:
  std::optional<TempDir> ownDir_;
  std::filesystem::path dataDir_;
  ServerConfig config_;
  ManualClock clock_;
  mutable std::mutex logMutex_;
  std::vector<std::string> log_;
  Logger logger_;
  std::optional<ScratchDatabase> scratch_;
  std::unique_ptr<Database> database_;
  CommandRegistry registry_;
  asio::io_context io_;
  // After io_: its threads may still post into io_ while it ends.
  FakeTokenVerifier tokens_;
  std::shared_ptr<MessageBus> bus_;
  std::unique_ptr<GameServer> server_;
  std::uint16_t port_ = 0;
  std::thread gameThread_;
};

}  // namespace quintara::server::testing
