#pragma once
// The behaviour of the gift game's start screen symbol ("GiftStartScreen"): shows the award's
// multiplier in "_multiplierDisplay"; a press anywhere on it starts the game (its root's
// showGameplayScreen, which takes this screen away). Made by GiftGame; event thread only.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Node.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class GiftStartScreen : public runtime::Node {
 public:
  static constexpr std::string_view BEHAVIOUR = "GiftStartScreen";

  std::string className() const override { return "GiftStartScreen"; }

  void displayMultiplier(int multiplier);
  // Stops hearing presses.
  void dispose();

  // The award message shared by both bonus games' start screens, as formatted text.
  static std::string multiplierMessage(int multiplier);

  const std::shared_ptr<runtime::TextField>& multiplierDisplay() const {
    return multiplierDisplay_;
  }

 protected:
  void onBuilt() override;

 private:
  std::shared_ptr<runtime::TextField> multiplierDisplay_;
  runtime::Subscription press_;
};

}  // namespace quintara::game
