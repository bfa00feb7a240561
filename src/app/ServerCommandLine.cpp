#include "app/ServerCommandLine.h"

#include <CLI/CLI.hpp>

namespace quintara::app {

ServerCommandLine ServerCommandLine::parse(int argc, const char* const* argv) {
  CLI::App cli("The reference game server of Quintara", "quintara-server");
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;
  std::optional<std::uint16_t> httpPort;
  std::optional<std::string> dataDir;
  std::optional<std::string> configFile;
  std::optional<std::int64_t> startingChips;
  std::optional<std::uint64_t> seed;
  cli.add_option("--host", host, "address to listen on (game and HTTP)");
  cli.add_option("--port", port, "game port; 0 picks a free port");
  cli.add_option("--http-port", httpPort, "HTTP services' port; 0 picks a free port");
  cli.add_option("--data-dir", dataDir, "where the database and the drawn pictures live");
  cli.add_option("--config", configFile, "settings file");
  cli.add_option("--starting-chips", startingChips, "chips of a new account")
      ->check(CLI::Range(std::int64_t{0}, std::int64_t{1} << 53));
  cli.add_option("--seed", seed, "seed of the server's random draws");

  ServerCommandLine result;
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    result.message = cli.help();
    return result;
  } catch (const CLI::ParseError& e) {
    result.exitCode = 2;
    result.message = e.what();
    return result;
  }

  server::ServerConfig config;
  if (configFile) {
    try {
      config = server::ServerConfig::load(*configFile);
    } catch (const server::ConfigError& e) {
      result.exitCode = 1;
      result.message = e.what();
      return result;
    }
  }
  if (host) {
    if (host->empty()) {
      result.exitCode = 2;
      result.message = "--host: empty address";
      return result;
    }
    config.host = *host;
  }
  if (port) {
    config.port = *port;
  }
  if (httpPort) {
    config.httpPort = *httpPort;
  }
  if (dataDir) {
    config.dataDir = *dataDir;
  }
  if (startingChips) {
    config.startingChips = *startingChips;
  }
  if (seed) {
    config.seed = *seed;
  }
  result.config = std::move(config);
  return result;
}

}  // namespace quintara::app
