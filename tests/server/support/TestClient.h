#pragma once
// A minimal blocking client of the game port for tests: raw bytes or whole frames out, frames in
// (each wait bounded by 5 s so that a broken server fails the test instead of hanging it), and
// helpers for the usual conversation. Frames that arrive while a helper waits for a specific one
// are kept in order and can be inspected with takeOthers().

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/TypedObject.h"
#include "quintara.pb.h"

namespace quintara::server::testing {

class TestClient {
 public:
  explicit TestClient(std::uint16_t port);
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  void send(const wire::Frame& frame);
  void sendRaw(std::string_view bytes);
  // The next frame, or nothing when the server closed the connection.
  std::optional<wire::Frame> receive();
  // True when the server closes the connection (frames still arriving are discarded).
  bool waitClosed();

  bool handshake(std::string protocol = "quintara/1", std::string clientVersion = "test 1.0");

  struct Login {
    wire::LoginResult result;
    std::optional<wire::UserVariablesUpdate> variables;  // the frames that follow a success
    std::optional<wire::BuddyListInit> buddies;
  };
  Login login(const net::TypedObject& params, std::string zone = "QXZone");
  // The guest sign-in parameters the client sends, with this device id.
  static net::TypedObject guestParams(std::string deviceId);
  // Handshake and guest login; throws unless both succeed.
  Login signInGuest(std::string deviceId);
  wire::RoomJoinResult joinRoom(std::string name = "QXRoom");
  // Sends an extension request and waits for the answer with the same command.
  net::TypedObject request(const std::string& command, const net::TypedObject& params = {},
                           std::optional<std::int32_t> roomId = 1);
  // Waits for the next frame of that body, keeping the others.
  wire::Frame waitFor(wire::Frame::BodyCase body);

  // Frames received while waiting for something else, oldest first; clears them.
  std::vector<wire::Frame> takeOthers();

 private:
  bool fill();
  std::optional<wire::Frame> receiveFresh();

  int socket_ = -1;
  std::string buffer_;
  std::deque<wire::Frame> others_;
};

}  // namespace quintara::server::testing
