/*
 * Turns the parameters of a slot request into checked values. parse goes through tier, bet, lines
 * and auto options in that order and stops at the first failure, so error holds one message. The
 * bet comes after the tier because the valid steps belong to the tier. The returned request
 * therefore has a non-null tier and a non-empty line list that agrees with its mask.
 */
#include "server/slot/SpinRequest.h"

#include "server/slot/PayLines.h"

namespace quintara::server {

const SlotTier* findRequestedTier(const net::TypedObject& params, std::string& error) {
  const std::optional<std::int32_t> slotsId = params.getInt("slotsId");
  if (!slotsId) {
    error = "slotsId is missing: it must be 1, 2 or 3";
    return nullptr;
  }
  const SlotTier* tier = SlotTiers::find(*slotsId);
  if (tier == nullptr) {
    error = "Unknown machine " + std::to_string(*slotsId) + ": slotsId must be 1, 2 or 3";
  }
  return tier;
}

std::optional<std::uint32_t> lineMaskOf(const std::vector<std::int32_t>& lines,
                                        std::string& error) {
  if (lines.empty()) {
    error = "Choose at least one pay line";
    return std::nullopt;
  }
  std::uint32_t mask = 0;
  for (const std::int32_t line : lines) {
    // The range check must come before the shift, since shifting by a negative or too large count
    // is undefined.
    if (line < 0 || line >= PayLines::kCount) {
      error = "Pay line " + std::to_string(line) + " does not exist: lines are 0 to 19";
      return std::nullopt;
    }
    const std::uint32_t bit = 1u << line;
    if ((mask & bit) != 0) {
      error = "Pay line " + std::to_string(line) + " is chosen twice";
      return std::nullopt;
    }
    mask |= bit;
  }
  return mask;
}

std::optional<SpinRequest> SpinRequest::parse(const net::TypedObject& params, std::string& error) {
  SpinRequest request;
  request.tier = findRequestedTier(params, error);
  if (request.tier == nullptr)
    return std::nullopt;

  const std::optional<std::int32_t> bet = params.getInt("bet");
  if (!bet) {
    error = "bet is missing";
    return std::nullopt;
  }
  if (!request.tier->isBetStep(*bet)) {
    error = "Bet " + std::to_string(*bet) + " is not a bet step of the " +
            std::string(request.tier->name) + " machine";
    return std::nullopt;
  }
  request.bet = *bet;

  const net::IntArray* lines = params.getIntArray("lines");
  // An absent list gets the same message as an empty one.
  if (lines == nullptr) {
    error = "Choose at least one pay line";
    return std::nullopt;
  }
  const std::optional<std::uint32_t> mask = lineMaskOf(*lines, error);
  if (!mask)
    return std::nullopt;
  request.lines = *lines;
  request.lineMask = *mask;

  if (const std::string* autoOption = params.getString("autoOption")) {
    if (autoOption->size() > kMaxAutoOptionLength) {
      error = "autoOption is too long";
      return std::nullopt;
    }
    request.autoOption = *autoOption;
  }
  request.autoValue = params.getInt("autoValue");
  return request;
}

}  // namespace quintara::server
