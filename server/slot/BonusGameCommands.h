#pragma once
// "startBonusGame" starts the oldest award of the machine that is waiting (the gift game's
// answer carries its "pickedGifts"); "finishBonusGame" ends a started game once and credits it.

#include <optional>

#include "net/TypedObject.h"

namespace quintara::server {

class CommandContext;

class BonusGameCommands {
 public:
  static std::optional<net::TypedObject> startBonusGame(CommandContext& context,
                                                        const net::TypedObject& params);
  static std::optional<net::TypedObject> finishBonusGame(CommandContext& context,
                                                         const net::TypedObject& params);
};

}  // namespace quintara::server
