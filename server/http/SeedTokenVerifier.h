#pragma once
// Verifies social-network tokens against the seed accounts of this process's stand-in, so the
// server need not ask itself over HTTP. Answers at once, on the calling thread.

#include <memory>

#include "server/core/TokenVerifier.h"
#include "server/http/SocialAccounts.h"

namespace quintara::server {

class SeedTokenVerifier final : public TokenVerifier {
 public:
  explicit SeedTokenVerifier(std::shared_ptr<const SocialAccounts> accounts)
      : accounts_(std::move(accounts)) {}

  void verify(std::string token, Done done) override;

 private:
  std::shared_ptr<const SocialAccounts> accounts_;
};

}  // namespace quintara::server
