#pragma once
// The behaviour of the luck popup symbol ("LuckPopup"): five special gifts "_giftSpecial1".."5",
// one of which the player chooses. The choice takes the luck result from GiftLogic, shows its
// amount over the chosen special (which plays "zoom") and, at half opacity, amounts of the
// remaining luck values over the four others (which play "fade"); 2000 ms later the popup asks
// the gameplay screen (its parent) to hide it and then calls onLuckPopupClose once with the
// luck gift's object. Presses are heard from creation until a special is chosen. The popup's
// amounts show the amount before the multiplier only. Made by GiftFactory; event thread only.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Clip.h"
#include "runtime/Node.h"
#include "runtime/Timer.h"

namespace quintara::game {

class GiftUI;
class MoneyEffect;
struct PickResult;

class LuckPopup : public runtime::Node {
 public:
  static constexpr std::string_view BEHAVIOUR = "LuckPopup";
  static constexpr std::string_view ZOOM = "zoom";
  static constexpr std::string_view FADE = "fade";
  static constexpr int SPECIALS = 5;
  static constexpr double DELAY_MS = 2000;
  // The popup's amounts are drawn at twice the board's size.
  static constexpr double EFFECT_SCALE = 2;
  static constexpr double FADED_ALPHA = 0.5;

  LuckPopup();
  ~LuckPopup() override;
  std::string className() const override { return "LuckPopup"; }

  // The luck gift's object on the board, and the screen's closing step; set before showing.
  std::shared_ptr<GiftUI> belongToGiftUI;
  std::function<void(const std::shared_ptr<GiftUI>&)> onLuckPopupClose;

  // Reveals the luck result (see above). With no result nothing is revealed, but the popup
  // still closes after the delay, so the game can end.
  void handlePickGift(const std::optional<PickResult>& result);
  // Stops hearing presses and cancels the closing delay.
  void dispose();

  // The luck values not yet shown (10, 10, 15, 15, 20 at first).
  const std::vector<int>& luckValues() const { return luckValues_; }
  // The chosen special (1 to 5), or 0.
  int chosenSpecial() const { return chosen_; }
  const runtime::Clip::Ptr& special(int n) const { return specials_.at(n - 1); }
  // The amounts shown over the specials, in the order added (the chosen one first).
  const std::vector<std::shared_ptr<MoneyEffect>>& moneyEffects() const { return effects_; }

 protected:
  void onBuilt() override;

 private:
  void onPress(runtime::Event& event);
  std::shared_ptr<MoneyEffect> addMoneyEffect(const runtime::Clip& special, std::int64_t money,
                                              int multiply);
  void onDelayEnd();

  std::array<runtime::Clip::Ptr, SPECIALS> specials_;
  std::vector<int> luckValues_{10, 10, 15, 15, 20};
  std::vector<std::shared_ptr<MoneyEffect>> effects_;
  int chosen_ = 0;
  runtime::Subscription press_;
  std::unique_ptr<runtime::Timer> delay_;
  runtime::Subscription delayEnd_;
};

}  // namespace quintara::game
