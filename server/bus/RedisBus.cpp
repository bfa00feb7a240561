/*
 * Connects server instances through Redis: expiring keys record who is signed in where, and one
 * channel carries the messages. Presence questions use a connection of their own on the caller's
 * thread, and give up until a retry time once it fails. publish only queues; the writer thread
 * sends the queue and prolongs the claims, while the subscriber thread hands foreign messages to
 * the receiver. The mutex guards the queue, the claims, the stop flag and the subscriber's socket,
 * and is released around network calls.
 */
#include "server/bus/RedisBus.h"

#include <hiredis/hiredis.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <utility>

namespace quintara::server {

namespace {

// Deletes or prolongs a claim only while it is still the given one.
constexpr const char* kReleaseScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end "
    "return 0";
// An expired key is not brought back here: GET then differs from the token and the script returns
// 0.
constexpr const char* kRefreshScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then "
    "return redis.call('PEXPIRE', KEYS[1], ARGV[2]) end return 0";

// Enough rounds of SCAN to find a sample of signed-in players without walking a huge keyspace.
constexpr int kScanRounds = 16;
// COUNT is a hint for the work of one SCAN call, so 16 rounds look at roughly 4096 keys.
constexpr const char* kScanCount = "256";

constexpr std::chrono::milliseconds kConnectTimeout{1000};

// Host, process id and 16 random hex digits. The random part tells apart a restarted process that
// gets the same host and process id again.
std::string madeInstanceId() {
  // Zero-filled and passed one byte short, so a host name that is cut off still ends in a zero.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) {
    host[0] = '\0';
  }
  std::random_device device;
  const std::uint64_t nonce = (static_cast<std::uint64_t>(device()) << 32) | device();
  char tail[17];
  std::snprintf(tail, sizeof tail, "%016llx", static_cast<unsigned long long>(nonce));
  return std::string(host) + ":" + std::to_string(getpid()) + ":" + tail;
}

// The whole rest of the key must be a number: with the prefix "q:presence:", "q:presence:42" gives
// 42 and "q:presence:42x" nothing.
std::optional<std::int64_t> idFromKey(std::string_view key, std::string_view prefix) {
  if (!key.starts_with(prefix)) {
    return std::nullopt;
  }
  key.remove_prefix(prefix.size());
  std::int64_t id = 0;
  const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
  if (ec != std::errc() || end != key.data() + key.size()) {
    return std::nullopt;
  }
  return id;
}

}  // namespace

RedisBus::RedisBus(RedisBusOptions options)
    : options_(std::move(options)), channel_(options_.ns + ":bus") {
  if (options_.instanceId.empty()) {
    options_.instanceId = madeInstanceId();
  }
  // Calling an empty std::function throws, so a silent one takes its place and no caller has to
  // test it.
  if (!options_.warn) {
    options_.warn = [](const std::string&) {};
  }
}

RedisBus::~RedisBus() {
  stop();
}

void RedisBus::start(Receiver receiver) {
  std::lock_guard lock(mutex_);
  // A second start is ignored, and so is one after stop, since the flag is never cleared.
  if (started_ || stopping_) {
    return;
  }
  started_ = true;
  receiver_ = std::move(receiver);
  writer_ = std::thread([this] { writeLoop(); });
  subscriber_ = std::thread([this] { subscribeLoop(); });
}

// The flag is set under the mutex, then both threads are roused: the writer by the condition, the
// subscriber by shutting down the socket it reads from. The joins come after the lock is released
// because both threads need it to finish. A repeated call finds nothing to join.
void RedisBus::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    if (subscriberFd_ >= 0) {
      ::shutdown(subscriberFd_, SHUT_RDWR);
    }
  }
  wake_.notify_all();
  if (writer_.joinable()) {
    writer_.join();
  }
  if (subscriber_.joinable()) {
    subscriber_.join();
  }
}

std::string RedisBus::presenceKey(std::int64_t userId) const {
  return options_.ns + ":presence:" + std::to_string(userId);
}

// A claim reads instance id, '#', counter. The '#' is tested so that an id which merely begins
// like ours counts as foreign: for instance "a", the value "a#3" is ours and "ab#3" is not. No
// value means no claim.
bool RedisBus::othersClaim(const std::optional<std::string>& value) const {
  return value &&
         !(value->size() > options_.instanceId.size() && value->starts_with(options_.instanceId) &&
           (*value)[options_.instanceId.size()] == '#');
}

void RedisBus::warnLost(const char* role, const std::string& why) {
  options_.warn("bus: Redis at " + options_.address.text() + " unreachable (" + role + "): " + why +
                "; retrying every " + std::to_string(kRetry.count() / 1000) + " s");
}

// Null while Redis is away. After a failed attempt no new one is made until kRetry has passed, so
// the caller waits for a dead server at most once per period. The loss is reported once, not at
// each attempt.
RedisConnection* RedisBus::queries() {
  if (queries_ && queries_->ok()) {
    return queries_.get();
  }
  const auto now = std::chrono::steady_clock::now();
  if (now < queriesRetryAt_) {
    return nullptr;
  }
  queries_ = std::make_unique<RedisConnection>(options_.address, options_.commandTimeout,
                                               options_.commandTimeout);
  if (!queries_->ok()) {
    if (!queriesLost_) {
      warnLost("presence", queries_->error());
    }
    queriesLost_ = true;
    queries_.reset();
    queriesRetryAt_ = now + kRetry;
    return nullptr;
  }
  if (queriesLost_) {
    options_.warn("bus: Redis at " + options_.address.text() + " reachable again (presence)");
    queriesLost_ = false;
  }
  return queries_.get();
}

// Acts only when the connection itself broke; after a mere error reply it stays in use.
void RedisBus::queryFailed() {
  if (queries_ && !queries_->ok()) {
    warnLost("presence", queries_->error());
    queriesLost_ = true;
    queries_.reset();
    queriesRetryAt_ = std::chrono::steady_clock::now() + kRetry;
  }
}

bool RedisBus::claim(std::int64_t userId) {
  // The counter makes each sign-in's token different, so releasing an older claim cannot delete a
  // newer one by the same instance.
  const std::string token = options_.instanceId + "#" + std::to_string(nextClaim_++);
  {
    std::lock_guard lock(mutex_);
    // Recorded before Redis is asked: if it is away, the writer sets the claim when it reconnects.
    claims_[userId] = token;
  }
  RedisConnection* redis = queries();
  if (redis == nullptr) {
    return false;
  }
  // SET with GET stores the new claim and returns the previous one in a single step, so two
  // instances claiming at once cannot both miss each other.
  const auto reply = redis->command({"SET", presenceKey(userId), token, "PX",
                                     std::to_string(options_.presenceTtl.count()), "GET"});
  if (!reply) {
    queryFailed();
    return false;
  }
  return othersClaim(reply.string());
}

void RedisBus::release(std::int64_t userId) {
  std::string token;
  {
    std::lock_guard lock(mutex_);
    const auto it = claims_.find(userId);
    if (it == claims_.end()) {
      return;
    }
    token = std::move(it->second);
    // Forgotten first, so that later refreshes skip it. If the deletion below fails, the key runs
    // out by itself.
    claims_.erase(it);
  }
  if (RedisConnection* redis = queries()) {
    if (!redis->command({"EVAL", kReleaseScript, "1", presenceKey(userId), token})) {
      queryFailed();
    }
  }
}

std::vector<bool> RedisBus::onlineElsewhere(const std::vector<std::int64_t>& userIds) {
  std::vector<bool> online(userIds.size(), false);
  if (userIds.empty()) {
    return online;
  }
  RedisConnection* redis = queries();
  if (redis == nullptr) {
    return online;
  }
  std::vector<std::string> args{"MGET"};
  for (const std::int64_t id : userIds) {
    args.push_back(presenceKey(id));
  }
  const auto reply = redis->command(args);
  if (!reply) {
    queryFailed();
    return online;
  }
  // MGET answers one value per key in the order asked, so the index links a reply to its player. A
  // missing key counts as offline.
  for (std::size_t i = 0; i < userIds.size(); ++i) {
    online[i] = othersClaim(RedisReply::stringOf(reply.element(i)));
  }
  return online;
}

// Collects keys by SCAN, then fetches their values to leave out this instance's own players. The
// result is a sample: the scan stops after kScanRounds even if fewer than `limit` were found.
std::vector<std::int64_t> RedisBus::signedInElsewhere(std::size_t limit) {
  std::vector<std::int64_t> players;
  RedisConnection* redis = queries();
  if (redis == nullptr || limit == 0) {
    return players;
  }
  const std::string prefix = options_.ns + ":presence:";
  std::vector<std::string> keys;
  std::string cursor = "0";
  for (int round = 0; round < kScanRounds; ++round) {
    const auto reply = redis->command({"SCAN", cursor, "MATCH", prefix + "*", "COUNT", kScanCount});
    const auto next = RedisReply::stringOf(reply.element(0));
    const redisReply* found = reply.element(1);
    if (!next || found == nullptr || found->type != REDIS_REPLY_ARRAY) {
      queryFailed();
      return players;
    }
    for (std::size_t i = 0; i < found->elements; ++i) {
      if (const auto key = RedisReply::stringOf(found->element[i])) {
        keys.push_back(*key);
      }
    }
    cursor = *next;
    // Twice the sample leaves room for this instance's own players among the keys.
    if (cursor == "0" || keys.size() >= 2 * limit) {
      break;
    }
  }
  if (keys.empty()) {
    return players;
  }
  std::vector<std::string> args{"MGET"};
  args.insert(args.end(), keys.begin(), keys.end());
  const auto values = redis->command(args);
  if (!values) {
    queryFailed();
    return players;
  }
  // A key that expired between the scan and this read has no value and is skipped like one of our
  // own.
  for (std::size_t i = 0; i < keys.size() && players.size() < limit; ++i) {
    if (othersClaim(RedisReply::stringOf(values.element(i)))) {
      if (const auto id = idFromKey(keys[i], prefix)) {
        players.push_back(*id);
      }
    }
  }
  return players;
}

// Does no network call, so the game thread never waits for Redis here. With kMaxQueued messages
// waiting the new one is dropped and counted, and the writer reports the count later.
void RedisBus::publish(BusMessage message) {
  message.from = options_.instanceId;
  std::string bytes = message.encode();
  {
    std::lock_guard lock(mutex_);
    if (outbox_.size() >= kMaxQueued) {
      ++dropped_;
      return;
    }
    outbox_.push_back(std::move(bytes));
  }
  wake_.notify_all();
}

// Sleeps with the lock released; false means that stop was called, true that the time ran out.
bool RedisBus::pause(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds d) {
  return !wake_.wait_for(lock, d, [this] { return stopping_; });
}

void RedisBus::writeLoop() {
  // Three refreshes fit into one lifetime, so a late one does not let the claims lapse: a lifetime
  // of 90 s is prolonged every 30 s.
  const auto refreshEvery = options_.presenceTtl / 3;
  const std::string ttl = std::to_string(options_.presenceTtl.count());
  std::unique_ptr<RedisConnection> redis;
  bool lost = false;
  auto refreshAt = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!redis || !redis->ok()) {
      lock.unlock();
      redis = std::make_unique<RedisConnection>(options_.address, kConnectTimeout, kConnectTimeout);
      lock.lock();
      if (!redis->ok()) {
        if (!lost) {
          warnLost("publisher", redis->error());
        }
        lost = true;
        // Stopping while Redis is away ends the thread here without releasing the claims; they
        // expire with their lifetime.
        if (!pause(lock, kRetry)) {
          break;
        }
        continue;
      }
      if (lost) {
        options_.warn("bus: Redis at " + options_.address.text() + " reachable again (publisher)");
        lost = false;
      }
      // Redis may have restarted empty: this instance's players are claimed again, unless
      // someone else claimed them meanwhile.
      const auto claims = claims_;
      lock.unlock();
      for (const auto& [userId, token] : claims) {
        redis->append({"SET", presenceKey(userId), token, "PX", ttl, "NX"});
      }
      // Each appended command has one reply. All must be read here, or the later ones would be
      // matched to the wrong commands.
      for (std::size_t i = 0; i < claims.size(); ++i) {
        redis->reply();
      }
      lock.lock();
      refreshAt = std::chrono::steady_clock::now() + refreshEvery;
    }

    std::deque<std::string> batch;
    batch.swap(outbox_);
    // Read under the same lock as the queue, so the last round sends what was queued before stop
    // and then releases every claim.
    const bool finishing = stopping_;
    const bool refresh = !finishing && std::chrono::steady_clock::now() >= refreshAt;
    const auto claims = refresh || finishing ? claims_ : decltype(claims_){};
    const std::size_t dropped = std::exchange(dropped_, 0);
    lock.unlock();
    if (dropped > 0) {
      options_.warn("bus: " + std::to_string(dropped) + " messages dropped while Redis was away");
    }
    for (const auto& message : batch) {
      redis->append({"PUBLISH", channel_, message});
    }
    for (const auto& [userId, token] : claims) {
      if (finishing) {
        redis->append({"EVAL", kReleaseScript, "1", presenceKey(userId), token});
      } else {
        redis->append({"EVAL", kRefreshScript, "1", presenceKey(userId), token, ttl});
      }
    }
    std::size_t failed = 0;
    for (std::size_t i = 0; i < batch.size() + claims.size(); ++i) {
      // Replies come in the order of the commands, so the first batch.size() belong to the
      // messages. Only those count as lost; a failed refresh is made good by the next connection.
      if (!redis->reply() && i < batch.size()) {
        ++failed;
      }
    }
    if (!redis->ok() && !finishing) {
      warnLost("publisher", redis->error() + ", " + std::to_string(failed) + " messages lost");
      lost = true;
    }
    lock.lock();
    if (finishing) {
      break;
    }
    if (refresh) {
      refreshAt = std::chrono::steady_clock::now() + refreshEvery;
    }
    // With a broken connection there is no wait: the loop goes straight back to reconnect, which
    // also sets the claims again.
    if (redis->ok()) {
      wake_.wait_until(lock, refreshAt, [this] { return stopping_ || !outbox_.empty(); });
    }
  }
}

void RedisBus::subscribeLoop() {
  bool lost = false;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    lock.unlock();
    // The command timeout is zero because the channel may stay quiet for any length of time; stop
    // ends the wait by shutting down the socket.
    RedisConnection redis(options_.address, kConnectTimeout, std::chrono::milliseconds(0));
    bool subscribed = false;
    if (redis.ok()) {
      const auto reply = redis.command({"SUBSCRIBE", channel_});
      subscribed = reply && !reply.isError();
    }
    lock.lock();
    // stop may have come during the connect, when it had no socket to shut down. Without this test
    // the thread would go on to a read that nobody interrupts.
    if (stopping_) {
      break;
    }
    if (!subscribed) {
      if (!lost) {
        warnLost("subscriber", redis.ok() ? "SUBSCRIBE refused" : redis.error());
      }
      lost = true;
      pause(lock, kRetry);
      continue;
    }
    if (lost) {
      options_.warn("bus: Redis at " + options_.address.text() + " reachable again (subscriber)");
      lost = false;
    }
    subscriberFd_ = redis.fd();
    subscribed_ = true;
    lock.unlock();
    for (;;) {
      const auto reply = redis.reply();
      if (!reply) {
        break;
      }
      // A published message arrives as three elements: "message", the channel and the payload.
      // Other replies are passed over.
      if (reply.size() != 3 || RedisReply::stringOf(reply.element(0)) != "message") {
        continue;
      }
      const auto payload = RedisReply::stringOf(reply.element(2));
      auto message = payload ? BusMessage::decode(*payload) : std::nullopt;
      // Redis also delivers this instance's own messages, as it listens on the channel it
      // publishes to; they are dropped here. The receiver runs on this thread, without the lock.
      if (message && message->from != options_.instanceId) {
        receiver_(std::move(*message));
      }
    }
    subscribed_ = false;
    lock.lock();
    // Cleared under the lock before `redis` goes out of scope and closes the socket, so stop
    // cannot shut down a descriptor that has since been reused.
    subscriberFd_ = -1;
    if (!stopping_) {
      warnLost("subscriber", redis.error());
      lost = true;
      pause(lock, kRetry);
    }
  }
}

}  // namespace quintara::server
