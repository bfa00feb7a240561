#pragma once
// What an instance of the server knows of the other instances behind the same address: which
// players are signed in there (presence), and the messages that make them send frames to their
// own players. The game thread calls everything but the constructor's setup; an implementation
// that talks to another process keeps each call bounded (a short timeout) or off the game
// thread, and answers as if it were alone while the other side is unreachable.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "server/bus/BusMessage.h"

namespace quintara::server {

class MessageBus {
 public:
  // Called from any thread with each message of another instance, in the order published.
  using Receiver = std::function<void(BusMessage)>;

  virtual ~MessageBus() = default;

  // False when this is the only instance: nothing needs publishing or looking up.
  virtual bool shared() const = 0;
  // Starts handing messages of other instances to `receiver`. Once; before any other call.
  virtual void start(Receiver receiver) = 0;
  // Stops receiving and signs this instance's players out of the shared presence. Idempotent.
  virtual void stop() = 0;

  // `userId` signed in here. True when they were signed in on another instance then.
  virtual bool claim(std::int64_t userId) = 0;
  // `userId` signed out here (a later claim elsewhere is left alone).
  virtual void release(std::int64_t userId) = 0;
  // Per entry of `userIds`: signed in on another instance.
  virtual std::vector<bool> onlineElsewhere(const std::vector<std::int64_t>& userIds) = 0;
  // Up to `limit` players signed in on other instances, in no particular order.
  virtual std::vector<std::int64_t> signedInElsewhere(std::size_t limit) = 0;

  // Hands `message` to every other instance, after the ones published before it. Its `from` is
  // set by the bus.
  virtual void publish(BusMessage message) = 0;
};

}  // namespace quintara::server
