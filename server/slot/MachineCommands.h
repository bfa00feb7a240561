#pragma once
// The machine-level slot commands: "getSlotsInfo" (the tier and the player's settings on it;
// its answer carries no "success"), "startGame" (records the play, the first one ever of that
// machine makes the "FP" feed entry) and "stopGame". Entering or leaving a machine settles the
// bonus games the player left unfinished.

#include <optional>

#include "net/TypedObject.h"

namespace quintara::server {

class CommandContext;

class MachineCommands {
 public:
  static std::optional<net::TypedObject> getSlotsInfo(CommandContext& context,
                                                      const net::TypedObject& params);
  static std::optional<net::TypedObject> startGame(CommandContext& context,
                                                   const net::TypedObject& params);
  static std::optional<net::TypedObject> stopGame(CommandContext& context,
                                                  const net::TypedObject& params);
};

}  // namespace quintara::server
