/*
 * Binds the parts of the lobby art once, in the constructor, and turns their releases into either
 * an event for the shell or a new window. Hub subscriptions, the chip bonus and the shimmer live
 * only from one addition to the stage until the next removal. The layout is computed on the first
 * addition, and the screen stays invisible until then.
 */
#include "game/view/screen/LobbyScreen.h"

#include <cmath>

#include "game/CONFIG.h"
#include "game/control/MainCommand.h"
#include "game/model/MainData.h"
#include "game/supportClass/SupportClass.h"
#include "game/view/avatar/Avatar.h"
#include "game/view/button/MobileButton.h"
#include "game/view/chipBonus/ChipBonusPanel.h"
#include "game/view/idle/TierCardShimmer.h"
#include "game/view/window/FriendsWindow.h"
#include "game/view/window/SettingWindow.h"
#include "game/view/window/StoreWindow.h"
#include "game/view/window/UserProfileWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Event.h"
#include "runtime/TextField.h"

namespace quintara::game {

using runtime::Event;
using runtime::PointerEvent;

LobbyScreen::LobbyScreen() {
  addContent("zLobbyScreen");
  setVisible(false);
  const runtime::Node& root = *content;
  storeButton_ = part<runtime::Node>(root, "storeButton");
  settingButton_ = part<runtime::Node>(root, "settingButton");
  myMoneyTxt_ = part<runtime::TextField>(root, "myMoneyTxt");
  slotSelection_ = part<runtime::Node>(root, "slotSelection");
  commonerSlot_ = part<MobileButton>(*slotSelection_, "commonerSlot");
  nobleSlot_ = part<MobileButton>(*slotSelection_, "nobleSlot");
  royalSlot_ = part<MobileButton>(*slotSelection_, "royalSlot");
  friendsButton_ = part<runtime::Node>(root, "friendsButton");
  avatar_ = part<Avatar>(root, "avatar");
  avatarClickArea_ = part<runtime::Node>(root, "avatarClickArea");
  userName_ = part<runtime::TextField>(root, "userName");
  bgHeaderPattern_ = part<runtime::Node>(root, "bgHeaderPattern");

  // layOut() puts the balance over the store button, so the text must not catch the button's
  // releases.
  myMoneyTxt_->setMouseEnabled(false);
  wireTier(commonerSlot_, SELECT_COMMONER);
  wireTier(nobleSlot_, SELECT_NOBLE);
  wireTier(royalSlot_, SELECT_ROYAL);
  wireRelease(storeButton_, &LobbyScreen::openStore);
  wireRelease(settingButton_, &LobbyScreen::openSettings);
  wireRelease(friendsButton_, &LobbyScreen::openFriends);
  wireRelease(avatar_, &LobbyScreen::openProfile);
  wireRelease(avatarClickArea_, &LobbyScreen::openProfile);
  // Fully transparent rather than hidden: it is there to be touched, not seen.
  avatarClickArea_->setAlpha(0);
  chipBonusArt_ = part<runtime::Node>(root, "chipBonus");
  chipBonus_ = std::make_unique<ChipBonusPanel>(chipBonusArt_, mainData);
  // The order of this list is the order in which the cards shimmer.
  shimmer_ = std::make_unique<TierCardShimmer>(
      *slotSelection_, std::vector<runtime::Node::Ptr>{commonerSlot_, nobleSlot_, royalSlot_});
  placeStoreButton();
}

LobbyScreen::~LobbyScreen() = default;

// The listener sits on the button itself, so it captures a plain pointer; a shared one could keep
// the button alive through its own listener. The screen's members own the button.
void LobbyScreen::wireTier(const std::shared_ptr<MobileButton>& button, std::string_view event) {
  MobileButton* const tier = button.get();
  controls_.push_back(button->subscribe(PointerEvent::MOUSE_UP, [this, tier, event](Event&) {
    // The lobby is about to be removed: the button must look normal when it comes back.
    tier->gotoAndStop(1);
    dispatch(event);
  }));
}

// One helper serves all plain buttons: the member function passed in is called on this screen at
// each release. The subscriptions stay in controls_ for the screen's whole life, on the stage or
// off it.
void LobbyScreen::wireRelease(const runtime::Node::Ptr& control, void (LobbyScreen::*action)()) {
  controls_.push_back(
      control->subscribe(PointerEvent::MOUSE_UP, [this, action](Event&) { (this->*action)(); }));
}

void LobbyScreen::openFriends() {
  // Kept for the friend-list updates that come while it is open.
  friendsWindow_ = std::make_shared<FriendsWindow>();
  MainCommand::getInstance().clientToServerCommand.getFriendFeeds();
  WindowLayer::getInstance()->openWindow(friendsWindow_);
}

void LobbyScreen::openSettings() {
  WindowLayer::getInstance()->openWindow(std::make_shared<SettingWindow>());
}

void LobbyScreen::openStore() {
  WindowLayer::getInstance()->openWindow(std::make_shared<StoreWindow>());
}

void LobbyScreen::openProfile() {
  // The player's own profile with their own picture, however they signed in.
  WindowLayer::getInstance()->openWindow(
      std::make_shared<UserProfileWindow>(UserProfileWindow::GUEST_FORM));
}

void LobbyScreen::updateFriendList() {
  // Null until the friends button is first released; updates before that have nowhere to go.
  if (friendsWindow_) {
    friendsWindow_->isReRenderFriendList = true;
    friendsWindow_->updateFriendList();
  }
}

void LobbyScreen::placeStoreButton() {
  // Measured from the name field's box, not from the text in it, so a longer or shorter name does
  // not move the button.
  storeButton_->setX(userName_->x() + userName_->width() + 10);
}

void LobbyScreen::onStageChanged() {
  if (!onStage()) {
    myInfoSub_.reset();
    friendListSub_.reset();
    chipBonus_->stop();
    shimmer_->stop();
    return;
  }
  // Updates are missed while the lobby is off the stage, so the balance is also read directly
  // below on each return.
  myInfoSub_ = mainData.subscribe(MainData::UPDATE_MY_INFO, [this](Event&) { updateMyInfo(); });
  friendListSub_ =
      mainData.subscribe(MainData::UPDATE_FRIEND_LIST, [this](Event&) { updateFriendList(); });
  // Only a balance not received yet leaves the text alone: a reported 0 is shown.
  const std::optional<double> chips = mainData.myInfo()->chips;
  if (chips) {
    myMoneyTxt_->setText(SupportClass::formatNumber(*chips));
  }
  // layOut() must run once only: it widens the store button relative to its current width, so a
  // second pass would widen it again.
  if (!laidOut_) {
    layOut();
  }
  chipBonus_->start();
  if (mainData.livingLobby) {
    shimmer_->start();
  }
}

void LobbyScreen::layOut() {
  const double width = mainData.designWidth();
  slotSelection_->setX(width / 2 - slotSelection_->width() / 2);
  bgHeaderPattern_->setWidth(width);
  // The header's fixed pieces take 971 units; the store button takes half of what is left over
  // (or gives up half of what is missing).
  const double spare = width - 95 - 270 - 370 - 59 - 153 - CONFIG::BUTTON_PADDING_HEADER * (3 + 1);
  // Rounds to the nearest whole unit, halves upwards. A width of 1136 leaves 165 spare, so 82.5
  // becomes 83; a width of 960 is 11 short, so -5.5 becomes -5.
  const double widen = std::floor(spare / 2 + 0.5);
  storeButton_->setWidth(storeButton_->width() + widen);
  settingButton_->setX(width - 70);
  chipBonusArt_->setX(width - 20 - chipBonusArt_->width());
  // Must come before the balance is placed, because the text's position is taken from the
  // button's, and its box from the button's new width.
  placeStoreButton();
  myMoneyTxt_->setX(storeButton_->x() + 49);
  myMoneyTxt_->setBoxWidth(storeButton_->width() - 104);
  setScale(mainData.stageRatio.value_or(1));
  setPosition(0, 0);
  laidOut_ = true;
  setVisible(true);
}

void LobbyScreen::updateMyInfo() {
  const std::shared_ptr<MyInfo>& info = mainData.myInfo();
  // Unlike on arrival, a balance that is still unknown is shown as 0 here.
  myMoneyTxt_->setText(SupportClass::formatNumber(info->chips.value_or(0)));
  avatar_->addImg(info->avatar.value_or(""));
  userName_->setText(
      SupportClass::convertThreeDotForTextField(*userName_, info->displayName.value_or("")));
  // Read after the text is set, since the name may have been shortened to fit its field. The touch
  // area then covers the shown text, a gutter on both sides and 75 units more.
  const double shownName = userName_->textWidth() + 2 * runtime::TextField::kGutter;
  avatarClickArea_->setWidth(shownName + 75);
}

}  // namespace quintara::game
