#pragma once
// A machine tier's lines, bet steps and current jackpot.

#include <vector>

namespace quintara::game {

struct SlotsInfo {
  int slotsId = 0;
  int lines = 0;
  std::vector<int> betSteps;  // the bets per line the bet button steps through, in order
  double jackpot = 0;
};

}  // namespace quintara::game
