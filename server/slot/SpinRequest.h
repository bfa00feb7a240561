#pragma once
// The checked parameters of the slot commands. Parsing never throws: bad input yields the
// player-facing refusal text, and nothing else happens.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/TypedObject.h"
#include "server/slot/SlotTier.h"

namespace quintara::server {

// "slotsId" of a request: the tier, or nullptr with `error` set.
const SlotTier* findRequestedTier(const net::TypedObject& params, std::string& error);

struct SpinRequest {
  static constexpr std::size_t kMaxAutoOptionLength = 32;

  const SlotTier* tier = nullptr;
  std::int32_t bet = 0;
  std::vector<std::int32_t> lines;  // as sent: each 0..19, no repeats
  std::uint32_t lineMask = 0;       // bit n: line n played
  std::optional<std::string> autoOption;
  std::optional<std::int32_t> autoValue;

  static std::optional<SpinRequest> parse(const net::TypedObject& params, std::string& error);
};

// Bit mask of a line list; nothing (and `error` set) for an empty list, a line outside 0..19 or
// a repeated line.
std::optional<std::uint32_t> lineMaskOf(const std::vector<std::int32_t>& lines, std::string& error);

}  // namespace quintara::server
