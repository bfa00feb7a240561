#pragma once
// The behaviour of the board's tile symbol ("GiftTile"): the closed look on frame 1, the opened
// look on the frame labelled "selected". A tile takes no input itself (presses go to the
// gameplay screen, which maps them to tiles) and shows the hand cursor. Wired in onBuilt().

#include <string>
#include <string_view>

#include "runtime/Clip.h"

namespace quintara::game {

class GiftTile : public runtime::Clip {
 public:
  static constexpr std::string_view BEHAVIOUR = "GiftTile";
  static constexpr std::string_view SELECTED = "selected";

  std::string className() const override { return "GiftTile"; }

  // The first time: marks the tile opened and stays on "selected"; an opened tile stays as it is.
  void select();
  bool seletected() const { return seletected_; }
  int giftType() const { return giftType_; }
  void setGiftType(int type) { giftType_ = type; }

 protected:
  void onBuilt() override;

 private:
  int giftType_ = 0;
  bool seletected_ = false;
};

}  // namespace quintara::game
