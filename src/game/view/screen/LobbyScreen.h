#pragma once
// The lobby ("zLobbyScreen"): the player's avatar, name and balance, the three machine tiers and
// the store, settings and friends buttons. Choosing a tier is reported to the shell. Lays itself
// out on its first addition; while on the stage it follows the hub's updateMyInfo. The name
// field keeps the art's box (the store button sits right of it); the avatar's touch area follows
// the shown name.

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
class MobileButton;

class LobbyScreen : public BaseScreen {
 public:
  static constexpr std::string_view SELECT_COMMONER = "selectCommoner";
  static constexpr std::string_view SELECT_NOBLE = "selectNoble";
  static constexpr std::string_view SELECT_ROYAL = "selectRoyal";
  // What the store, settings, friends and profile controls show until their windows exist.
  static constexpr std::string_view COMING_SOON = "Coming soon";

  LobbyScreen();
  std::string className() const override { return "LobbyScreen"; }

  bool laidOut() const { return laidOut_; }

 protected:
  void onStageChanged() override;

 private:
  void wireTier(const std::shared_ptr<MobileButton>& button, std::string_view event);
  void wireWindowControl(const runtime::Node::Ptr& control);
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
  bool laidOut_ = false;
};

}  // namespace quintara::game
