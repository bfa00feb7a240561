#pragma once
// The mob smash game's finish event: sent on the game's root (MobGame) when the game's clock
// ends, with data["winChips"] the amount the game reports (without the multiplier). It does not
// bubble; the creator listens on the root. Event thread only.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "runtime/Event.h"

namespace quintara::game {

class MobGameEvent : public runtime::Event {
 public:
  using Data = std::map<std::string, std::int64_t, std::less<>>;

  static constexpr std::string_view FINISH_MOB_GAME = "finishMobGame";
  static constexpr std::string_view WIN_CHIPS = "winChips";

  explicit MobGameEvent(std::string type, bool bubbles = false, bool cancelable = false)
      : runtime::Event(std::move(type), bubbles), cancelable_(cancelable) {}

  bool cancelable() const { return cancelable_; }

  // Empty until the sender fills it.
  Data data;

 private:
  bool cancelable_;
};

}  // namespace quintara::game
