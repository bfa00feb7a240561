/*
 * Pushes a tier's jackpot amount to the room and remembers, for each tier, the last amount pushed
 * and its time. changed() consults mayPush() and updates that record before it sends, so the next
 * call is measured against this push.
 */
#include "server/slot/JackpotBroadcaster.h"

#include "server/core/CommandContext.h"
#include "server/slot/SlotAnswers.h"

namespace quintara::server {

void JackpotBroadcaster::changed(CommandContext& context, const SlotTier& tier,
                                 std::int64_t jackpotChips, bool won) {
  TierState& state = tiers_.at(static_cast<std::size_t>(tier.slotsId));
  // An unchanged amount ends the call even after a win. The starting lastChips of -1 lets a tier's
  // first push through without waiting for the interval.
  if (jackpotChips == state.lastChips || !mayPush(context, tier, won))
    return;
  const std::int64_t now = context.nowMs();
  state.lastPushMs = now;
  state.lastChips = jackpotChips;
  net::TypedObject push;
  push.putObject("slotsInfo", SlotAnswers::slotsInfo(tier, jackpotChips));
  context.pushToRoom("updateSlotsInfo", std::move(push));
}

bool JackpotBroadcaster::mayPush(const CommandContext& context, const SlotTier& tier,
                                 bool won) const {
  // The id is the index itself: the tiers use 1 to 3, entry 0 stays idle, and at() throws for an
  // id beyond the array.
  const TierState& state = tiers_.at(static_cast<std::size_t>(tier.slotsId));
  return won || state.lastChips < 0 || context.nowMs() - state.lastPushMs >= intervalMs_;
}

}  // namespace quintara::server
