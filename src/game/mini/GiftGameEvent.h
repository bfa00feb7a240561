#pragma once
// The gift pick game's finish event: sent on the game's root (GiftGame) as soon as the result
// is shown, with data["winChips"] the total the game showed. It does not bubble; the creator
// listens on the root. Event thread only.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "runtime/Event.h"

namespace quintara::game {

class GiftGameEvent : public runtime::Event {
 public:
  using Data = std::map<std::string, std::int64_t, std::less<>>;

  static constexpr std::string_view FINISH_GIFT_GAME = "finishGiftGame";
  static constexpr std::string_view WIN_CHIPS = "winChips";

  explicit GiftGameEvent(std::string type, bool bubbles = false, bool cancelable = false)
      : runtime::Event(std::move(type), bubbles), cancelable_(cancelable) {}

  bool cancelable() const { return cancelable_; }

  // Empty until the sender fills it.
  Data data;

 private:
  bool cancelable_;
};

}  // namespace quintara::game
