#pragma once
// The timed chip bonus as the server last told it: its chips and when it is due, on the loop's
// clock (the server's "nextBonusIn" counted from the answer's arrival), so the lobby counts down
// without trusting the device's wall clock.

#include <cstdint>

namespace quintara::game {

struct ChipBonusOffer {
  double bonusChips = 0;
  std::int64_t dueAtMs = 0;  // the loop's nowMs() at which it is due

  bool dueAt(std::int64_t nowMs) const { return nowMs >= dueAtMs; }
};

}  // namespace quintara::game
