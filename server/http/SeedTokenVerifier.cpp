/*
 * Turns a token into its seed account's id; an unknown token or an absent account list gives
 * nullopt.
 */
#include "server/http/SeedTokenVerifier.h"

namespace quintara::server {

void SeedTokenVerifier::verify(std::string token, Done done) {
  const SocialAccount* account = accounts_ ? accounts_->byToken(token) : nullptr;
  done(account != nullptr ? std::optional<std::string>(account->id) : std::nullopt);
}

}  // namespace quintara::server
