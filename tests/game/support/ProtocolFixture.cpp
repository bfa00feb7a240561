#include "tests/game/support/ProtocolFixture.h"

#include "game/getFacebookInfo/android/AndroidSocialManager.h"
#include "game/utils/AndroidUtilsController.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "net/Codec.h"
#include "net/GameClient.h"
#include "support/WireFrames.h"

namespace quintara::game::testing {

namespace frames = test::frames;

ProtocolFixture::ProtocolFixture() {
  harness.showWindowLayer();
  // The window layer outlives each test: an alert an earlier test left open would count here.
  WindowLayer::getInstance()->closeAllWindow();
  // The peer's port is known only at run time, so the configuration is filled in here, before any
  // test calls connect.
  hub.serverConfig = ServerConfigData{"127.0.0.1", peer.port(), "QXZone", false, 8080};
  peer.answerHandshake();
  for (const std::string_view event :
       {MainData::CONNECT_SUCCESS, MainData::CONNECTION_LOST, MainData::LOGIN_SUCCESS,
        MainData::JOIN_LOBBY_SUCCESS, MainData::PING_TO_SERVER_COMPLETE, MainData::UPDATE_MY_INFO,
        MainData::UPDATE_FACEBOOK_DATA}) {
    // The name is copied into a string for the handler, which outlives the loop variable. Events
    // outside this list are not logged, so countOf gives 0 for them.
    subscriptions_.push_back(hub.subscribe(
        event, [this, name = std::string(event)](runtime::Event&) { hubEvents.push_back(name); }));
  }
}

void ProtocolFixture::pump(const std::function<bool()>& done) {
  const bool reached = test::pumpUntil(
      [this] {
        // The client is looked up on every turn because there may be none yet, or a different one
        // after a new connect.
        if (const auto client = command.client()) {
          client->poll();
        }
        peer.poll();
        // What the loop owes now (extension reports posted for its next turn), without moving
        // the clock.
        harness.loop().advance(0);
      },
      done);
  // A fatal assertion leaves only this function. The caller carries on after a failed wait, so
  // code behind a pump must cope with the state not being reached.
  ASSERT_TRUE(reached) << "the expected state was not reached";
}

void ProtocolFixture::connect() {
  // The wait is for any connectSuccess since the fixture was made, so it holds back the first
  // connection only; a second call finds the count above 0 already.
  command.connect();
  pump([this] { return countOf("connectSuccess") > 0; });
}

void ProtocolFixture::connectAndLogIn(const net::User& user) {
  // The login handler is set before connecting. The user is captured by value, as the handler
  // stays with the peer after this call returns.
  peer.on(wire::Frame::kLoginRequest, [user](test::ScriptedPeer& p, const wire::Frame&) {
    p.send(frames::loginSuccess(user));
  });
  connect();
  command.login({}, {}, {});
  pump([this] { return countOf("loginSuccess") > 0; });
}

void ProtocolFixture::answerJoinsWith(const net::Room& room) {
  peer.on(wire::Frame::kJoinRoomRequest,
          [room](test::ScriptedPeer& p, const wire::Frame&) { p.send(frames::roomJoined(room)); });
}

net::TypedObject ProtocolFixture::loginParams(std::size_t index) const {
  const auto logins = peer.receivedOf(wire::Frame::kLoginRequest);
  EXPECT_GT(logins.size(), index);
  // The expectation above records the failure without stopping, so this check keeps the index
  // below in range. Parameters that cannot be decoded also come back as an empty object.
  if (logins.size() <= index) {
    return {};
  }
  return net::codec::decode(logins[index].login_request().params()).value_or(net::TypedObject{});
}

std::size_t ProtocolFixture::countOf(const std::string& hubEvent) const {
  return static_cast<std::size_t>(std::count(hubEvents.begin(), hubEvents.end(), hubEvent));
}

std::vector<std::string> ProtocolFixture::requestCommands() const {
  std::vector<std::string> names;
  for (const auto& frame : peer.receivedOf(wire::Frame::kExtensionRequest)) {
    names.push_back(frame.extension_request().command());
  }
  return names;
}

std::size_t ProtocolFixture::requestCount(const std::string& command) const {
  const auto names = requestCommands();
  return static_cast<std::size_t>(std::count(names.begin(), names.end(), command));
}

// Sends the frame followed by an unasked ping answer as a marker. The client handles them in
// order, so once the ping event is logged, the frame before it has been handled, even if it raises
// no hub event of its own.
void ProtocolFixture::deliver(const wire::Frame& frame) {
  const std::size_t pings = countOf("pingToServerComplete");
  net::TypedObject marker;
  marker.putBool("success", true);
  peer.send(frame);
  peer.send(frames::extensionResponse("pingServer", marker));
  pump([&] { return countOf("pingToServerComplete") > pings; });
}

void ProtocolFixture::deliver(const std::string& command, const net::TypedObject& answer) {
  deliver(frames::extensionResponse(command, answer));
}

// The request may still be on its way, so a marker request is sent after it; when the peer has the
// marker, it has everything sent earlier.
wire::Frame ProtocolFixture::lastRequestFrame(const std::string& command) {
  const std::size_t markers = requestCount("marker");
  // The parameter hides the member of the same name, hence the explicit this.
  this->command.sendExtensionRequest("marker");
  pump([&] { return requestCount("marker") > markers; });
  wire::Frame found;
  for (const auto& frame : peer.receivedOf(wire::Frame::kExtensionRequest)) {
    if (frame.extension_request().command() == command) {
      // Later matches overwrite earlier ones, leaving the newest. With no match the frame stays
      // empty.
      found = frame;
    }
  }
  return found;
}

net::TypedObject ProtocolFixture::lastRequest(const std::string& command) {
  return frames::paramsOf(lastRequestFrame(command));
}

std::vector<std::string> ProtocolFixture::keysOf(const net::TypedObject& object) {
  std::vector<std::string> keys;
  for (const auto& entry : object.entries()) {
    keys.push_back(entry.first);
  }
  return keys;
}

// The factory takes the identifier as a copy but the loop by reference, so it must not be called
// after the harness is gone.
void ProtocolFixture::registerDeviceUtility(std::string deviceId) {
  runtime::Loop& loop = harness.loop();
  harness.runtime().extensions().registerExtension(
      std::string(AndroidUtilsController::DEFAULT_IDENTIFIER), [&loop, deviceId] {
        auto context = std::make_shared<runtime::ExtensionContext>(
            std::string(AndroidUtilsController::DEFAULT_IDENTIFIER), loop);
        context->defineFunction("generateDeviceId",
                                [deviceId](const nlohmann::json&) { return deviceId; });
        return context;
      });
}

void ProtocolFixture::registerSocialNetwork() {
  runtime::Loop& loop = harness.loop();
  const std::string identifier = AndroidSocialManager::getInstance().settings().identifier;
  // The fake is shared with the test: calls are recorded in it, and answers are read from it at
  // the time of each call, so a test can change them after registering.
  harness.runtime().extensions().registerExtension(identifier, [&loop, identifier, fake = social] {
    auto context = std::make_shared<runtime::ExtensionContext>(identifier, loop);
    // The functions below are stored in the context. A strong pointer in them would make the
    // context own itself and never be freed.
    const std::weak_ptr<runtime::ExtensionContext> weak = context;
    const auto record = [fake](const char* name, const nlohmann::json& args) {
      fake->calls.emplace_back(name);
      fake->arguments.push_back(args);
    };
    const auto report = [weak](const std::pair<std::string, std::string>& r) {
      // An empty first string means that the test wants no report, so the call is recorded and
      // nothing is posted.
      if (const auto self = weak.lock(); self && !r.first.empty()) {
        self->postStatus(r.first, r.second);
      }
    };
    context->defineFunction("init", [=](const nlohmann::json& a) {
      record("init", a);
      return nlohmann::json();
    });
    context->defineFunction("isSessionValid", [=](const nlohmann::json& a) {
      record("isSessionValid", a);
      return nlohmann::json(fake->sessionValid);
    });
    context->defineFunction("login", [=](const nlohmann::json& a) {
      record("login", a);
      report(fake->loginReport);
      return nlohmann::json();
    });
    context->defineFunction("requestProfile", [=](const nlohmann::json& a) {
      record("requestProfile", a);
      report(fake->profileReport);
      return nlohmann::json();
    });
    context->defineFunction("getAccessToken", [=](const nlohmann::json& a) {
      record("getAccessToken", a);
      return nlohmann::json(fake->accessToken);
    });
    context->defineFunction("logout", [=](const nlohmann::json& a) {
      record("logout", a);
      // Logging out ends the fake session, so a later isSessionValid answers false until the test
      // sets it again.
      fake->sessionValid = false;
      return nlohmann::json();
    });
    context->defineFunction("showInviteDialog", [=](const nlohmann::json& a) {
      record("showInviteDialog", a);
      return nlohmann::json();
    });
    return context;
  });
}

// Builds a user with fixed profile values, in which only the id, the chips and the display name
// vary. The name goes into displayName, while userName stays "Guest" whatever is passed, which
// lets a test tell which of the two is shown.
net::User playerWithVariables(std::int32_t id, std::int64_t chips, const std::string& name) {
  net::TypedObject userInfo;
  userInfo.putString("money", "12")
      .putString("cash", "3")
      .putLong("glory", 7)
      .putLong("rank", 2)
      .putString("logo", "logo-1")
      .putString("userName", "Guest")
      .putLong("serverTime", 1700000000000)
      .putIntArray("wishList", {1, 3})
      .putString("avatar", "http://127.0.0.1:8080/TallisService/images/ava2.jpg")
      .putString("displayName", name);
  net::TypedObject gameInfo;
  gameInfo.putLong("chips", chips)
      .putLong("biggestWon", 5000)
      .putInt("jackpots", 1)
      .putInt("dailyTicket", 2)
      .putInt("friendTicket", 4);
  return net::User{
      id,
      std::to_string(id),
      {{"userInfo", net::Value::ofObject(userInfo)}, {"gameInfo", net::Value::ofObject(gameInfo)}}};
}

}  // namespace quintara::game::testing
