/*
 * Turns plain structs of test values into the typed objects that a scripted peer sends as slot
 * game answers. The two record builders are shared: slotsInfoAnswer nests both, and spinAnswer
 * reuses the user-slots one, so that record has the same keys in either answer. Nothing is kept
 * between calls.
 */
#include "tests/game/support/SlotAnswers.h"

namespace quintara::game::testing {

net::TypedObject slotsInfoObject(const MachineAnswer& machine) {
  net::TypedObject info;
  info.putInt("slotsId", machine.slotsId)
      .putInt("lines", machine.lines)
      .putIntArray("betSteps", machine.betSteps)
      .putLong("jackpot", machine.jackpot);
  return info;
}

// "lines" is an int array here, the chosen lines, but a single int in slotsInfoObject, so the two
// records need different getters.
net::TypedObject userSlotsObject(const MachineAnswer& machine) {
  net::TypedObject slots;
  slots.putInt("bet", machine.bet)
      .putIntArray("lines", machine.chosenLines)
      .putString("autoOption", machine.autoOption)
      .putInt("autoValue", machine.autoValue)
      .putInt("freeSpins", machine.freeSpins);
  return slots;
}

net::TypedObject slotsInfoAnswer(const MachineAnswer& machine) {
  net::TypedObject answer;
  answer.putObject("slotsInfo", slotsInfoObject(machine))
      .putObject("userSlots", userSlotsObject(machine));
  return answer;
}

net::TypedObject spinAnswer(const SpinAnswer& spin) {
  // Without pay lines the array stays empty but is still put below, so the key is present in every
  // spin answer.
  net::ObjectArray payLines;
  for (const auto& [line, matched] : spin.payLines) {
    net::TypedObject entry;
    entry.putInt("line", line).putIntArray("matched", matched);
    payLines.push_back(std::move(entry));
  }
  net::ObjectArray bonusGames;
  for (const auto& [gameId, times] : spin.bonusGames) {
    net::TypedObject entry;
    entry.putString("gameId", gameId).putInt("times", times);
    bonusGames.push_back(std::move(entry));
  }
  net::TypedObject result;
  result.putIntArrays("slots", spin.slots)
      .putObjectArray("payLines", std::move(payLines))
      .putLong("winChips", spin.winChips)
      .putBool("isWinJackpot", spin.isWinJackpot)
      .putInt("freeSpins", spin.freeSpins)
      .putObjectArray("bonusGames", std::move(bonusGames));
  // "userSlots" takes its "freeSpins" from spin.machine, while "spinResult" takes spin.freeSpins;
  // a test that needs both to agree sets both.
  net::TypedObject answer;
  answer.putBool("success", true)
      .putObject("spinResult", std::move(result))
      .putObject("userSlots", userSlotsObject(spin.machine));
  return answer;
}

net::TypedObject refusal(const std::string& message) {
  net::TypedObject answer;
  answer.putBool("success", false).putString("errorMessage", message);
  return answer;
}

net::TypedObject success() {
  net::TypedObject answer;
  answer.putBool("success", true);
  return answer;
}

}  // namespace quintara::game::testing
