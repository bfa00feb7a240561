// Messages between instances: every kind survives the trip, and bytes that are not a message
// (another program on the channel, a newer or broken instance) are refused rather than guessed.

#include "server/bus/BusMessage.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/bus/RedisConnection.h"

namespace quintara::server {
namespace {

// Packs hand-written fields into raw bytes, which lets the tests below build messages that
// BusMessage's own functions would not produce.
std::string msgpack(const nlohmann::json& json) {
  const auto bytes = nlohmann::json::to_msgpack(json);
  return std::string(bytes.begin(), bytes.end());
}

TEST(BusMessage, EveryKindSurvivesTheTrip) {
  // The length is given because a string built from the literal alone would stop at the first zero
  // byte and be empty. The byte 0xff is not valid UTF-8, so the frame has to travel as binary and
  // not as text.
  std::string frame("\x00\x00\x00\x02\xff\x00", 6);  // binary, zero bytes included
  const BusMessage messages[] = {
      BusMessage::signedIn(7),
      BusMessage::variables(8, {"gameInfo", "userInfo"}),
      BusMessage::variables(8, {}),
      BusMessage::buddyState(9),
      BusMessage::buddyList(10, 11, true),
      BusMessage::buddyList(10, 11, false),
      BusMessage::room(frame),
  };
  for (BusMessage message : messages) {
    // The functions that make the messages take no sender, so it is filled in here; decode()
    // refuses a message without one.
    message.from = "host:1:abc";
    const auto decoded = BusMessage::decode(message.encode());
    ASSERT_TRUE(decoded.has_value()) << message.encode();
    EXPECT_EQ(*decoded, message);
  }
}

TEST(BusMessage, RefusesWhatIsNotAMessage) {
  // Each row names what is wrong with its bytes, and the name is printed if decode() accepts them.
  // An absent list of names is refused here, though an empty one is valid in the test above.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not MessagePack", "hello"},
      {"an array", msgpack(nlohmann::json::array({1, 2}))},
      {"no sender", msgpack({{"kind", "buddy"}, {"user", 1}})},
      {"unknown kind", msgpack({{"from", "a"}, {"kind", "reboot"}, {"user", 1}})},
      {"user not a number", msgpack({{"from", "a"}, {"kind", "buddy"}, {"user", "1"}})},
      {"variables without names", msgpack({{"from", "a"}, {"kind", "variables"}, {"user", 1}})},
      {"a name not a string",
       msgpack({{"from", "a"}, {"kind", "variables"}, {"user", 1}, {"names", {1}}})},
      {"buddy list without removed",
       msgpack({{"from", "a"}, {"kind", "buddyList"}, {"user", 1}, {"buddy", 2}})},
      {"room frame as text",
       msgpack({{"from", "a"}, {"kind", "room"}, {"user", 0}, {"frame", "abc"}})},
      {"cut short", BusMessage::variables(1, {"gameInfo"}).encode().substr(0, 10)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(BusMessage::decode(c.bytes).has_value()) << c.what;
  }
}

TEST(RedisAddress, ParsesOnlyAHostAndAnExplicitPort) {
  // A row with no expected value must be refused. Ports run from 1 to 65535, so 0 and 65536 both
  // fail, and a missing port is not filled in with a default. The brackets around an IPv6 address
  // are not part of the host.
  const struct {
    const char* url;
    std::optional<std::pair<std::string, std::uint16_t>> expected;
  } cases[] = {
      {"redis://127.0.0.1:6390", {{"127.0.0.1", 6390}}},
      {"redis://cache.internal:7000/", {{"cache.internal", 7000}}},
      {"redis://[::1]:7000", {{"::1", 7000}}},
      {"redis://127.0.0.1", std::nullopt},
      {"redis://127.0.0.1:", std::nullopt},
      {"redis://:7000", std::nullopt},
      {"redis://127.0.0.1:0", std::nullopt},
      {"redis://127.0.0.1:65536", std::nullopt},
      {"redis://127.0.0.1:70x", std::nullopt},
      {"redis://user@host:7000", std::nullopt},
      {"http://127.0.0.1:7000", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = RedisAddress::parse(c.url);
    // Stops the test on a mismatch, so that inside the branch below c.expected is known to hold a
    // value.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.url;
    if (parsed) {
      EXPECT_EQ(parsed->host, c.expected->first) << c.url;
      EXPECT_EQ(parsed->port, c.expected->second) << c.url;
    }
  }
}

}  // namespace
}  // namespace quintara::server
