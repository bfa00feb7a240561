/*
 * Connects the controls of the settings window to SoundManager, mainData and the local store. The
 * constructor looks up the parts, wires them, moves the panel into a scrolling list and then calls
 * applyCurrentSettings, which sends the present values through the same setters that the taps use.
 * Those setters update the state, the store and the icons together. The handlers capture the plain
 * window pointer, and parts_->controls holds their subscriptions.
 */
#include "game/view/window/SettingWindow.h"

#include "game/model/SettingInfo.h"
#include "game/sound/SoundManager.h"
#include "game/supportClass/SupportClass.h"
#include "game/view/ScrollView/ScrollViewVaro.h"
#include "game/view/avatar/Avatar.h"
#include "game/view/slider/Slider.h"
#include "game/view/window/EditProfileWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Clip.h"
#include "runtime/Event.h"
#include "runtime/LocalStore.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace quintara::game {

using runtime::Event;
using runtime::PointerEvent;

// Controls the constructor looks up once, defined here so that the header can do with forward
// declarations.
struct SettingWindow::Parts {
  runtime::Node::Ptr background, backButton, logOutButton, editButton;
  std::shared_ptr<runtime::Clip> soundButton, musicButton;
  std::shared_ptr<runtime::Clip> infiniteChooseIcon, checkRoundChooseIcon, checkLoseChooseIcon;
  std::shared_ptr<runtime::TextField> logOutDes;
  std::vector<runtime::Subscription> controls;
};

SettingWindow::SettingWindow() : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  addContent("zSettingWindow");
  runtime::Node& root = *content;
  const runtime::Node::Ptr panel = part<runtime::Node>(root, "settingChild");
  const runtime::Node::Ptr container = part<runtime::Node>(root, "childContainer");
  p.background = part<runtime::Node>(root, "background");
  p.backButton = part<runtime::Node>(root, "backButton");
  p.logOutButton = part<runtime::Node>(*panel, "logOutButton");
  p.editButton = part<runtime::Node>(*panel, "editButton");
  p.soundButton = part<runtime::Clip>(*panel, "soundButton");
  p.musicButton = part<runtime::Clip>(*panel, "musicButton");
  p.infiniteChooseIcon = part<runtime::Clip>(*panel, "infiniteChooseIcon");
  p.checkRoundChooseIcon = part<runtime::Clip>(*panel, "checkRoundChooseIcon");
  p.checkLoseChooseIcon = part<runtime::Clip>(*panel, "checkLoseChooseIcon");
  p.logOutDes = part<runtime::TextField>(*panel, "logOutDes");
  avatar_ = part<Avatar>(*panel, "avatar");
  roundSlider_ = part<Slider>(*panel, "roundSpinSlider");
  loseSlider_ = part<Slider>(*panel, "loseSpinSlider");

  // 1. The store the settings go to.
  store_ = runtime().stores().store(SettingInfo::STORE_NAME);
  // 2.
  wireRelease(p.backButton, &SettingWindow::back);
  wireRelease(p.logOutButton, &SettingWindow::logOut);
  // The panel becomes a list row below, so the offset it had in its old place is cleared.
  panel->setPosition(0, 0);
  // 3. The sliders report a touch (their mode) and a finished change (their value).
  wireSlider(roundSlider_, SPIN_X_ROUND, SettingInfo::AUTO_SPIN_ROUND_VALUE,
             &MainData::autoSpinRoundValue);
  wireSlider(loseSlider_, SPIN_X_LOSE, SettingInfo::AUTO_SPIN_LOSE_VALUE,
             &MainData::autoSpinLoseValue);
  // 4. The switches keep their release from the list around them.
  p.controls.push_back(p.soundButton->subscribe(PointerEvent::MOUSE_UP, [this](Event& e) {
    e.stopPropagation();
    setIsSoundOn(!isSoundOn_);
  }));
  p.controls.push_back(p.musicButton->subscribe(PointerEvent::MOUSE_UP, [this](Event& e) {
    e.stopPropagation();
    setIsMusicOn(!isMusicOn_);
  }));
  wireMode(part<runtime::Node>(*panel, "infiniteClickArea"), SPIN_UNTIL_STOP);
  wireMode(part<runtime::Node>(*panel, "checkRoundClickArea"), SPIN_X_ROUND);
  wireMode(part<runtime::Node>(*panel, "checkLoseClickArea"), SPIN_X_LOSE);
  p.checkRoundChooseIcon->gotoAndStop(UNCHOOSE);
  p.checkLoseChooseIcon->gotoAndStop(UNCHOOSE);
  // 5. The panel is the one row of a list over the container, where the container was.
  const std::size_t place = root.childIndex(*container).value_or(root.numChildren());
  // The index is read before setData gets the container, which may take it out of root. A
  // container that is not a direct child of root gives the end position instead.
  list_ = std::make_shared<ScrollViewVaro>();
  list_->isScrollVertical = true;
  list_->setData(container);
  root.addChildAt(list_, place);
  list_->addRow(panel);
  // 6. and 8. (3. the sliders' values)
  applyCurrentSettings();
  // 7. Only a guest's profile is edited here.
  if (mainData.isLoginAsGuest) {
    wireRelease(p.editButton, &SettingWindow::openEditor);
  } else {
    p.editButton->setVisible(false);
  }
  // 9.
  layOut();
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// Parts.
SettingWindow::~SettingWindow() = default;

// Connects a control's release to a member function. The local shared pointer holds the window
// until the action returns, since back and logOut close it and that may drop the last other
// reference.
void SettingWindow::wireRelease(const runtime::Node::Ptr& control,
                                void (SettingWindow::*action)()) {
  parts_->controls.push_back(control->subscribe(PointerEvent::MOUSE_UP, [this, action](Event&) {
    const runtime::Node::Ptr keep = shared_from_this();
    (this->*action)();
  }));
}

void SettingWindow::wireMode(const runtime::Node::Ptr& area, std::string_view mode) {
  parts_->controls.push_back(
      area->subscribe(PointerEvent::MOUSE_UP, [this, mode](Event&) { setAutoSpinMode(mode); }));
}

// UPDATE selects the slider's mode, and CHANGE_VALUE writes the chosen value to the hub and the
// store. The member pointer names the MainData field, so one function serves both sliders; the
// round slider passes autoSpinRoundValue.
void SettingWindow::wireSlider(const std::shared_ptr<Slider>& slider, std::string_view mode,
                               std::string_view storeKey, int MainData::*value) {
  parts_->controls.push_back(
      slider->subscribe(Slider::UPDATE, [this, mode](Event&) { setAutoSpinMode(mode); }));
  // A plain pointer, because a shared one captured in the slider's own handler would make the
  // slider keep itself alive.
  const Slider* const source = slider.get();
  parts_->controls.push_back(
      slider->subscribe(Slider::CHANGE_VALUE, [this, source, storeKey, value](Event&) {
        mainData.*value = source->chooseValue();
        if (store_ != nullptr) {
          store_->set(std::string(storeKey), source->chooseValue());
        }
      }));
}

// Adds no subscriptions and no rows, so a kept window can run it before each reopening.
void SettingWindow::applyCurrentSettings() {
  roundSlider_->setValue(mainData.autoSpinRoundValue);
  loseSlider_->setValue(mainData.autoSpinLoseValue);
  const SoundManager& sound = SoundManager::getInstance();
  setIsSoundOn(sound.isSoundOn());
  setIsMusicOn(sound.isMusicOn());
  setAutoSpinMode(mainData.autoSpinMode);
  showPlayer();
}

// All three icons are reset before one is set, so at most one shows CHOOSE. A mode equal to none
// of the three constants is still stored and leaves them all on UNCHOOSE.
void SettingWindow::setAutoSpinMode(std::string_view mode) {
  Parts& p = *parts_;
  for (const auto& icon : {p.infiniteChooseIcon, p.checkRoundChooseIcon, p.checkLoseChooseIcon}) {
    icon->gotoAndStop(UNCHOOSE);
  }
  autoSpinMode_ = std::string(mode);
  mainData.autoSpinMode = autoSpinMode_;
  if (store_ != nullptr) {
    store_->set(std::string(SettingInfo::AUTO_SPIN_MODE), autoSpinMode_);
  }
  if (mode == SPIN_UNTIL_STOP) {
    p.infiniteChooseIcon->gotoAndStop(CHOOSE);
  } else if (mode == SPIN_X_ROUND) {
    p.checkRoundChooseIcon->gotoAndStop(CHOOSE);
  } else if (mode == SPIN_X_LOSE) {
    p.checkLoseChooseIcon->gotoAndStop(CHOOSE);
  }
}

// Writes IS_SOUND_ON on each call, even for an unchanged value; without a store only the write is
// skipped.
void SettingWindow::setIsSoundOn(bool on) {
  isSoundOn_ = on;
  SoundManager& sound = SoundManager::getInstance();
  sound.setIsSoundOn(on);
  if (store_ != nullptr) {
    store_->set(std::string(SettingInfo::IS_SOUND_ON), sound.isSoundOn());
  }
  parts_->soundButton->gotoAndStop(on ? ON : OFF);
}

// Follows the same steps as setIsSoundOn with its own key, so a change to one usually belongs in
// both.
void SettingWindow::setIsMusicOn(bool on) {
  isMusicOn_ = on;
  SoundManager& sound = SoundManager::getInstance();
  sound.setIsMusicOn(on);
  if (store_ != nullptr) {
    store_->set(std::string(SettingInfo::IS_MUSIC_ON), sound.isMusicOn());
  }
  parts_->musicButton->gotoAndStop(on ? ON : OFF);
}

// Needs mainData.myInfo() to be set. A missing name or picture is passed on as empty text, so that
// the earlier one is replaced and not left standing.
void SettingWindow::showPlayer() {
  const std::shared_ptr<MyInfo>& info = mainData.myInfo();
  runtime::TextField& name = *parts_->logOutDes;
  name.setText(SupportClass::convertThreeDotForTextField(name, info->displayName.value_or("")));
  avatar_->addImg(info->avatar.value_or(""));
}

// Off the stage the subscription is dropped, so a kept window misses changes until
// applyCurrentSettings reads them again; coming back only subscribes and redraws nothing.
void SettingWindow::onStageChanged() {
  if (!onStage()) {
    myInfo_.reset();
    return;
  }
  myInfo_ = mainData.subscribe(MainData::UPDATE_MY_INFO, [this](Event&) { showPlayer(); });
}

void SettingWindow::openEditor() {
  // Over this window, which stays open beneath it.
  WindowLayer::getInstance()->openWindow(std::make_shared<EditProfileWindow>());
}

void SettingWindow::logOut() {
  mainData.setIsLogOut(true);
  close(NO_EFFECT);
}

void SettingWindow::back() {
  close(NO_EFFECT);
}

void SettingWindow::layOut() {
  const double width = mainData.designWidth();
  parts_->background->setWidth(width);
  // Measured from a centred origin, this is 10 units in from the left edge: a width of 800 gives
  // -390.
  parts_->backButton->setX(-width / 2 + 10);
}

}  // namespace quintara::game
