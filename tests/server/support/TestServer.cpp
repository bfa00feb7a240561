/*
 * Runs a GameServer on its own thread and shuts it down in the destructor. The constructor picks
 * the data folder and database, migrates it, runs the setup callback and only then listens and
 * starts the thread, so setup needs no locking against the game thread.
 */
#include "tests/server/support/TestServer.h"

#include "server/storage/Migrations.h"

namespace quintara::server::testing {

TestServer::TestServer(TestServerOptions options)
    : logger_([this](std::string_view line) {
        std::lock_guard lock(logMutex_);
        log_.emplace_back(line);
      }) {
  if (options.dataDir.empty()) {
    ownDir_.emplace();
    dataDir_ = ownDir_->path();
  } else {
    dataDir_ = options.dataDir;
  }
  config_.host = "127.0.0.1";
  config_.port = 0;
  config_.httpPort = 0;
  config_.dataDir = dataDir_;
  config_.startingChips = options.startingChips;
  config_.seed = options.seed;

  // A server restarted on the same data directory finds its database there; a fresh one runs
  // on the engine the environment asks for.
  if (options.dataDir.empty() && ScratchDatabase::fromEnvironment() == TestBackend::Postgres) {
    scratch_.emplace(TestBackend::Postgres);
    database_ = std::make_unique<Database>(scratch_->location());
  } else {
    database_ = std::make_unique<Database>((dataDir_ / "quintara.db").string());
  }
  migrate(*database_);
  if (options.setup) {
    options.setup(registry_, *database_);
  }
  bus_ = std::move(options.bus);
  server_ = std::make_unique<GameServer>(io_, config_, *database_, registry_, tokens_, logger_,
                                         clock_, bus_.get());
  // With port 0 the system picks a free port, which is known only after listen.
  server_->listen();
  port_ = server_->port();
  gameThread_ = std::thread([this] { io_.run(); });
}

TestServer::~TestServer() {
  auto stopped = server_->call([this] {
    server_->stop();
    io_.stop();
  });
  stopped.wait_for(std::chrono::seconds(10));
  // Stops the loop even if the posted work did not run within 10 s, so that run() can return and
  // join can finish.
  io_.stop();
  gameThread_.join();
  // The server was built on *database_, so it goes first.
  server_.reset();
  database_.reset();
}

std::vector<std::string> TestServer::logLines() const {
  std::lock_guard lock(logMutex_);
  return log_;
}

}  // namespace quintara::server::testing
