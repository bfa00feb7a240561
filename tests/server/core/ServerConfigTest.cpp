/*
 * Checks how a JSON settings file becomes a ServerConfig: the values it has before anything is
 * read, the keys that replace them, and the input that is refused. Tests that load text write it
 * to settings.json in a temporary directory, hand that path to ServerConfig::load, and compare the
 * resulting fields or the ConfigError. The directory matters because relative paths in the
 * settings are resolved against it.
 */
#include "server/core/ServerConfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/server/support/TempDir.h"

namespace quintara::server {
namespace {

// The stream is a temporary, so it is flushed and closed at the end of its statement, before the
// path is returned for loading. Opening truncates, so repeated calls on one directory each replace
// the previous text.
std::filesystem::path write(const testing::TempDir& dir, const std::string& text) {
  const auto file = dir / "settings.json";
  std::ofstream(file) << text;
  return file;
}

TEST(ServerConfig, DefaultsMatchTheCommandLineContract) {
  const ServerConfig config;
  EXPECT_EQ(config.host, "127.0.0.1");
  EXPECT_EQ(config.port, 8103);
  EXPECT_EQ(config.httpPort, 8080);
  EXPECT_EQ(config.startingChips, 100000);
  EXPECT_EQ(config.idleTimeout, std::chrono::seconds(120));
  EXPECT_EQ(config.zone, "QXZone");
  EXPECT_EQ(config.httpBase(), "http://127.0.0.1:8080");
  EXPECT_TRUE(config.busUrl.empty());
  EXPECT_EQ(config.presenceTtl, std::chrono::seconds(15));
}

TEST(ServerConfig, ReadsEveryKeyAndAnchorsRelativePaths) {
  testing::TempDir dir;
  const auto file = write(dir, R"({
    "host": "0.0.0.0", "port": 9000, "httpPort": 0, "dataDir": "data",
    "startingChips": 5000, "idleTimeoutSeconds": 30, "zone": "Z",
    "billing": {"publicKey": "ab"},
    "socialNetwork": {"accountsFile": "/etc/acc.json", "tokenServiceUrl": "http://t:1"},
    "pictureServers": ["http://a:1", "http://b:2"],
    "slot": {"jackpotSeed": 7},
    "bus": {"url": "redis://10.0.0.5:7000", "presenceTtlSeconds": 5}
  })");
  const ServerConfig config = ServerConfig::load(file);
  EXPECT_EQ(config.host, "0.0.0.0");
  EXPECT_EQ(config.port, 9000);
  EXPECT_EQ(config.httpPort, 0);
  // A relative dataDir lands beside the settings file, not in the process's working directory.
  EXPECT_EQ(config.dataDir, dir.path() / "data");
  EXPECT_EQ(config.startingChips, 5000);
  EXPECT_EQ(config.idleTimeout, std::chrono::seconds(30));
  EXPECT_EQ(config.zone, "Z");
  EXPECT_EQ(config.billingPublicKey, "ab");
  EXPECT_EQ(config.socialAccountsFile, "/etc/acc.json");
  EXPECT_EQ(config.tokenServiceUrl, "http://t:1");
  EXPECT_EQ(config.pictureServers, (std::vector<std::string>{"http://a:1", "http://b:2"}));
  // The slot section is read through the JSON kept in settings, not through a field of its own.
  EXPECT_EQ(config.settings["slot"]["jackpotSeed"], 7);
  EXPECT_EQ(config.busUrl, "redis://10.0.0.5:7000");
  EXPECT_EQ(config.presenceTtl, std::chrono::seconds(5));
}

TEST(ServerConfig, TheStorageIsTheDataDirectorysFileUnlessAFileOrAUrlIsSet) {
  testing::TempDir dir;
  struct Case {
    std::string json;
    std::string location;
  };
  // An empty storage object counts as unset, so the data directory decides. Both PostgreSQL
  // schemes pass through unchanged, while a bare game.db is anchored beside the settings file and
  // /var/game.db stays absolute.
  const std::vector<Case> cases = {
      {R"({"dataDir": "/srv/q"})", "/srv/q/quintara.db"},
      {R"({"dataDir": "/srv/q", "storage": {}})", "/srv/q/quintara.db"},
      {R"({"storage": {"url": "postgresql://qx@db:5432/game"}})", "postgresql://qx@db:5432/game"},
      {R"({"storage": {"url": "postgres://db/game"}})", "postgres://db/game"},
      {R"({"storage": {"url": "game.db"}})", (dir.path() / "game.db").string()},
      {R"({"storage": {"url": "/var/game.db"}})", "/var/game.db"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ServerConfig::load(write(dir, c.json)).databaseLocation(), c.location) << c.json;
  }
  EXPECT_THROW(ServerConfig::load(write(dir, R"({"storage": {"url": 5}})")), ConfigError);
  EXPECT_THROW(ServerConfig::load(write(dir, R"({"storage": "x"})")), ConfigError);
}

TEST(ServerConfig, BadFilesAreRefusedNamingTheProblem) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // Covers range (70000 exceeds the 16-bit maximum of 65535), wrong JSON types, empty or
  // incomplete values, a top level that is no object, and broken syntax.
  const Case cases[] = {
      {R"({"port": 70000})", "\"port\""},
      {R"({"port": "8103"})", "\"port\""},
      {R"({"startingChips": -1})", "\"startingChips\""},
      {R"({"billing": []})", "\"billing\""},
      {R"({"socialNetwork": {"accountsFile": 3}})", "\"accountsFile\""},
      {R"({"pictureServers": [1]})", "\"pictureServers\""},
      {R"({"host": ""})", "\"host\""},
      {R"({"bus": {"url": "redis://host"}})", "\"url\""},
      {R"({"bus": {"url": 6390}})", "\"url\""},
      {R"({"bus": {"presenceTtlSeconds": 0}})", "\"presenceTtlSeconds\""},
      {R"([1, 2])", "JSON object"},
      {R"({"port": )", "not valid JSON"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const auto file = write(dir, c.text);
    // EXPECT_THROW could not inspect the message, which has to name both the offending key and the
    // file.
    try {
      ServerConfig::load(file);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ServerConfig::load("/nonexistent/settings.json"), ConfigError);
}

}  // namespace
}  // namespace quintara::server
