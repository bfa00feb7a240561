// One private Redis for the whole test process.

#include "tests/server/support/PrivateRedis.h"

namespace {

const ::testing::Environment* const kRedis =
    ::testing::AddGlobalTestEnvironment(new quintara::server::testing::PrivateRedis);

}  // namespace
