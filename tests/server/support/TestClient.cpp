/*
 * Talks to the server over one blocking loopback socket. Outgoing frames pass from send to
 * sendRaw; incoming bytes gather in buffer_ through fill, and receiveFresh cuts whole frames from
 * it. waitFor builds on receiveFresh and puts frames of other bodies in others_, which receive
 * hands out first and takeOthers empties. The conversation helpers send a frame and then wait for
 * its answer, and signInGuest runs the handshake before the login.
 */
#include "tests/server/support/TestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "net/Codec.h"
#include "net/Framing.h"

namespace quintara::server::testing {

namespace {

constexpr int kWaitMs = 5000;

}  // namespace

TestClient::TestClient(std::uint16_t port) {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket_ < 0) {
    throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // Saved before close, which may change errno.
    const std::string error = std::strerror(errno);
    ::close(socket_);
    throw std::runtime_error("connect: " + error);
  }
  // Sends small frames at once instead of letting Nagle's algorithm hold them back while earlier
  // data is unacknowledged.
  const int one = 1;
  ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

TestClient::~TestClient() {
  ::close(socket_);
}

void TestClient::sendRaw(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
    // would by default end the test process. send may also take only part of the bytes, so the
    // loop goes on with the rest.
    const ssize_t n = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) {
      // The server may close first (a garbled frame); the test checks that separately.
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TestClient::send(const wire::Frame& frame) {
  const auto bytes = net::encodeFrame(frame);
  if (!bytes) {
    throw std::invalid_argument("frame cannot be encoded");
  }
  sendRaw(*bytes);
}

// Waits for one batch of bytes and appends it to buffer_. Silence for 5 s throws, while a closed
// or failed connection returns false, so callers can tell the two apart. The limit counts from
// each call, so a wait that spans several batches can take longer.
bool TestClient::fill() {
  pollfd p{socket_, POLLIN, 0};
  const int ready = ::poll(&p, 1, kWaitMs);
  if (ready == 0) {
    throw std::runtime_error("no data from the server within 5 s");
  }
  char chunk[65536];
  const ssize_t n = ::recv(socket_, chunk, sizeof chunk, 0);
  if (n <= 0) {
    return false;
  }
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

std::optional<wire::Frame> TestClient::receive() {
  if (!others_.empty()) {
    wire::Frame f = std::move(others_.front());
    others_.pop_front();
    return f;
  }
  return receiveFresh();
}

std::optional<wire::Frame> TestClient::receiveFresh() {
  for (;;) {
    if (buffer_.size() >= net::kFrameHeaderSize) {
      const auto* b = reinterpret_cast<const unsigned char*>(buffer_.data());
      // The length is big-endian and excludes the header: bytes 00 00 01 02 give 258, and the
      // frame is complete once the buffer holds kFrameHeaderSize + 258 bytes. Reading through
      // unsigned char keeps bytes above 7F from sign-extending.
      const std::size_t size = (std::size_t{b[0]} << 24) | (std::size_t{b[1]} << 16) |
                               (std::size_t{b[2]} << 8) | std::size_t{b[3]};
      if (buffer_.size() >= net::kFrameHeaderSize + size) {
        wire::Frame frame;
        if (!frame.ParseFromArray(buffer_.data() + net::kFrameHeaderSize, static_cast<int>(size))) {
          throw std::runtime_error("the server sent a frame that does not parse");
        }
        // Bytes past this frame stay for the next call, since one recv may bring several frames.
        buffer_.erase(0, net::kFrameHeaderSize + size);
        return frame;
      }
    }
    if (!fill()) {
      return std::nullopt;
    }
  }
}

// Reads until receiveFresh reports the end of the connection. A timeout or a frame that does not
// parse throws there and counts as not closed.
bool TestClient::waitClosed() {
  others_.clear();
  try {
    while (receiveFresh()) {
    }
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

wire::Frame TestClient::waitFor(wire::Frame::BodyCase body) {
  for (;;) {
    // Only fresh frames: the kept ones were already passed over.
    std::optional<wire::Frame> frame = receiveFresh();
    if (!frame) {
      throw std::runtime_error("connection closed while waiting for frame body " +
                               std::to_string(body));
    }
    if (frame->body_case() == body) {
      return *frame;
    }
    others_.push_back(std::move(*frame));
  }
}

std::vector<wire::Frame> TestClient::takeOthers() {
  std::vector<wire::Frame> out(std::make_move_iterator(others_.begin()),
                               std::make_move_iterator(others_.end()));
  others_.clear();
  return out;
}

bool TestClient::handshake(std::string protocol, std::string clientVersion) {
  wire::Frame frame;
  frame.mutable_handshake()->set_protocol(std::move(protocol));
  frame.mutable_handshake()->set_client_version(std::move(clientVersion));
  send(frame);
  return waitFor(wire::Frame::kHandshakeResult).handshake_result().success();
}

TestClient::Login TestClient::login(const net::TypedObject& params, std::string zone) {
  wire::Frame frame;
  auto* request = frame.mutable_login_request();
  request->set_zone(std::move(zone));
  net::codec::encode(params, request->mutable_params());
  send(frame);
  Login login;
  login.result = waitFor(wire::Frame::kLoginResult).login_result();
  // A refusal leaves variables and buddies unset. After a success the variables must arrive before
  // the buddy list: waitFor reads fresh frames only, so a buddy list that came first would already
  // sit in others_.
  if (login.result.success()) {
    login.variables = waitFor(wire::Frame::kUserVariablesUpdate).user_variables_update();
    login.buddies = waitFor(wire::Frame::kBuddyListInit).buddy_list_init();
  }
  return login;
}

net::TypedObject TestClient::guestParams(std::string deviceId) {
  net::TypedObject p;
  p.putString("deviceId", std::move(deviceId));
  p.putString("avatar", "");
  p.putString("displayName", "Guest");
  p.putString("userName", "Guest");
  p.putString("email", "");
  p.putInt("accountType", 5);
  p.putString("platformId", "AND");
  p.putString("providerId", "VLS");
  return p;
}

TestClient::Login TestClient::signInGuest(std::string deviceId) {
  if (!handshake()) {
    throw std::runtime_error("handshake refused");
  }
  Login result = login(guestParams(std::move(deviceId)));
  if (!result.result.success()) {
    throw std::runtime_error("guest login refused: " + result.result.error_message());
  }
  return result;
}

wire::RoomJoinResult TestClient::joinRoom(std::string name) {
  wire::Frame frame;
  frame.mutable_join_room_request()->set_room_name(std::move(name));
  send(frame);
  return waitFor(wire::Frame::kRoomJoinResult).room_join_result();
}

net::TypedObject TestClient::request(const std::string& command, const net::TypedObject& params,
                                     std::optional<std::int32_t> roomId) {
  wire::Frame frame;
  auto* request = frame.mutable_extension_request();
  request->set_command(command);
  net::codec::encode(params, request->mutable_params());
  if (roomId) {
    request->set_room_id(*roomId);
  }
  send(frame);
  // Answers are matched by command alone. A response to another command goes to others_ behind the
  // frames waitFor set aside before it, which keeps arrival order.
  for (;;) {
    wire::Frame answer = waitFor(wire::Frame::kExtensionResponse);
    if (answer.extension_response().command() == command) {
      auto decoded = net::codec::decode(answer.extension_response().params());
      if (!decoded) {
        throw std::runtime_error("the server sent malformed answer params");
      }
      return *decoded;
    }
    others_.push_back(std::move(answer));
  }
}

}  // namespace quintara::server::testing
