#pragma once
// One blocking connection to Redis (hiredis) with RAII over the context and the replies, for one
// thread at a time. A failed connection stays failed: make a new one.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;
struct redisReply;

namespace quintara::server {

// "redis://host:port". The port must be given: nothing here falls back to a well-known port.
struct RedisAddress {
  std::string host;
  std::uint16_t port = 0;

  static std::optional<RedisAddress> parse(std::string_view url);
  std::string text() const;
};

class RedisReply {
 public:
  explicit RedisReply(redisReply* reply = nullptr) : reply_(reply) {}

  explicit operator bool() const { return reply_ != nullptr; }
  bool isError() const;
  bool isNil() const;
  std::optional<std::string> string() const;  // a string or status reply
  std::optional<std::int64_t> integer() const;
  std::size_t size() const;  // elements of an array reply
  const redisReply* element(std::size_t i) const;
  static std::optional<std::string> stringOf(const redisReply* element);

 private:
  struct Free {
    void operator()(redisReply* reply) const;
  };
  std::unique_ptr<redisReply, Free> reply_;
};

class RedisConnection {
 public:
  // Connects within `timeout`; each command then waits at most `commandTimeout` (zero: without
  // a limit, for a subscriber). Check ok().
  RedisConnection(const RedisAddress& address, std::chrono::milliseconds timeout,
                  std::chrono::milliseconds commandTimeout);
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  bool ok() const;
  // Why the connection failed, once it did.
  std::string error() const;
  // The socket, to shut down from another thread and so wake a blocked read; -1 without one.
  int fd() const;

  // One command and its reply; an empty reply once the connection failed.
  RedisReply command(const std::vector<std::string>& args);
  // Pipelining: queue commands, then read their replies in order.
  void append(const std::vector<std::string>& args);
  RedisReply reply();

 private:
  struct Free {
    void operator()(redisContext* context) const;
  };
  std::unique_ptr<redisContext, Free> context_;
};

}  // namespace quintara::server
