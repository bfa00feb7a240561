#pragma once
// The "spin" handler: checks the request, takes the cost (nothing on a free spin, which plays
// the bet and lines it carries), draws and evaluates the reels, pays line wins and the jackpot,
// stores free spins and bonus awards, and writes it all in one transaction. Marks "gameInfo"
// changed when the chips moved, so the core pushes it before the answer.

#include <optional>
#include <string_view>

#include "net/TypedObject.h"

namespace quintara::server {

class CommandContext;
class JackpotBroadcaster;

namespace ledger_reason {
inline constexpr std::string_view kSpinBet = "spin.bet";
inline constexpr std::string_view kSpinWin = "spin.win";
inline constexpr std::string_view kJackpot = "spin.jackpot";
}  // namespace ledger_reason

class SpinCommand {
 public:
  explicit SpinCommand(JackpotBroadcaster& jackpots) : jackpots_(jackpots) {}

  std::optional<net::TypedObject> operator()(CommandContext& context,
                                             const net::TypedObject& params) const;

 private:
  JackpotBroadcaster& jackpots_;
};

}  // namespace quintara::server
