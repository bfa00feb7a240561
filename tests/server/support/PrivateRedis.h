#pragma once
// A Redis of the test process's own, started by scripts/start-redis.sh (loopback, a free port, no
// persistence, never as root) when a test first asks for it, and stopped at the end of the run.
// Register it with
// ::testing::AddGlobalTestEnvironment; tests that need it skip, saying why, when it could not
// start (redis-server not installed).
//
//   if (!PrivateRedis::address()) GTEST_SKIP() << PrivateRedis::whyMissing();

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "server/bus/RedisConnection.h"
#include "tests/server/support/TempDir.h"

namespace quintara::server::testing {

class PrivateRedis : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  static const std::optional<RedisAddress>& address();
  static const std::string& whyMissing();
  // "redis://127.0.0.1:PORT".
  static std::string url();
};

}  // namespace quintara::server::testing
