#pragma once
// The behaviour of the amount symbol ("MoneyEffect"): "_moneySprite" shows the amount before
// the multiplier; the timeline stops on "turn1Finish", where onFrame plays on from "turn2" to
// show the multiplied amount in "_moneyBonusSprite" when the multiplier is above 1, and stops
// being advanced otherwise (or on "turn2Finish"). Each sprite holds a text field "moneyDisplay"
// and a background "bg" that is sized to the text. Children read in onBuilt(); event thread
// only; onFrame allocates nothing until it writes the second amount.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Clip.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class MoneyEffect : public runtime::Clip {
 public:
  static constexpr std::string_view BEHAVIOUR = "MoneyEffect";
  static constexpr std::string_view TURN1_FINISH = "turn1Finish";
  static constexpr std::string_view TURN2 = "turn2";
  static constexpr std::string_view TURN2_FINISH = "turn2Finish";
  // How much wider the background is than the amount.
  static constexpr double BG_PADDING = 10;

  std::string className() const override { return "MoneyEffect"; }

  int multiply() const { return multiply_; }
  // Only stored; read on "turn1Finish".
  void setMultiply(int multiply) { multiply_ = multiply; }
  std::int64_t money() const { return money_; }
  // Writes the amount (short money form) into "_moneySprite".
  void setMoney(std::int64_t money);

  bool canOnFrame() const { return canOnFrame_; }
  void onFrame();

  // The amount texts as shown, for readers of the screen.
  std::string moneyText() const;
  std::string bonusMoneyText() const;

 protected:
  void onBuilt() override;

 private:
  struct Sprite {
    std::shared_ptr<runtime::TextField> moneyDisplay;
    runtime::Node::Ptr bg;
  };
  static Sprite readSprite(const runtime::Node& effect, std::string_view name);
  static void write(const Sprite& sprite, std::int64_t amount);

  Sprite moneySprite_;
  Sprite bonusSprite_;
  int multiply_ = 1;
  std::int64_t money_ = -1;
  bool canOnFrame_ = true;
};

}  // namespace quintara::game
