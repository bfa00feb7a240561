#pragma once
// Builders of the slot game's answers as the server sends them ("getSlotsInfo", "spin",
// "startBonusGame", ...), for tests that script the peer.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "net/TypedObject.h"

namespace quintara::game::testing {

struct MachineAnswer {
  int slotsId = 1;
  int lines = 20;
  std::vector<std::int32_t> betSteps{10, 50, 100};
  std::int64_t jackpot = 50000;
  int bet = 10;
  std::vector<std::int32_t> chosenLines{0, 1, 2, 3, 4};
  std::string autoOption = "none";
  int autoValue = 0;
  int freeSpins = 0;
};

struct SpinAnswer {
  std::vector<std::vector<std::int32_t>> slots{
      {1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {4, 5, 6}, {5, 6, 1}};
  // (line, matched cells)
  std::vector<std::pair<int, std::vector<std::int32_t>>> payLines;
  std::int64_t winChips = 0;
  bool isWinJackpot = false;
  int freeSpins = 0;
  // (gameId, times)
  std::vector<std::pair<std::string, int>> bonusGames;
  // The user-slots record the answer carries ("freeSpins" there: the free spins left).
  MachineAnswer machine;
};

net::TypedObject slotsInfoObject(const MachineAnswer& machine);
net::TypedObject userSlotsObject(const MachineAnswer& machine);
// {"slotsInfo", "userSlots"}: the "getSlotsInfo" answer (no "success" key).
net::TypedObject slotsInfoAnswer(const MachineAnswer& machine);
// {"success": true, "spinResult", "userSlots"}.
net::TypedObject spinAnswer(const SpinAnswer& spin);
// {"success": false, "errorMessage": message}.
net::TypedObject refusal(const std::string& message);
// {"success": true}.
net::TypedObject success();

}  // namespace quintara::game::testing
