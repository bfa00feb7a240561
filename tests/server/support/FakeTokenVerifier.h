#pragma once
// A TokenVerifier with a fixed table of tokens, answering from its own thread as a real token
// service would, so that tests exercise the hop back to the game thread.

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/core/TokenVerifier.h"

namespace quintara::server::testing {

class FakeTokenVerifier final : public TokenVerifier {
 public:
  ~FakeTokenVerifier() override {
    for (auto& t : threads_) {
      t.join();
    }
  }

  void add(std::string token, std::string socialUserId) {
    std::lock_guard lock(mutex_);
    tokens_[std::move(token)] = std::move(socialUserId);
  }

  void verify(std::string token, Done done) override {
    std::optional<std::string> id;
    {
      std::lock_guard lock(mutex_);
      if (const auto it = tokens_.find(token); it != tokens_.end()) {
        id = it->second;
      }
    }
    std::lock_guard lock(mutex_);
    threads_.emplace_back([id, done = std::move(done)] { done(id); });
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> tokens_;
  std::vector<std::thread> threads_;
};

}  // namespace quintara::server::testing
