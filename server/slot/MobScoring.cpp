#include "server/slot/MobScoring.h"

#include <numeric>

namespace quintara::server {

bool MobScoring::isReachable(std::int64_t amount, std::int64_t bet) {
  if (amount < 0 || bet <= 0 || amount > maxBaseAmount(bet))
    return false;
  // An even bet (all tiers use even bets) reaches every multiple of its half.
  const std::int64_t step = std::gcd(bet / 2, bet);
  if (amount % step != 0)
    return false;
  if (bet % 2 == 0)
    return true;
  // Odd bet: search the number of special mobs (a short loop, never on the spin path).
  const std::int64_t half = bet / 2;
  for (std::int64_t specials = 0; specials * bet <= amount; ++specials) {
    const std::int64_t rest = amount - specials * bet;
    if (half == 0 ? rest == 0 : rest % half == 0)
      return true;
  }
  return false;
}

std::int64_t MobScoring::creditedWin(std::int64_t reported, std::int64_t /*bet*/, int times) {
  return reported * times;
}

}  // namespace quintara::server
