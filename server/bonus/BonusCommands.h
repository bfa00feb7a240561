#pragma once
// The timed chip bonus's two requests, "getBonusInfo" and "collectBonus" (see README.md).
// Registered once at start-up; the handlers run on the game thread like every handler.

#include "server/bonus/ChipBonus.h"

namespace quintara::server {

class CommandRegistry;
struct ServerConfig;

struct BonusSettings {
  ChipBonusRules rules;

  // From the settings file's "bonus" object ({"chips": 10000, "intervalMinutes": 240}); every key
  // optional. Throws ConfigError naming a bad key.
  static BonusSettings fromConfig(const ServerConfig& config);
};

// The refusal of a collection that is not due yet.
inline constexpr std::string_view kBonusNotReady = "Your next bonus is not ready yet";

void registerBonusCommands(CommandRegistry& registry, BonusSettings settings);

}  // namespace quintara::server
