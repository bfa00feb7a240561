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
  // Connections one client address holds at once; more are closed at once. The game client
  // fetches a few pictures at a time.
  std::size_t connectionsPerAddress = 8;
  // Requests served at once: four addresses' worth of connections.
  std::size_t workers = 32;
};

}  // namespace quintara::server
