/*
 * Lets the player pick a stock picture and a name, then sends both. The constructor fills the
 * strip and selects its first choice, presses on choices move the selection and refresh the
 * preview, and confirm() reads the selection and the field. The player's current name is read
 * afresh from mainData whenever it is needed, so the field is compared with the name as it stands
 * then.
 */
#include "game/view/window/EditProfileWindow.h"

#include "game/control/MainCommand.h"
#include "game/model/MainData.h"
#include "game/view/ScrollView/ScrollViewVaro.h"
#include "game/view/avatar/Avatar.h"
#include "runtime/Event.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace quintara::game {

using runtime::Event;
using runtime::PointerEvent;

EditProfileWindow::EditProfileWindow() {
  addContent("zEditProfileWindow");
  runtime::Node& root = *content;
  preview_ = part<Avatar>(root, "avatar");
  displayNameTxt_ = part<runtime::TextField>(root, "displayNameTxt");

  const runtime::Node::Ptr container = part<runtime::Node>(root, "avatarContainer");
  // Read before the container is handed to the strip, while it still has its place in the art; if
  // it has no index, the strip goes in as the last child.
  const std::size_t place = root.childIndex(*container).value_or(root.numChildren());
  strip_ = std::make_shared<ScrollViewVaro>();
  strip_->isScrollVertical = false;
  strip_->setData(container, CHOICE_GAP);
  // Where the container was, so that the viewport stays where the art put it.
  root.addChildAt(strip_, place);

  // Pictures match by their whole address. If the player has picture 3, the preview shows it and
  // the strip offers 1, 2, 4, 5 and 6, with 1 selected.
  const std::string current = mainData.myInfo()->avatar.value_or("");
  for (int n = 1; n <= STOCK_AVATAR_COUNT; ++n) {
    avatarList_.push_back(stockAvatar(n));
    if (avatarList_.back() == current) {
      preview_->addImg(current);
    } else {
      addChoice(avatarList_.back());
    }
  }
  displayNameTxt_->setText(currentName());

  const runtime::Node::Ptr okButton = part<runtime::Node>(root, "okButton");
  controls_.push_back(okButton->subscribe(PointerEvent::MOUSE_UP, [this](Event&) { confirm(); }));
  const runtime::Node::Ptr closeButton = part<runtime::Node>(root, "closeButton");
  controls_.push_back(closeButton->subscribe(PointerEvent::MOUSE_UP, [this](Event&) {
    const runtime::Node::Ptr keep = shared_from_this();
    close(NO_EFFECT);
  }));
}

EditProfileWindow::~EditProfileWindow() = default;

std::string EditProfileWindow::stockAvatar(int n) {
  return MainData::getInstance().pictureServer + "/TallisService/images/ava" + std::to_string(n) +
         ".jpg";
}

void EditProfileWindow::addChoice(const std::string& address) {
  std::shared_ptr<Avatar> choice = Avatar::create();
  choice->setY(CHOICE_Y);
  choice->addImg(address);
  choice->setWidth(CHOICE_SIZE);
  choice->setHeight(CHOICE_SIZE);
  // A raw pointer, so that the handler does not own the choice; a share is taken only when a press
  // arrives.
  Avatar* const pressed = choice.get();
  controls_.push_back(choice->subscribe(PointerEvent::MOUSE_DOWN, [this, pressed](Event&) {
    choose(std::static_pointer_cast<Avatar>(pressed->shared_from_this()));
  }));
  strip_->addRow(choice);
  choices_.push_back(choice);
  // Only the mark is set here, so the preview keeps the player's current picture until another
  // choice is pressed.
  if (!selected_) {
    selected_ = choice;
    selected_->chooseStatus->setVisible(true);
  }
}

void EditProfileWindow::choose(const std::shared_ptr<Avatar>& choice) {
  if (choice == selected_) {
    return;
  }
  if (selected_) {
    selected_->chooseStatus->setVisible(false);
  }
  choice->chooseStatus->setVisible(true);
  selected_ = choice;
  preview_->addImg(choice->avatarSrc);
}

std::string EditProfileWindow::currentName() const {
  return mainData.myInfo()->displayName.value_or("");
}

void EditProfileWindow::onStageChanged() {
  runtime::Stage* const stage = this->stage();
  if (stage == nullptr) {
    stageRelease_.reset();
    return;
  }
  // Listens on the stage rather than on the field, because a release elsewhere is what shows that
  // the field has lost the focus.
  stageRelease_ = stage->subscribe(PointerEvent::MOUSE_UP, [this](Event&) { onStageRelease(); });
}

void EditProfileWindow::onStageRelease() {
  const runtime::Stage* const stage = this->stage();
  const bool focused = stage != nullptr && stage->focus() == displayNameTxt_.get();
  const std::string name = currentName();
  // With the name "Ann", a release in the field empties it; typed text such as "Bo" is left alone,
  // and an empty field left behind shows "Ann" again.
  if (focused && displayNameTxt_->text() == name) {
    displayNameTxt_->setText("");
  } else if (!focused && displayNameTxt_->text().empty()) {
    displayNameTxt_->setText(name);
  }
}

void EditProfileWindow::confirm() {
  // The window is finished once confirmed: a second release while it shrinks sends nothing.
  if (confirmed_) {
    return;
  }
  confirmed_ = true;
  const runtime::Node::Ptr keep = shared_from_this();
  const std::string current = currentName();
  const std::string& typed = displayNameTxt_->text();
  const std::string name = typed.empty() || typed == current ? current : typed;
  // With nothing selected an empty picture address is sent.
  MainCommand::getInstance().clientToServerCommand.updateUserProfile(
      selected_ ? selected_->avatarSrc : std::string(), name);
  close(MIDDLE_EFFECT);
}

}  // namespace quintara::game
