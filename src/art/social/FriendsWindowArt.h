#pragma once
// "zFriendsWindow", drawn around its own origin (the window layer puts it at the centre of the
// screen): the full-screen "background" (drawn for 960 units, which the window stretches to the
// screen's width; its header strip and the content panel keep their shape), the header's
// "backButton" at the left and "inviteFriendButton" at the right (the window moves both to the
// screen's edges), the two tab buttons, and the two forms "friendFeedsForm" and
// "friendListForm", each the raised tab of its list and the list's viewport "friendsContainer",
// and the "description" line for an empty list. A tab button is drawn as the tab at rest; the
// form shown over the panel brings its own raised tab at the other tab's place.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class FriendsWindowArt {
 public:
  static constexpr double kDesignWidth = 960;
  static constexpr double kDesignHeight = 640;
  static constexpr double kHeaderHeight = 76;
  // The header's buttons.
  static constexpr double kButtonTop = -308;
  static constexpr double kButtonHeight = 52;
  static constexpr double kBackWidth = 124;
  static constexpr double kInviteWidth = 60;
  // The tabs, side by side over the content panel's top edge.
  static constexpr double kTabWidth = 210;
  static constexpr double kTabHeight = 54;
  static constexpr double kTabGap = 10;
  // The content panel every list shows in, and the lists' viewport inside it.
  static constexpr double kPanelWidth = 840;
  static constexpr double kPanelTop = -244;
  static constexpr double kPanelBottom = 312;
  static constexpr double kListWidth = 828;
  static constexpr double kListTop = -238;
  static constexpr double kListHeight = 544;

  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
