#pragma once
// The opening exchange of every connection: which protocol texts the server speaks.

#include <optional>
#include <string>
#include <string_view>

namespace quintara::server {

inline constexpr std::size_t kMaxClientVersionLength = 64;  // characters

// Nothing when the handshake is accepted ("quintara/1" or "quintara/1.<minor>" and a client
// version of at most 64 characters), otherwise the refusal text.
std::optional<std::string> handshakeRefusal(std::string_view protocol,
                                            std::string_view clientVersion);

}  // namespace quintara::server
