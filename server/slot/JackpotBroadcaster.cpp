#include "server/slot/JackpotBroadcaster.h"

#include "server/core/CommandContext.h"
#include "server/slot/SlotAnswers.h"

namespace quintara::server {

void JackpotBroadcaster::changed(CommandContext& context, const SlotTier& tier,
                                 std::int64_t jackpotChips, bool won) {
  TierState& state = tiers_.at(static_cast<std::size_t>(tier.slotsId));
  if (jackpotChips == state.lastChips)
    return;
  const std::int64_t now = context.nowMs();
  if (!won && state.lastChips >= 0 && now - state.lastPushMs < intervalMs_)
    return;
  state.lastPushMs = now;
  state.lastChips = jackpotChips;
  net::TypedObject push;
  push.putObject("slotsInfo", SlotAnswers::slotsInfo(tier, jackpotChips));
  context.pushToRoom("updateSlotsInfo", std::move(push));
}

}  // namespace quintara::server
