#pragma once
// The gift game's pick logic (program-wide singleton; each gameplay screen resets it and sets it
// up again): hands out the server's pre-picked gift types one by one, in order, whatever tile
// the player touches, and keeps the multiplier, the picks left and the running total exactly as
// the server replays them when it credits the game. It keeps the caller's list and removes the
// entries it hands out. Constructing a second instance throws std::logic_error
// "GiftLogic singleton exception"; users go through getInstance(). Event thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/mini/GiftGameEvent.h"
#include "game/mini/SingleInstance.h"

namespace quintara::game {

// What one handed-out entry did, as things stand after it.
struct PickResult {
  int pickedGift = 0;
  int multiply = 1;
  std::int64_t winChips = 0;
  std::int64_t bet = 0;
  int picks = 0;
};

class GiftLogic : public SingleInstance<GiftLogic> {
 public:
  static constexpr int PICKS = 10;

  // Throws std::logic_error("GiftLogic singleton exception") while an instance exists.
  GiftLogic() : SingleInstance("GiftLogic singleton exception") {}

  // No list, multiplier 1, total 0, bet 0, picks 10.
  void reset();
  void setup(std::int64_t bet, std::shared_ptr<std::vector<int>> pickedGifts, int multiplier = 1);
  // Takes the next entry: chip (4) and luck (2) use a pick; a chip or a luck result (4, 10, 15,
  // 20) wins bet x type x multiplier; a key (1) raises the multiplier; other values change
  // nothing. None when the list is missing or used up.
  std::optional<PickResult> pickGift();
  // {"winChips": total}.
  GiftGameEvent::Data finishGame() const;

  std::int64_t winChips() const { return winChips_; }
  int picks() const { return picks_; }
  int multiply() const { return multiply_; }
  std::int64_t bet() const { return bet_; }
  // Whether nothing is left to hand out (no list, or every entry taken).
  bool exhausted() const { return !pickedGifts_ || pickedGifts_->empty(); }

 private:
  std::shared_ptr<std::vector<int>> pickedGifts_;
  std::int64_t winChips_ = 0;
  int picks_ = PICKS;
  int multiply_ = 1;
  std::int64_t bet_ = 1;
};

}  // namespace quintara::game
