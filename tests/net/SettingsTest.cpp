/*
 * Checks how JSON text becomes client settings, first by parsing strings directly and then by
 * loading files through a client. Outcomes of a load are queued, so listeners see them only once
 * the client is polled. The connecting test runs a scripted peer in the same thread, and both
 * sides have to be polled for the handshake to finish.
 */
#include "net/Settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "net/GameClient.h"
#include "support/ScriptedPeer.h"

namespace quintara::net {
namespace {

struct ParseCase {
  const char* name;
  const char* json;
  // Empty when the text must be refused; the error string must then be non-empty, and it must stay
  // empty on success.
  std::optional<ClientSettings> expected;
};

TEST(SettingsTest, ParseTable) {
  // The accepted ports run from 1 to 65535, so 0 and 65536 sit just outside. One bad value refuses
  // the whole text, while missing keys take their defaults.
  const std::vector<ParseCase> cases = {
      {"all keys", R"({"host": "10.0.0.2", "port": 9000, "zone": "Z"})",
       ClientSettings{"10.0.0.2", 9000, "Z"}},
      {"defaults for missing keys", "{}", ClientSettings{}},
      {"unknown keys ignored", R"({"port": 1, "debug": true})",
       ClientSettings{"127.0.0.1", 1, "QXZone"}},
      {"highest port", R"({"port": 65535})", ClientSettings{"127.0.0.1", 65535, "QXZone"}},
      {"port zero", R"({"port": 0})", std::nullopt},
      {"port too large", R"({"port": 65536})", std::nullopt},
      {"port as text", R"({"port": "8103"})", std::nullopt},
      {"port fractional", R"({"port": 8103.5})", std::nullopt},
      {"empty host", R"({"host": ""})", std::nullopt},
      {"host not a string", R"({"host": 1})", std::nullopt},
      {"zone not a string", R"({"zone": null})", std::nullopt},
      {"not an object", "[1, 2]", std::nullopt},
      {"not JSON", "host=1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto parsed = parseSettings(c.json, &error);
    EXPECT_EQ(parsed, c.expected);
    EXPECT_EQ(error.empty(), c.expected.has_value()) << error;
  }
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name keeps the fixture's tests from sharing a file.
    path =
        std::filesystem::temp_directory_path() /
        ("quintara-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
  }
  void TearDown() override { std::filesystem::remove(path); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a load
  // reads it.
  void write(const std::string& text) { std::ofstream(path) << text; }
  std::filesystem::path path;
};

TEST_F(SettingsFileTest, LoadedSettingsArriveFromPollAndCanConnect) {
  test::ScriptedPeer peer;
  peer.answerHandshake(true);
  // The port is known only once the peer exists, so the JSON is joined around it.
  write(R"({"host": "127.0.0.1", "port": )" + std::to_string(peer.port()) +
        R"(, "zone": "QXZone"})");

  GameClient client;
  std::vector<std::string> seen;
  client.on<SettingsLoaded>(
      [&](const SettingsLoaded& s) { seen.push_back("loaded " + s.settings.zone); });
  client.on<ConnectionResult>(
      [&](const ConnectionResult& r) { seen.push_back(r.success ? "connected" : "failed"); });
  client.loadSettings(path.string(), /*connectWhenLoaded=*/true);
  EXPECT_TRUE(seen.empty());  // only from poll()
  // The settings can be read right after the load, before their notification is delivered.
  ASSERT_TRUE(client.settings());
  EXPECT_EQ(client.settings()->port, peer.port());
  ASSERT_TRUE(test::pumpUntil(
      [&] {
        client.poll();
        peer.poll();
      },
      [&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded QXZone", "connected"}));
}

TEST_F(SettingsFileTest, MissingOrBadFileFails) {
  GameClient client;
  std::vector<std::string> errors;
  client.on<SettingsLoadFailed>(
      [&](const SettingsLoadFailed& f) { errors.push_back(f.errorMessage); });
  // Asks to connect after loading, but a failed load must not start a connection; the pending-work
  // check at the end covers this.
  client.loadSettings(path.string() + ".missing", true);
  write("{ not json");
  client.loadSettings(path.string());
  // One poll delivers both failures, in the order of the loads.
  client.poll();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("cannot read"), std::string::npos);
  EXPECT_NE(errors[1].find("JSON"), std::string::npos);
  EXPECT_FALSE(client.settings());
  EXPECT_FALSE(client.connect());  // no settings to connect with
  EXPECT_FALSE(client.hasPendingWork());
}

}  // namespace
}  // namespace quintara::net
