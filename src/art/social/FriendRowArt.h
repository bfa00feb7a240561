#pragma once
// "zFriendRow", one friend in the friends list, kWidth x kHeight from its top-left corner: the
// "avatar" (behaviour "Avatar"), "displayName", the balance "money" after a chip, and the two
// marks "onlineStatus" (a green light) and "offlineStatus" (a grey one) at the right.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class FriendRowArt {
 public:
  static constexpr double kWidth = 816;
  static constexpr double kHeight = 72;
  static constexpr double kAvatarSize = 56;
  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
