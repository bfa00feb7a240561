#pragma once
// The bus of several instances sharing one Redis.
//
// Presence: a signed-in player is the key "<ns>:presence:<userId>" holding "<instance>#<n>" (the
// claim of one sign-in), with a time to live. The instance that holds the claim refreshes it every
// third of the time to live, so the players of an instance that dies without signing them out
// (SIGKILL, a lost machine) read as signed out at most `presenceTtl` after it died. A later
// claim takes the key over; a sign-out deletes it only while it is still its own claim.
//
// Messages: one channel "<ns>:bus" that every instance publishes to and subscribes to; each
// receiver keeps what concerns its own players and skips its own messages.
//
// Threads: presence calls are made on the game thread over their own connection, one round trip
// each, bounded by `commandTimeout`; publishing and refreshing run on a writer thread, receiving
// on a subscriber thread. A lost connection is reported once through `warn`, retried every
// second, and in the meantime this instance answers as if it were alone (messages published
// then are dropped and counted in the log; claims are made again once the writer is back).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "server/bus/MessageBus.h"
#include "server/bus/RedisConnection.h"

namespace quintara::server {

struct RedisBusOptions {
  RedisAddress address;
  // Prefix of every key and of the channel; instances that share it see each other.
  std::string ns = "quintara";
  // Empty: made from the host name, the process id and a random number.
  std::string instanceId;
  std::chrono::milliseconds presenceTtl{15000};
  std::chrono::milliseconds commandTimeout{250};
  // Receives one line per lost or regained connection, from any thread.
  std::function<void(const std::string&)> warn;
};

class RedisBus final : public MessageBus {
 public:
  static constexpr std::chrono::milliseconds kRetry{1000};
  // Messages waiting for the writer beyond this are dropped (Redis down for long).
  static constexpr std::size_t kMaxQueued = 100000;

  explicit RedisBus(RedisBusOptions options);
  ~RedisBus() override;
  RedisBus(const RedisBus&) = delete;
  RedisBus& operator=(const RedisBus&) = delete;

  const std::string& instanceId() const { return options_.instanceId; }
  // Receiving now: what is published from here on reaches this instance.
  bool subscribed() const { return subscribed_; }

  bool shared() const override { return true; }
  void start(Receiver receiver) override;
  void stop() override;
  bool claim(std::int64_t userId) override;
  void release(std::int64_t userId) override;
  std::vector<bool> onlineElsewhere(const std::vector<std::int64_t>& userIds) override;
  std::vector<std::int64_t> signedInElsewhere(std::size_t limit) override;
  void publish(BusMessage message) override;

 private:
  std::string presenceKey(std::int64_t userId) const;
  bool othersClaim(const std::optional<std::string>& value) const;
  // The game thread's connection, made again at most once per kRetry after a failure.
  RedisConnection* queries();
  void queryFailed();
  void warnLost(const char* role, const std::string& why);

  void writeLoop();
  void subscribeLoop();
  // Waits `d` or until stop(); false once stopping.
  bool pause(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds d);

  RedisBusOptions options_;
  std::string channel_;
  Receiver receiver_;

  std::unique_ptr<RedisConnection> queries_;
  std::chrono::steady_clock::time_point queriesRetryAt_{};
  bool queriesLost_ = false;
  std::uint64_t nextClaim_ = 1;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool started_ = false;
  std::unordered_map<std::int64_t, std::string> claims_;  // this instance's players
  std::deque<std::string> outbox_;
  std::size_t dropped_ = 0;
  int subscriberFd_ = -1;
  std::atomic<bool> subscribed_ = false;

  std::thread writer_;
  std::thread subscriber_;
};

}  // namespace quintara::server
