#pragma once
// The protocol client against the scripted peer over loopback, both driven from the test's
// thread: the game's platform (GameHarness), the peer answering the handshake, the hub pointed at
// the peer, fake native extensions, and the hub's connection events recorded by name.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/control/MainCommand.h"
#include "game/model/MainData.h"
#include "net/Entities.h"
#include "net/TypedObject.h"
#include "runtime/NativeExtension.h"
#include "support/ScriptedPeer.h"
#include "tests/game/support/GameHarness.h"

namespace quintara::game::testing {

// A social-network extension whose answers a test sets; its calls are recorded by name.
struct FakeSocialNetwork {
  bool sessionValid = false;
  std::string accessToken = "dev-token-of-the-test";
  // What "login" and "requestProfile" report next: {code, level}; an empty code reports nothing.
  std::pair<std::string, std::string> loginReport{"LOGIN_SUCCESS", "status"};
  std::pair<std::string, std::string> profileReport;
  std::vector<std::string> calls;
  std::vector<nlohmann::json> arguments;
};

class ProtocolFixture : public ::testing::Test {
 public:  // table-driven cases reach in from outside
  ProtocolFixture();

  // Runs the client's and the peer's I/O until `done`, without moving the clock.
  void pump(const std::function<bool()>& done);
  // Connects and waits for connectSuccess.
  void connect();
  // Connects, logs in as `user` (the peer answers with its variables) and waits for loginSuccess.
  void connectAndLogIn(const net::User& user);
  // Makes the peer answer a join of any room with `room`.
  void answerJoinsWith(const net::Room& room);
  // The typed object of the n-th received login request.
  net::TypedObject loginParams(std::size_t index = 0) const;
  std::size_t countOf(const std::string& hubEvent) const;
  // Extension requests the peer received, with the command names in order.
  std::vector<std::string> requestCommands() const;
  std::size_t requestCount(const std::string& command) const;
  // Sends the frame, then a ping answer as a marker: once the marker is handled, so is the frame
  // (one connection keeps the order).
  void deliver(const wire::Frame& frame);
  // The answer or push `command` with `answer`, delivered as above.
  void deliver(const std::string& command, const net::TypedObject& answer);
  // The last extension request of that command (a frame without one when none came), once
  // everything sent before a marker request reached the peer.
  wire::Frame lastRequestFrame(const std::string& command);
  net::TypedObject lastRequest(const std::string& command);
  static std::vector<std::string> keysOf(const net::TypedObject& object);
  void registerDeviceUtility(std::string deviceId);
  void registerSocialNetwork();

  GameHarness harness;
  test::ScriptedPeer peer;
  MainData& hub = MainData::getInstance();
  ClientToServerCommand& command = MainCommand::getInstance().clientToServerCommand;
  std::vector<std::string> hubEvents;
  std::shared_ptr<FakeSocialNetwork> social = std::make_shared<FakeSocialNetwork>();

 private:
  std::vector<runtime::Subscription> subscriptions_;
};

// A user with "userInfo" and "gameInfo" as the reference server keeps them.
net::User playerWithVariables(std::int32_t id, std::int64_t chips, const std::string& name);

}  // namespace quintara::game::testing
