/*
 * Wraps hiredis's blocking calls: an address is parsed, a context is connected to it, commands are
 * queued on that context and their replies are read back in order. hiredis records a failure in
 * the context's `err`, which ok() reads, so after a failure append() does nothing and reply()
 * returns an empty RedisReply. A lost connection thus reads as isError(), just like an error sent
 * by Redis; ok() tells the two apart.
 */
#include "server/bus/RedisConnection.h"

#include <hiredis/hiredis.h>
#include <sys/time.h>

#include <charconv>

namespace quintara::server {

namespace {

// Whole seconds, then the rest in microseconds: 1250 ms becomes {1, 250000}.
timeval timevalOf(std::chrono::milliseconds d) {
  return timeval{static_cast<time_t>(d.count() / 1000),
                 static_cast<suseconds_t>((d.count() % 1000) * 1000)};
}

}  // namespace

std::optional<RedisAddress> RedisAddress::parse(std::string_view url) {
  constexpr std::string_view kScheme = "redis://";
  if (!url.starts_with(kScheme)) {
    return std::nullopt;
  }
  url.remove_prefix(kScheme.size());
  if (!url.empty() && url.back() == '/') {
    url.remove_suffix(1);
  }
  // The last colon is the one before the port, so "[::1]:6379" splits into "[::1]" and "6379".
  const auto colon = url.rfind(':');
  if (colon == std::string_view::npos || colon == 0) {
    return std::nullopt;
  }
  std::string_view host = url.substr(0, colon);
  const std::string_view port = url.substr(colon + 1);
  if (host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars stops at the first non-digit, so the `end` check refuses "6379/0". The range is
  // checked on the wider `value`, as the cast below would wrap 70000 to 4464.
  if (host.empty() || port.empty() || ec != std::errc() || end != port.data() + port.size() ||
      value == 0 || value > 65535 || host.find_first_of("/@") != std::string_view::npos) {
    return std::nullopt;
  }
  return RedisAddress{std::string(host), static_cast<std::uint16_t>(value)};
}

std::string RedisAddress::text() const {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

void RedisReply::Free::operator()(redisReply* reply) const {
  freeReplyObject(reply);
}

bool RedisReply::isError() const {
  return !reply_ || reply_->type == REDIS_REPLY_ERROR;
}

bool RedisReply::isNil() const {
  return reply_ && reply_->type == REDIS_REPLY_NIL;
}

std::optional<std::string> RedisReply::stringOf(const redisReply* element) {
  if (element != nullptr &&
      (element->type == REDIS_REPLY_STRING || element->type == REDIS_REPLY_STATUS)) {
    // Built from the length, so values holding NUL bytes arrive whole.
    return std::string(element->str, element->len);
  }
  return std::nullopt;
}

std::optional<std::string> RedisReply::string() const {
  return stringOf(reply_.get());
}

std::optional<std::int64_t> RedisReply::integer() const {
  if (reply_ && reply_->type == REDIS_REPLY_INTEGER) {
    return reply_->integer;
  }
  return std::nullopt;
}

std::size_t RedisReply::size() const {
  return reply_ && reply_->type == REDIS_REPLY_ARRAY ? reply_->elements : 0;
}

// Null past the end and for a reply that is no array; stringOf() accepts that null. The element
// belongs to this reply and dies with it.
const redisReply* RedisReply::element(std::size_t i) const {
  return i < size() ? reply_->element[i] : nullptr;
}

void RedisConnection::Free::operator()(redisContext* context) const {
  redisFree(context);
}

RedisConnection::RedisConnection(const RedisAddress& address, std::chrono::milliseconds timeout,
                                 std::chrono::milliseconds commandTimeout)
    : context_(redisConnectWithTimeout(address.host.c_str(), address.port, timevalOf(timeout))) {
  if (ok() && commandTimeout.count() > 0) {
    redisSetTimeout(context_.get(), timevalOf(commandTimeout));
  }
}

RedisConnection::~RedisConnection() = default;

bool RedisConnection::ok() const {
  return context_ && context_->err == 0;
}

std::string RedisConnection::error() const {
  if (!context_) {
    return "out of memory";
  }
  return context_->err == 0 ? std::string() : std::string(context_->errstr);
}

int RedisConnection::fd() const {
  return context_ ? context_->fd : -1;
}

// reply() hands out the oldest unread reply, so read those of earlier append() calls first, or
// this returns one of them.
RedisReply RedisConnection::command(const std::vector<std::string>& args) {
  append(args);
  return reply();
}

void RedisConnection::append(const std::vector<std::string>& args) {
  if (!ok()) {
    return;
  }
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const auto& a : args) {
    argv.push_back(a.data());
    lengths.push_back(a.size());
  }
  // Explicit lengths let arguments hold spaces and NUL bytes. hiredis copies them into its output
  // buffer, so `args` need not outlive the call.
  redisAppendCommandArgv(context_.get(), static_cast<int>(args.size()), argv.data(),
                         lengths.data());
}

RedisReply RedisConnection::reply() {
  if (!ok()) {
    return RedisReply();
  }
  void* reply = nullptr;
  // Queued commands are written to the socket here, not in append(); then this blocks for one
  // reply.
  if (redisGetReply(context_.get(), &reply) != REDIS_OK) {
    return RedisReply();
  }
  return RedisReply(static_cast<redisReply*>(reply));
}

}  // namespace quintara::server
