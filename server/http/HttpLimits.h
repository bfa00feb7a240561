#pragma once
// The bounds of the HTTP services on what one client may make them hold (GuardedHttpServer).

#include <chrono>
#include <cstddef>

namespace quintara::server {

struct HttpLimits {
  // A request body once decoded, however it is framed: the purchase form, the only body taken.
  std::size_t maxBodyBytes = 64 * 1024;
  // Everything read for one request: head, body and the body's framing.
  std::size_t maxRequestBytes = 256 * 1024;
  // From a worker taking up the connection to the request's last byte: a client on a slow
  // phone network sends its small requests well within it.
  std::chrono::milliseconds receiveTime{10000};
  // The longest wait for one write of an answer.
  std::chrono::milliseconds writeTimeout{10000};
  // Connections one client address holds at once: the game client may fetch a screen's worth
  // of pictures at a time. Beyond them, a new connection displaces the address's oldest one
  // open for `displaceAfter` and waiting on its client, or is closed at once (AddressQuota).
  std::size_t connectionsPerAddress = 16;
  std::chrono::milliseconds displaceAfter{1000};
  // Requests served at once: four addresses' worth of connections.
  std::size_t workers = 64;
};

}  // namespace quintara::server
