#pragma once

namespace quintara::net {

// Disconnected -> Connecting (TCP) -> Handshaking -> Connected -> Disconnected.
enum class ConnectionState { Disconnected, Connecting, Handshaking, Connected };

}  // namespace quintara::net
