#pragma once
// Checks a social-network access token and tells who it belongs to. Sign-in never trusts the
// user id a client claims: it takes the id from the verified answer.

#include <functional>
#include <optional>
#include <string>

namespace quintara::server {

class TokenVerifier {
 public:
  // The verified social-network user id, or nothing for a token that does not verify.
  using Done = std::function<void(std::optional<std::string> socialUserId)>;

  virtual ~TokenVerifier() = default;
  // Calls `done` exactly once, on any thread (possibly before returning). The token is a
  // credential: implementations never log or keep it.
  virtual void verify(std::string token, Done done) = 0;
};

}  // namespace quintara::server
