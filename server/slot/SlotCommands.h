#pragma once
// Registers the slot game's commands: "getSlotsInfo", "startGame", "stopGame", "spin",
// "startBonusGame", "finishBonusGame". The handlers share the jackpot push state, which lives as
// long as the registry holds them. Call once at start-up, before the game thread runs.

#include <cstdint>

namespace quintara::server {

class CommandRegistry;

struct SlotCommandOptions {
  // Shortest time between two "updateSlotsInfo" pushes of a tier whose jackpot only grew.
  std::int64_t jackpotPushIntervalMs = 1000;
};

void registerSlotCommands(CommandRegistry& registry, const SlotCommandOptions& options = {});

}  // namespace quintara::server
