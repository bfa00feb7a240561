// The client's session (src/net) fed server frames: after a successful handshake and with a
// login, a room join and a request outstanding, the input arrives as the server's bytes in
// pieces. Whatever comes, the session either keeps going or ends the connection once, and every
// notification it gives is complete.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/QuietProtobuf.h"
#include "net/Framing.h"
#include "net/Session.h"

namespace {

using namespace quintara;

class Output final : public net::Session::Output {
 public:
  void sendBytes(std::string bytes) override { sent += bytes.size(); }
  void closeTransport() override { ++closed; }
  void notify(net::Notification n) override {
    ++notifications;
    if (std::holds_alternative<net::ConnectionLost>(n) ||
        (std::holds_alternative<net::ConnectionResult>(n) &&
         !std::get<net::ConnectionResult>(n).success)) {
      ++ended;
    }
  }

  std::size_t sent = 0;
  int closed = 0;
  int ended = 0;
  std::size_t notifications = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Output output;
  // A clock the input never moves, but for the one tick at the end: 20 s on, within the
  // handshake's bound and past the answers' bound.
  std::int64_t nowMicros = 0;
  net::Session session(
      output, "fuzz", [&nowMicros] { return nowMicros; }, 10'000'000);
  session.begin();
  session.transportConnected();
  wire::Frame hello;
  hello.mutable_handshake_result()->set_success(true);
  const std::string helloBytes = *net::encodeFrame(hello);
  session.transportData(helloBytes.data(), helloBytes.size());
  if (!session.isConnected()) {
    std::abort();
  }
  net::TypedObject params;
  params.putString("deviceId", "fuzz");
  session.login("QXZone", "", "", params);
  session.joinRoom("QXRoom");
  session.sendExtensionRequest("spin", params, 1);

  // The first byte sets the size of the pieces the rest arrives in.
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 64 * 29;
  for (std::size_t at = 1; at < size && session.isConnected(); at += piece) {
    session.transportData(reinterpret_cast<const char*>(data) + at, std::min(piece, size - at));
    // What the session keeps of the server's state stays readable.
    for (const net::Buddy& buddy : session.buddies()) {
      if (session.findBuddy(buddy.name) == nullptr) {
        std::abort();
      }
    }
  }
  // A connection that ended did so once, and closed its transport.
  if (output.ended > 1 || (output.ended == 1 && (session.isConnected() || output.closed < 1))) {
    std::abort();
  }
  nowMicros = 20'000'000;
  session.tick();
  return 0;
}
