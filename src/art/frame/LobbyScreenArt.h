#pragma once
// "zLobbyScreen", laid out for the design width 960 (the lobby re-lays its right-hand and
// full-width pieces for the real width): the header strip with the avatar, the name, the store
// button framing the balance and the settings button; the three tier buttons in "slotSelection";
// the friends button at the bottom left.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class LobbyScreenArt {
 public:
  static constexpr double kHeaderHeight = 84;
  static constexpr double kNameX = 95;
  // The lobby puts the balance bar ("storeButton") 10 units right of the name and widens it by
  // half the spare width: with this name width it is centred at W = 1138 (16:9), half way
  // through the widths from 4:3 (853) to 20:9 (1422), and at most 71 units off centre at both
  // ends.
  static constexpr double kNameWidth = 237;
  static constexpr double kStoreWidth = 370;
  static constexpr double kCardWidth = 260;
  static constexpr double kCardHeight = 376;
  static constexpr double kCardGap = 20;
  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
