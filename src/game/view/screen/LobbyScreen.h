#pragma once
// The lobby ("zLobbyScreen"): the player's avatar, name and balance, the three machine tiers and
// the store, settings and friends buttons. Choosing a tier is reported to the shell. Lays itself
// out on its first addition; while on the stage it follows the hub's updateMyInfo and passes the
// hub's updateFriendList on to the friends window it opened last. The name field keeps the art's
// box (the store button sits right of it); the avatar's touch area follows the shown name. The
// avatar opens the player's own profile, the friends button a new friends window, the settings
// button a new settings window. The timed chip bonus sits at the bottom right (ChipBonusPanel); at
// rest the tier cards shimmer now and then (TierCardShimmer).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/view/screen/BaseScreen.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class Avatar;
class ChipBonusPanel;
class TierCardShimmer;
class FriendsWindow;
class MobileButton;

class LobbyScreen : public BaseScreen {
 public:
  static constexpr std::string_view SELECT_COMMONER = "selectCommoner";
  static constexpr std::string_view SELECT_NOBLE = "selectNoble";
  static constexpr std::string_view SELECT_ROYAL = "selectRoyal";

  LobbyScreen();
  ~LobbyScreen() override;
  std::string className() const override { return "LobbyScreen"; }

  bool laidOut() const { return laidOut_; }
  // The friends window opened last, or null.
  const std::shared_ptr<FriendsWindow>& friendsWindow() const { return friendsWindow_; }
  // The timed chip bonus's offer at the bottom right; counts down only while on the stage.
  ChipBonusPanel& chipBonus() const { return *chipBonus_; }
  // The tier cards' sweeps of light; they run only while the lobby is on the stage.
  TierCardShimmer& shimmer() const { return *shimmer_; }

 protected:
  void onStageChanged() override;

 private:
  void wireTier(const std::shared_ptr<MobileButton>& button, std::string_view event);
  void wireRelease(const runtime::Node::Ptr& control, void (LobbyScreen::*action)());
  void openFriends();
  // A new settings window for every opening.
  void openSettings();
  // A new store window for every opening.
  void openStore();
  void openProfile();
  void updateFriendList();
  void layOut();
  void placeStoreButton();
  void updateMyInfo();

  std::shared_ptr<MobileButton> commonerSlot_, nobleSlot_, royalSlot_;
  runtime::Node::Ptr storeButton_, settingButton_, friendsButton_;
  runtime::Node::Ptr slotSelection_, bgHeaderPattern_, avatarClickArea_;
  std::shared_ptr<Avatar> avatar_;
  std::shared_ptr<runtime::TextField> myMoneyTxt_, userName_;
  std::vector<runtime::Subscription> controls_;
  runtime::Subscription myInfoSub_;
  runtime::Subscription friendListSub_;
  std::shared_ptr<FriendsWindow> friendsWindow_;
  runtime::Node::Ptr chipBonusArt_;
  std::unique_ptr<ChipBonusPanel> chipBonus_;
  std::unique_ptr<TierCardShimmer> shimmer_;
  bool laidOut_ = false;
};

}  // namespace quintara::game
