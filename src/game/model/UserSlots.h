#pragma once
// The player's settings on one machine as the server holds them. "lines" is replaced in place
// when the player chooses other lines, and sent with every spin.

#include <string>
#include <vector>

namespace quintara::game {

struct UserSlots {
  int bet = 0;             // bet per line
  std::vector<int> lines;  // active pay lines, zero-based
  std::string autoOption;  // sent back unchanged with every spin
  int autoValue = 0;
  int freeSpins = 0;  // free spins left on this machine
};

}  // namespace quintara::game
