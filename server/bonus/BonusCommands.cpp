/*
 * Turns the chip bonus into two client requests and reads its rules from the settings. fromConfig
 * yields the rules at start-up, registerBonusCommands copies them into the handlers, and each
 * request builds a ChipBonus with its own database and time. Success and refusal both end in
 * putOffer, so a client learns the next due time either way.
 */
#include "server/bonus/BonusCommands.h"

#include <algorithm>
#include <optional>
#include <string>

#include "server/core/CommandContext.h"
#include "server/core/ServerConfig.h"

namespace quintara::server {

namespace {

using net::TypedObject;

// The offer's keys, in this order, in both answers.
TypedObject& putOffer(TypedObject& answer, const ChipBonus::Offer& offer, std::int64_t nowMs) {
  // For an offer 1 ms ahead nextBonusIn is (1 + 999) / 1000 = 1, for 1001 ms it is 2, and for one
  // already past the max gives 0.
  answer.putLong("bonusChips", offer.chips);
  answer.putLong("nextBonusAt", offer.nextMs);
  // Whole seconds, rounded up, so that a client counting down from its own clock never asks early.
  answer.putLong("nextBonusIn", std::max<std::int64_t>(0, (offer.nextMs - nowMs + 999) / 1000));
  return answer;
}

}  // namespace

// A missing or null "bonus" leaves every default in place; any other non-object is an error.
BonusSettings BonusSettings::fromConfig(const ServerConfig& config) {
  BonusSettings settings;
  const auto bonus = config.settings.find("bonus");
  if (bonus == config.settings.end() || bonus->is_null()) {
    return settings;
  }
  if (!bonus->is_object()) {
    throw ConfigError("settings: \"bonus\" must be an object");
  }
  // Nothing for a missing or null key, which lets value_or keep the default. The type is tested
  // before the range, so 10.0 is refused as a non-integer.
  const auto integer = [&](const char* key, std::int64_t min, std::int64_t max) {
    const auto it = bonus->find(key);
    if (it == bonus->end() || it->is_null()) {
      return std::optional<std::int64_t>();
    }
    if (!it->is_number_integer() || it->get<std::int64_t>() < min ||
        it->get<std::int64_t>() > max) {
      throw ConfigError("settings: \"bonus\": \"" + std::string(key) +
                        "\" must be an integer from " + std::to_string(min) + " to " +
                        std::to_string(max));
    }
    return std::optional<std::int64_t>(it->get<std::int64_t>());
  };
  settings.rules.chips = integer("chips", 1, 1'000'000'000).value_or(settings.rules.chips);
  settings.rules.interval = std::chrono::minutes(
      integer("intervalMinutes", 1, 7 * 24 * 60).value_or(settings.rules.interval.count()));
  return settings;
}

void registerBonusCommands(CommandRegistry& registry, BonusSettings settings) {
  // The handlers capture a copy, since they outlive this call.
  const ChipBonusRules rules = settings.rules;
  registry.add("getBonusInfo", [rules](CommandContext& ctx, const TypedObject&) {
    const ChipBonus bonus(ctx.database(), rules, ctx.nowMs());
    TypedObject answer = successAnswer();
    return std::optional<TypedObject>(putOffer(answer, bonus.offer(ctx.userId()), ctx.nowMs()));
  });
  registry.add("collectBonus", [rules](CommandContext& ctx, const TypedObject&) {
    ChipBonus bonus(ctx.database(), rules, ctx.nowMs());
    const ChipBonus::Collection collection = bonus.collect(ctx.userId());
    // Zero can mark "nothing credited" because the settings demand at least 1 chip.
    if (collection.credited == 0) {
      TypedObject answer = refusal(std::string(kBonusNotReady));
      return std::optional<TypedObject>(putOffer(answer, collection.next, ctx.nowMs()));
    }
    // Reached only after a credit; a refusal leaves "gameInfo" as it was.
    ctx.userVariableChanged(ctx.userId(), "gameInfo");
    TypedObject answer = successAnswer();
    answer.putLong("collected", collection.credited);
    return std::optional<TypedObject>(putOffer(answer, collection.next, ctx.nowMs()));
  });
}

}  // namespace quintara::server
