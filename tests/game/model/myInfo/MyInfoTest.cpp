// The player's record keeps only the device clock's offset from the server's, as a 32-bit count
// of milliseconds, and reads server times back through it.
#include "game/model/myInfo/MyInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace quintara::game {
namespace {

TEST(MyInfoTest, ServerTimeKeepsTheDeviceMinusServerOffsetTruncatedTo32Bits) {
  constexpr std::int64_t kDeviceNow = 1'700'000'000'000;  // ms since the epoch
  const struct {
    const char* name;
    double serverTime;
    std::int32_t offset;
  } cases[] = {
      {"same clock", 1'700'000'000'000.0, 0},
      {"server behind", 1'699'999'998'500.0, 1500},
      {"server ahead", 1'700'000'004'000.0, -4000},
      // A fraction of a millisecond goes toward zero, on either side.
      {"fraction, device ahead", 1'699'999'999'998.75, 1},
      {"fraction, server ahead", 1'700'000'000'001.75, -1},
      // Past 32 bits the count wraps as a 32-bit integer does.
      {"2^31 ms behind", 1'700'000'000'000.0 - 2147483648.0, -2147483647 - 1},
      {"2^32 + 5 ms behind", 1'700'000'000'000.0 - 4294967301.0, 5},
      {"2^32 + 5 ms ahead", 1'700'000'000'000.0 + 4294967301.0, -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MyInfo info;
    EXPECT_FALSE(info.serverTimeOffset().has_value());
    info.setServerTime(c.serverTime, kDeviceNow);
    ASSERT_TRUE(info.serverTimeOffset().has_value());
    EXPECT_EQ(*info.serverTimeOffset(), c.offset);
    EXPECT_EQ(info.getTimeInClient(1'000'000.0), 1'000'000.0 + c.offset);
  }
}

TEST(MyInfoTest, TheOneArgumentFormMeasuresAgainstTheDevicesWallClock) {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  MyInfo info;
  // A server ten seconds behind this device.
  info.setServerTime(static_cast<double>(now - 10'000));
  ASSERT_TRUE(info.serverTimeOffset().has_value());
  // The clock moved on a little between the two readings, never backwards by much.
  EXPECT_GE(*info.serverTimeOffset(), 10'000);
  EXPECT_LT(*info.serverTimeOffset(), 70'000);
}

}  // namespace
}  // namespace quintara::game
