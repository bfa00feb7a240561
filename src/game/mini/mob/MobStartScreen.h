#pragma once
// The behaviour of the mob game's start screen symbol ("MobStartScreen"): shows the award's
// multiplier in "_multiplierDisplay"; a click on "_startButton" starts the game (its root's
// showGameplayScreen, which takes this screen away). Made by MobGame; event thread only.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Node.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class MobStartScreen : public runtime::Node {
 public:
  static constexpr std::string_view BEHAVIOUR = "MobStartScreen";

  std::string className() const override { return "MobStartScreen"; }

  void displayMultiplier(int multiplier = 1);
  // Stops hearing the button.
  void dispose();

  const std::shared_ptr<runtime::TextField>& multiplierDisplay() const {
    return multiplierDisplay_;
  }
  const runtime::Node::Ptr& startButton() const { return startButton_; }

 protected:
  void onBuilt() override;

 private:
  std::shared_ptr<runtime::TextField> multiplierDisplay_;
  runtime::Node::Ptr startButton_;
  runtime::Subscription click_;
};

}  // namespace quintara::game
