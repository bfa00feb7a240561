#pragma once
// The avatar chooser ("zEditProfileWindow"): the stock pictures other than the player's current
// one in a sideways strip, the first of them selected; a press on a choice selects it and shows
// it in the large preview. The name field starts with the player's name; while the window is on
// the stage, every release clears the field when it has the focus and still shows that name,
// and puts the name back when it has lost the focus empty. OK sends the selected picture and the
// new name (the current one when the field is empty or unchanged) and closes with
// "middleEffect"; the close button closes and sends nothing. Made anew for every opening.

#include <memory>
#include <string>
#include <vector>

#include "game/view/window/BaseWindow.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class Avatar;
class ScrollViewVaro;

class EditProfileWindow : public BaseWindow {
 public:
  static constexpr int STOCK_AVATAR_COUNT = 6;
  // Between two choices in the strip.
  static constexpr double CHOICE_GAP = 6;
  static constexpr double CHOICE_SIZE = 101;
  static constexpr double CHOICE_Y = 4;

  EditProfileWindow();
  ~EditProfileWindow() override;
  std::string className() const override { return "EditProfileWindow"; }

  // Stock picture n (1 to 6) on the hub's picture server.
  static std::string stockAvatar(int n);

  // The six stock addresses in order.
  const std::vector<std::string>& avatarList() const { return avatarList_; }
  // The choices offered, in the strip's order.
  const std::vector<std::shared_ptr<Avatar>>& choices() const { return choices_; }
  const std::shared_ptr<Avatar>& selected() const { return selected_; }
  const std::shared_ptr<Avatar>& preview() const { return preview_; }
  const std::shared_ptr<runtime::TextField>& nameField() const { return displayNameTxt_; }
  const std::shared_ptr<ScrollViewVaro>& strip() const { return strip_; }

 protected:
  void onStageChanged() override;

 private:
  void addChoice(const std::string& address);
  void choose(const std::shared_ptr<Avatar>& choice);
  void onStageRelease();
  void confirm();
  std::string currentName() const;

  std::vector<std::string> avatarList_;
  std::vector<std::shared_ptr<Avatar>> choices_;
  std::shared_ptr<Avatar> selected_;
  std::shared_ptr<Avatar> preview_;
  std::shared_ptr<runtime::TextField> displayNameTxt_;
  std::shared_ptr<ScrollViewVaro> strip_;
  std::vector<runtime::Subscription> controls_;
  runtime::Subscription stageRelease_;
  bool confirmed_ = false;
};

}  // namespace quintara::game
