#pragma once
// "zFriendFeedRow", one news-feed entry, kWidth wide from its top-left corner: the other player's
// "avatar" (behaviour "Avatar"), the HTML "description" (word-wrapped, as wide as the row sets it)
// with the entry's age "time" under it, the "slotIcon" of jackpot and five-in-a-row entries, the
// action buttons ("followButton", "sendGiftButton", "sendBackButton", "acceptButton") and their
// marks ("sentStatus", "doneStatus"), the "deleteButton" in the top-right corner, and a spare
// "sendButton" drawn hidden. The row's "background" and its bottom "line" are drawn kHeight tall;
// the row stretches the background to its text and moves the line under it.
//
// "slotIcon" is a clip of reel symbols in a cell: frame n shows symbol (n - 1) mod 7 (ids as the
// reels use them), for n from 1 to the highest slots id plus the highest symbol id, and the frame
// labelled "jackpot" shows the jackpot crown.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class FriendFeedRowArt {
 public:
  static constexpr double kWidth = 816;
  static constexpr double kHeight = 64;
  static constexpr double kAvatarSize = 52;
  static constexpr double kDescriptionX = 72;
  static constexpr double kDescriptionY = 9;
  static constexpr double kDescriptionWidth = 654;
  static constexpr double kLineHeight = 2;
  // Where the controls stand: the gift and follow column, the send-back place of a received
  // gift, the accept button.
  static constexpr double kActionX = 690;
  static constexpr double kSendBackX = 548;
  static constexpr double kAcceptX = 674;
  static constexpr double kControlY = 10;
  static constexpr double kControlHeight = 38;
  static constexpr double kSlotIconX = 730;
  static constexpr double kSlotIconScale = 0.31;
  static constexpr int kSlotIconSymbolFrames = 9;  // slots ids 1..3 plus symbol ids 0..6
  static constexpr const char* kJackpotLabel = "jackpot";

  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
