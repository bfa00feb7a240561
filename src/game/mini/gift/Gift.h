#pragma once
// What one opened gift holds: its type, its amount before the multiplier and the multiplier in
// force when it was picked. A chip type's value is its multiple of the bet.

#include <cstdint>

namespace quintara::game {

struct Gift {
  static constexpr int GIFT_TYPE_KEY = 1;   // raises the multiplier; uses no pick
  static constexpr int GIFT_TYPE_LUCK = 2;  // opens the luck popup; the next entry is its result
  static constexpr int GIFT_TYPE_CHIP_X_4 = 4;    // bet x 4 x multiplier
  static constexpr int GIFT_TYPE_CHIP_X_10 = 10;  // luck results: bet x 10, 15 or 20 x multiplier
  static constexpr int GIFT_TYPE_CHIP_X_15 = 15;
  static constexpr int GIFT_TYPE_CHIP_X_20 = 20;

  int type = 0;
  std::int64_t money = 0;  // bet x type for a chip type, 0 for the key and the luck gift
  int multiply = -1;       // -1 until set
};

}  // namespace quintara::game
