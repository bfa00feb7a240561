/*
 * Binds the slot command names to their handlers. Most are plain static functions; "spin" alone is
 * a closure, because it needs the jackpot push state that outlives a single request.
 */
#include "server/slot/SlotCommands.h"

#include <memory>

#include "server/core/CommandContext.h"
#include "server/slot/BonusGameCommands.h"
#include "server/slot/JackpotBroadcaster.h"
#include "server/slot/MachineCommands.h"
#include "server/slot/SpinCommand.h"

namespace quintara::server {

void registerSlotCommands(CommandRegistry& registry, const SlotCommandOptions& options) {
  // The closure's copy of the pointer keeps the broadcaster alive after this function returns.
  // SpinCommand holds it by reference and also uses it in work deferred until after a commit.
  auto jackpots = std::make_shared<JackpotBroadcaster>(options.jackpotPushIntervalMs);
  registry.add("getSlotsInfo", &MachineCommands::getSlotsInfo);
  registry.add("startGame", &MachineCommands::startGame);
  registry.add("stopGame", &MachineCommands::stopGame);
  registry.add("spin", [jackpots](CommandContext& context, const net::TypedObject& params) {
    return SpinCommand(*jackpots)(context, params);
  });
  registry.add("startBonusGame", &BonusGameCommands::startBonusGame);
  registry.add("finishBonusGame", &BonusGameCommands::finishBonusGame);
}

}  // namespace quintara::server
