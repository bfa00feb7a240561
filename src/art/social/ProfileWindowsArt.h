#pragma once
// The profile windows, drawn around their own origin (the window layer puts it at the centre of
// the screen), narrow enough for the narrowest screen (853 design units):
// - "zUserProfileGuestWindow" and "zUserProfileFacebookWindow": the player's own profile, with
//   "avatar" (an "Avatar" node), "displayNameTxt", "moneyTxt", "biggestWonTxt", "jackpotTxt" and
//   "closeButton"; the social-network form carries the network's badge on the picture.
// - "zUserProfileWindow": another player's, the same plus "sendGiftButton", "followButton" and
//   "unfollowButton". The two follow buttons share one place: "followButton" lies above
//   "unfollowButton", which the art shows, so hiding the first uncovers the second.
// - "zEditProfileWindow": "closeButton", "okButton", "avatar" (the large preview),
//   "displayNameTxt" (an input field) and "avatarContainer" (the strip the stock choices scroll
//   in: one row of kChoiceSize pictures at y = 4, kChoiceGap apart).

#include <string_view>

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class ProfileWindowsArt {
 public:
  enum class Form { Guest, Facebook, Other };

  static constexpr double kWidth = 700;
  static constexpr double kOwnHeight = 360;
  static constexpr double kOtherHeight = 440;
  static constexpr double kAvatarSize = 150;

  static constexpr double kEditWidth = 740;
  static constexpr double kEditHeight = 520;
  static constexpr double kChoiceSize = 101;
  static constexpr double kChoiceGap = 6;
  // The strip shows all six choices with their gaps.
  static constexpr double kStripWidth = 6 * (kChoiceSize + kChoiceGap);
  static constexpr double kStripHeight = kChoiceSize + 8;

  static runtime::Node::Ptr makeUserProfile(runtime::SymbolLibrary& library, Form form);
  static runtime::Node::Ptr makeEditProfile(runtime::SymbolLibrary& library);
  static void registerSymbols(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
