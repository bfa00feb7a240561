/*
 * Verifies tokens by asking an HTTP service from one worker thread. Callers append a token and its
 * callback to a queue guarded by the mutex; the worker takes them in order, asks the service
 * without holding the lock, and passes the result to the callback. An unreachable service, a
 * status other than 200 and an unusable body all end as nullopt, and the first two are logged
 * without the token.
 */
#include "server/core/HttpTokenVerifier.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "server/core/Logger.h"

namespace quintara::server {

namespace {

std::string percentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
        u == '_' || u == '.' || u == '~') {
      out.push_back(c);
    } else {
      // Any other byte becomes "%" and two hex digits: "/" is 0x2F, so it gives "%2F".
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    }
  }
  return out;
}

}  // namespace

// The thread starts using the queue, mutex and flag at once, so worker_ must stay the last member
// declared.
HttpTokenVerifier::HttpTokenVerifier(std::string baseUrl, Logger& logger)
    : baseUrl_(std::move(baseUrl)), logger_(logger), worker_([this] { run(); }) {}

HttpTokenVerifier::~HttpTokenVerifier() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void HttpTokenVerifier::verify(std::string token, Done done) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      queue_.emplace_back(std::move(token), std::move(done));
      wake_.notify_one();
      return;
    }
  }
  // Reached once stopping has begun. The lock is already released, so the callback may call verify
  // again without deadlock.
  done(std::nullopt);
}

void HttpTokenVerifier::run() {
  for (;;) {
    std::pair<std::string, Done> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The wait ends with an empty queue just when stopping, so this is the exit, taken after the
      // remaining jobs are answered.
      if (queue_.empty()) {
        return;
      }
      job = std::move(queue_.front());
      queue_.pop_front();
      if (stopping_) {
        // Callbacks run unlocked; one that called verify under this lock would deadlock.
        lock.unlock();
        job.second(std::nullopt);
        continue;
      }
    }
    job.second(ask(job.first));
  }
}

std::optional<std::string> HttpTokenVerifier::ask(const std::string& token) {
  httplib::Client client(baseUrl_);
  client.set_connection_timeout(3);
  client.set_read_timeout(5);
  const auto answer = client.Get("/debug_token?input_token=" + percentEncoded(token));
  if (!answer) {
    logger_.line("token service " + baseUrl_ +
                 " unreachable: " + httplib::to_string(answer.error()));
    return std::nullopt;
  }
  if (answer->status != 200) {
    logger_.line("token service " + baseUrl_ + " answered HTTP " + std::to_string(answer->status));
    return std::nullopt;
  }
  return parseAnswer(answer->body);
}

std::optional<std::string> HttpTokenVerifier::parseAnswer(const std::string& body) {
  // With exceptions off, malformed JSON yields a discarded value, which fails the is_object test.
  const auto json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object() || !json.contains("data") || !json["data"].is_object()) {
    return std::nullopt;
  }
  const auto& data = json["data"];
  const auto valid = data.find("is_valid");
  const auto id = data.find("user_id");
  if (valid == data.end() || !valid->is_boolean() || !valid->get<bool>() || id == data.end() ||
      !id->is_string() || id->get<std::string>().empty()) {
    return std::nullopt;
  }
  return id->get<std::string>();
}

}  // namespace quintara::server
