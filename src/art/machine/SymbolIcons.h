#pragma once
// The seven reel symbols, drawn in a 154 x 157 cell, in the ids the server uses: 0 wild,
// 1 bronze coin, 2 silver ingots, 3 gold crown, 4 free-spin scatter star, 5 gift, 6 mob.
// Every tier draws the same pictures in its own colours.

#include "runtime/Node.h"

namespace quintara::art {

struct TierLook;

class SymbolIcons {
 public:
  static constexpr int COUNT = 7;
  // A new node named "symbol{id}" drawing the symbol; id outside 0..6 throws std::out_of_range.
  static runtime::Node::Ptr make(int id, const TierLook& look);

 private:
  static runtime::Node::Ptr wild(const TierLook& look);
  static runtime::Node::Ptr coin(const TierLook& look);
  static runtime::Node::Ptr ingots(const TierLook& look);
  static runtime::Node::Ptr crown(const TierLook& look);
  static runtime::Node::Ptr scatter(const TierLook& look);
  static runtime::Node::Ptr gift(const TierLook& look);
  static runtime::Node::Ptr mob(const TierLook& look);
};

}  // namespace quintara::art
