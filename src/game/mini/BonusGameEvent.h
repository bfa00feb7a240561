#pragma once
// What the bonus games' finish events share: data["winChips"] set by the sender. They do not
// bubble; the creator listens on the game's root. Event thread only.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "runtime/Event.h"

namespace quintara::game {

class BonusGameEvent : public runtime::Event {
 public:
  using Data = std::map<std::string, std::int64_t, std::less<>>;

  static constexpr std::string_view WIN_CHIPS = "winChips";

  explicit BonusGameEvent(std::string type, bool bubbles = false, bool cancelable = false)
      : runtime::Event(std::move(type), bubbles), cancelable_(cancelable) {}

  bool cancelable() const { return cancelable_; }

  // Empty until the sender fills it.
  Data data;

 private:
  bool cancelable_;
};

}  // namespace quintara::game
