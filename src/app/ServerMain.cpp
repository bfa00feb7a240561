// main() of `quintara-server`: the game port and the HTTP services in one process, one game
// thread (this one) running the io_context, until SIGINT or SIGTERM.

#include <unistd.h>

#include <asio.hpp>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "app/ServerCommandLine.h"
#include "server/bonus/BonusCommands.h"
#include "server/bus/RedisBus.h"
#include "server/core/Clock.h"
#include "server/core/GameServer.h"
#include "server/core/HttpTokenVerifier.h"
#include "server/core/Logger.h"
#include "server/http/HttpServices.h"
#include "server/http/SeedTokenVerifier.h"
#include "server/http/SocialAccounts.h"
#include "server/slot/SlotCommands.h"
#include "server/social/SocialCommands.h"
#include "server/social/StoreCatalogue.h"
#include "server/storage/Database.h"
#include "server/storage/Migrations.h"
#include "server/storage/SqliteEngine.h"
#include "server/storage/Transaction.h"
#include "server/storage/WalCheckpointer.h"

namespace {

using namespace quintara;

// The log of the database starts over at about 32 MiB (1 KiB pages): under a steady load of
// spins that is one pause of a few milliseconds every few seconds.
constexpr int kLogRestartFrames = 32768;

int fail(const std::string& line) {
  std::cerr << "quintara-server: " << line << std::endl;
  return 1;
}

std::string address(const std::string& host, std::uint16_t port) {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// The data directory exists (made if missing) and takes files.
std::optional<std::string> unusableDataDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    return "data directory " + dir.string() +
           " cannot be made: " + (ec ? ec.message() : "not a directory");
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    return "data directory " + dir.string() + " is not writable";
  }
  return std::nullopt;
}

int run(server::ServerConfig config) {
  const std::filesystem::path dataDir = config.resolvedDataDir();
  if (const auto problem = unusableDataDir(dataDir)) {
    return fail(*problem);
  }
  config.dataDir = dataDir;

  server::Logger logger(std::cerr);
  const server::SystemClock clock;
  std::unique_ptr<server::Database> database;
  int migrations = 0;
  std::unique_ptr<server::WalCheckpointer> checkpointer;
  const std::string location = config.databaseLocation();
  try {
    database = std::make_unique<server::Database>(location);
    migrations = server::migrate(*database);
    // PostgreSQL keeps its own log; a SQLite file's is copied by a thread of its own.
    if (server::SqliteEngine* sqlite = database->sqlite()) {
      checkpointer = std::make_unique<server::WalCheckpointer>(
          sqlite->file(), std::chrono::milliseconds(500), kLogRestartFrames,
          [&logger](const std::string& error) { logger.line(error); });
      sqlite->onLogGrowth([&checkpointer](int frames) {
        if (frames > 4 * kLogRestartFrames && checkpointer) {
          checkpointer->hurry();
        }
      });
    }
  } catch (const std::exception& e) {
    if (config.storageUrl.empty()) {
      return fail("data directory " + dataDir.string() + " unusable: " + e.what());
    }
    return fail("database unusable: " + std::string(e.what()));
  }

  auto accounts = std::make_shared<server::SocialAccounts>();
  if (!config.socialAccountsFile.empty()) {
    try {
      accounts = std::make_shared<server::SocialAccounts>(
          server::SocialAccounts::load(config.socialAccountsFile));
    } catch (const std::exception& e) {
      return fail(e.what());
    }
  }
  // Tokens are checked against this process's own stand-in directly, unless a separate token
  // service is configured: asking ourselves over HTTP would only add a round trip.
  std::unique_ptr<server::TokenVerifier> verifier;
  if (config.tokenServiceUrl.empty()) {
    verifier = std::make_unique<server::SeedTokenVerifier>(accounts);
  } else {
    verifier = std::make_unique<server::HttpTokenVerifier>(config.tokenServiceUrl, logger);
  }

  // Alone unless a bus is configured; a bus that cannot be reached yet is retried in the
  // background, the instance answering as if alone meanwhile.
  std::unique_ptr<server::MessageBus> bus;
  if (!config.busUrl.empty()) {
    server::RedisBusOptions options;
    options.address = *server::RedisAddress::parse(config.busUrl);
    options.presenceTtl = config.presenceTtl;
    options.warn = [&logger](const std::string& line) { logger.line(line); };
    bus = std::make_unique<server::RedisBus>(std::move(options));
  }

  asio::io_context io;
  server::CommandRegistry registry;
  server::GameServer game(io, config, *database, registry, *verifier, logger, clock, bus.get());
  try {
    game.listen();
  } catch (const std::system_error& e) {
    return fail("game port " + address(config.host, config.port) + ": " + e.what());
  }

  std::unique_ptr<server::HttpServices> http;
  try {
    http = std::make_unique<server::HttpServices>(
        server::HttpServicesSetup{.host = config.host,
                                  .port = config.httpPort,
                                  .dataDir = dataDir,
                                  .accounts = accounts,
                                  .billingPublicKey = config.billingPublicKey,
                                  .runOnGame = server::HttpServices::through(game),
                                  .limits = {}},
        logger);
    server::registerSlotCommands(registry);
    server::registerBonusCommands(registry, server::BonusSettings::fromConfig(config));
    server::registerSocialCommands(registry,
                                   server::SocialSettings::fromConfig(config, http->port()));
    // The packages on sale are a setting; without one the schema's stay.
    if (const auto catalogue = server::StoreCatalogue::fromSettings(config.settings)) {
      // Servers starting together on one database may race here: the loser writes again.
      server::Transaction::run(*database,
                               [&] { server::StoreCatalogue(*database).replace(*catalogue); });
    }
  } catch (const std::exception& e) {
    return fail(e.what());
  }

  if (migrations > 0) {
    logger.line("database " + database->location() + " brought to schema version " +
                std::to_string(server::latestSchemaVersion()));
  }

  // A signal stops the HTTP services first, from a thread of their own, so that requests still
  // waiting on the game thread finish; then the game thread stops.
  std::thread stopper;
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const asio::error_code& ec, int) {
    if (ec) {
      return;
    }
    stopper = std::thread([&] {
      http.reset();
      game.post([&] {
        game.stop();
        io.stop();
      });
    });
  });

  std::cout << "quintara-server ready game=" << address(config.host, game.port())
            << " http=" << address(config.host, http->port()) << std::endl;
  io.run();
  if (stopper.joinable()) {
    stopper.join();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto commandLine = app::ServerCommandLine::parse(argc, argv);
  if (!commandLine.config) {
    if (commandLine.exitCode == 0) {
      std::cout << commandLine.message;
    } else {
      std::cerr << "quintara-server: " << commandLine.message << std::endl;
    }
    return commandLine.exitCode;
  }
  try {
    return run(std::move(*commandLine.config));
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
