#pragma once
// TokenVerifier that asks a social network's token service over HTTP:
// GET {base}/debug_token?input_token={token} answering {"data":{"is_valid":true,"user_id":"…"}}.
// Requests run one at a time on a worker thread of its own, so the game thread never waits on
// the network; `done` is called on that worker thread. Destruction answers what is still queued
// with "not verified" and joins the worker.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "server/core/TokenVerifier.h"

namespace quintara::server {

class Logger;

class HttpTokenVerifier final : public TokenVerifier {
 public:
  // `baseUrl` is "http://host:port"; `logger` outlives this object.
  HttpTokenVerifier(std::string baseUrl, Logger& logger);
  ~HttpTokenVerifier() override;

  void verify(std::string token, Done done) override;

  // The user id in a token service answer body, if the answer says the token is valid.
  static std::optional<std::string> parseAnswer(const std::string& body);

 private:
  void run();
  std::optional<std::string> ask(const std::string& token);

  std::string baseUrl_;
  Logger& logger_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::string, Done>> queue_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace quintara::server
