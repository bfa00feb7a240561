#pragma once
// The bus of a server that runs alone: there is nobody else to tell or to ask.

#include "server/bus/MessageBus.h"

namespace quintara::server {

class LocalBus final : public MessageBus {
 public:
  bool shared() const override { return false; }
  void start(Receiver) override {}
  void stop() override {}
  bool claim(std::int64_t) override { return false; }
  void release(std::int64_t) override {}
  std::vector<bool> onlineElsewhere(const std::vector<std::int64_t>& userIds) override {
    return std::vector<bool>(userIds.size(), false);
  }
  std::vector<std::int64_t> signedInElsewhere(std::size_t) override { return {}; }
  void publish(BusMessage) override {}
};

}  // namespace quintara::server
