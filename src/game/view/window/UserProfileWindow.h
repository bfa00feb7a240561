#pragma once
// A player's profile: the signed-in player's own (guest form with their own picture, or the
// social-network form with the large social-network picture) or another player's (normal form),
// fetched from the server when userId is written, with the gift, follow and unfollow buttons.
// Made anew for every opening; only the normal form listens for the hub's updatePlayerProfile,
// and only while on the stage.

#include <memory>
#include <string>
#include <string_view>

#include "game/view/window/BaseWindow.h"

namespace quintara::game {

struct PlayerProfile;

class UserProfileWindow : public BaseWindow {
 public:
  static constexpr std::string_view GUEST_FORM = "guestForm";
  static constexpr std::string_view FACEBOOK_FORM = "facebookForm";
  static constexpr std::string_view NORMAL_FORM = "normalForm";
  // Dispatched when the gift button is released.
  static constexpr std::string_view SEND_GIFT_BUTTON_CLICK = "sendGiftButtonClick";

  explicit UserProfileWindow(std::string_view form = GUEST_FORM);
  ~UserProfileWindow() override;
  std::string className() const override { return "UserProfileWindow"; }

  const std::string& form() const { return form_; }
  const std::string& userId() const { return userId_; }
  // Stores the id and asks the server for that player's profile at once.
  void setUserId(const std::string& id);
  bool isFriend() const { return isFriend_; }
  // True hides the follow button, false shows it; the unfollow button is left as it is.
  void setIsFriend(bool value);
  bool canSendGift() const { return canSendGift_; }
  void setCanSendGift(bool value);
  const std::shared_ptr<PlayerProfile>& data() const { return data_; }
  void setData(std::shared_ptr<PlayerProfile> profile);

 protected:
  void onStageChanged() override;

 private:
  // Whom the gift and follow requests name: the shown record's "uid" once there is one.
  std::string shownUserId() const;

  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::string form_;
  std::string userId_;
  bool isFriend_ = false;
  bool canSendGift_ = false;
  std::shared_ptr<PlayerProfile> data_;
};

}  // namespace quintara::game
