/*
 * Builds the server's configuration from flags laid over an optional settings file. parse() first
 * collects every flag as plain text, then checks the values, then loads the file, and last writes
 * the given flags over what was loaded. It prints nothing itself: a result without a config
 * carries the exit code and the message for main() to show.
 */
#include "app/ServerCommandLine.h"

#include <charconv>
#include <cstdint>

#include <CLI/CLI.hpp>

#include "app/ServerAddress.h"
#include "server/bus/RedisConnection.h"

namespace quintara::app {

namespace {

// long long to match parseWholeNumber, which takes its limits in that type.
constexpr long long kMaxPort = 65535;
// Chips are held in doubles by the client: beyond 2^53 they would no longer count exactly.
constexpr long long kMaxStartingChips = 1LL << 53;

// Keeps a message to a single line of output: line breaks become spaces and trailing spaces go, so
// "a\nb\n" becomes "a b".
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  while (!text.empty() && text.back() == ' ') {
    text.pop_back();
  }
  return text;
}

// Gives, for example: --port: bad value "70000" (expected a port from 0 to 65535).
std::string badValue(const std::string& flag, const std::string& value,
                     const std::string& expected) {
  return oneLine(flag + ": bad value \"" + value + "\" (expected " + expected + ")");
}

// Decimal digits only: a sign or a base prefix would otherwise wrap or change the number.
std::optional<std::uint64_t> parseSeed(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // One above the largest 64-bit value, 18446744073709551616, sets ec and is refused rather than
  // wrapped.
  if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

ServerCommandLine ServerCommandLine::parse(int argc, const char* const* argv) {
  CLI::App cli("The reference game server of Quintara", "quintara-server");
  // Optional strings tell a flag that was not given from one given an empty value, and leave the
  // number checks to the code below, so that bad values are all worded the same way.
  std::optional<std::string> host, port, httpPort, dataDir, configFile, startingChips, seed,
      storageUrl, bus;
  cli.add_option("--host", host, "address to listen on (game and HTTP)")->type_name("HOST");
  cli.add_option("--port", port, "game port; 0 picks a free port")->type_name("N");
  cli.add_option("--http-port", httpPort, "HTTP services' port; 0 picks a free port")
      ->type_name("N");
  cli.add_option("--data-dir", dataDir, "where the database and the drawn pictures live")
      ->type_name("DIR");
  cli.add_option("--config", configFile, "settings file")->type_name("FILE");
  cli.add_option("--storage-url", storageUrl,
                 "the database: a SQLite file, or postgresql://... shared by several servers")
      ->type_name("URL");
  cli.add_option("--starting-chips", startingChips, "chips of a new account")->type_name("N");
  cli.add_option("--seed", seed, "seed of the server's random draws")->type_name("N");
  cli.add_option("--bus", bus, "redis://host:port of the bus shared with other instances")
      ->type_name("URL");

  ServerCommandLine result;
  // Leaves `config` empty, which is what tells main() to exit instead of running.
  const auto refuse = [&result](std::string message) {
    result.exitCode = 2;
    result.message = std::move(message);
    return result;
  };
  try {
    // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help would
    // end as a bad command line with code 2. Its exit code stays at the initial 0.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    result.message = cli.help();
    return result;
  } catch (const CLI::ParseError& e) {
    return refuse(oneLine(e.what()));
  }

  // Every value is checked before the settings file is read, so a bad flag is named as such.
  std::optional<long long> portNumber;
  std::optional<long long> httpPortNumber;
  std::optional<long long> chips;
  std::optional<std::uint64_t> seedNumber;
  if (host && host->empty()) {
    return refuse(badValue("--host", *host, "an address"));
  }
  // The assignment inside the condition stores the parsed number, and the branch is taken only if
  // the flag was given and did not parse. The test is whether the optional holds a value, so port
  // 0 passes.
  if (port && !(portNumber = parseWholeNumber(*port, 0, kMaxPort))) {
    return refuse(badValue("--port", *port, "a port from 0 to 65535"));
  }
  if (httpPort && !(httpPortNumber = parseWholeNumber(*httpPort, 0, kMaxPort))) {
    return refuse(badValue("--http-port", *httpPort, "a port from 0 to 65535"));
  }
  // Only empty text is refused here; whether the directory can be made and written to is found out
  // when the server starts.
  if (dataDir && dataDir->empty()) {
    return refuse(badValue("--data-dir", *dataDir, "a directory"));
  }
  if (storageUrl && storageUrl->empty()) {
    return refuse(badValue("--storage-url", *storageUrl, "a file or a postgresql:// URL"));
  }
  if (configFile && configFile->empty()) {
    return refuse(badValue("--config", *configFile, "a settings file"));
  }
  // The limit is 9007199254740992, so 9007199254740993 is refused.
  if (startingChips && !(chips = parseWholeNumber(*startingChips, 0, kMaxStartingChips))) {
    return refuse(badValue("--starting-chips", *startingChips,
                           "a whole number from 0 to " + std::to_string(kMaxStartingChips)));
  }
  if (seed && !(seedNumber = parseSeed(*seed))) {
    return refuse(badValue("--seed", *seed, "a whole number from 0 to 18446744073709551615"));
  }

  // The parsed address is only a check and is dropped; the configuration keeps the text, which is
  // parsed again when the bus is set up.
  if (bus && !server::RedisAddress::parse(*bus)) {
    return refuse(badValue("--bus", *bus, "redis://host:port"));
  }

  server::ServerConfig config;
  if (configFile) {
    try {
      config = server::ServerConfig::load(*configFile);
    } catch (const server::ConfigError& e) {
      // Code 1 sets an unusable settings file apart from a bad flag, so refuse() is not used here.
      result.exitCode = 1;
      result.message = oneLine(e.what());
      return result;
    }
  }
  // From here on, only flags that were given replace a value, so a flag wins over the file and the
  // file over the defaults.
  if (host) {
    config.host = *host;
  }
  if (portNumber) {
    // The range check above keeps the number within 0 to 65535, so the cast loses nothing.
    config.port = static_cast<std::uint16_t>(*portNumber);
  }
  if (httpPortNumber) {
    config.httpPort = static_cast<std::uint16_t>(*httpPortNumber);
  }
  if (dataDir) {
    config.dataDir = *dataDir;
  }
  if (storageUrl) {
    config.storageUrl = *storageUrl;
  }
  if (chips) {
    config.startingChips = *chips;
  }
  if (seedNumber) {
    config.seed = *seedNumber;
  }
  if (bus) {
    config.busUrl = *bus;
  }
  result.config = std::move(config);
  return result;
}

}  // namespace quintara::app
