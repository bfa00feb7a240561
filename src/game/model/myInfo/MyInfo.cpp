#include "game/model/myInfo/MyInfo.h"

#include <chrono>
#include <cmath>

namespace quintara::game {

void MyInfo::setServerTime(double serverTimeMs, std::int64_t deviceNowMs) {
  // Truncation to 32 bits wraps like the platform's int conversion does; the offset is small in
  // practice, the wrap only keeps an absurd server clock from being undefined behaviour.
  const double diff = std::trunc(static_cast<double>(deviceNowMs) - serverTimeMs);
  const auto wide = static_cast<std::int64_t>(std::fmod(diff, 4294967296.0));
  serverTimeOffset_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
}

void MyInfo::setServerTime(double serverTimeMs) {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  setServerTime(serverTimeMs, now);
}

double MyInfo::getTimeInClient(double serverTimeMs) const {
  return serverTimeMs + serverTimeOffset_.value_or(0);
}

}  // namespace quintara::game
