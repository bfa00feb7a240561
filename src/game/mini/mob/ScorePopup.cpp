/*
 * Turns the counts, bet and multiplier into the texts of the result popup, then holds back the
 * player's press for a while. Building binds the text fields and prepares a one-shot timer;
 * joining the stage starts it, its end reveals the prompt and subscribes to presses, and the first
 * press runs the continue callback. The setters only store values, so display() has to be called
 * after them.
 */
#include "game/mini/mob/ScorePopup.h"

#include <array>
#include <charconv>
#include <stdexcept>

#include "game/mini/StringFormatUtils.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/Timer.h"

namespace quintara::game {

namespace {

// The amount with exactly two decimals, then in the short money form ("2.50" gives "2.5").
std::string money(double amount) {
  // Large enough for these amounts: an int64 bet times two int factors stays under 40 digits
  // before the point. to_chars writes no terminating zero, so the view's length comes from
  // written.ptr.
  std::array<char, 64> text{};
  const auto written =
      std::to_chars(text.data(), text.data() + text.size(), amount, std::chars_format::fixed, 2);
  return StringFormatUtils::miniMoneyFormat(
      std::string_view(text.data(), static_cast<std::size_t>(written.ptr - text.data())));
}

}  // namespace

ScorePopup::ScorePopup() = default;

ScorePopup::~ScorePopup() = default;

void ScorePopup::onBuilt() {
  const struct {
    std::string_view name;
    std::shared_ptr<runtime::TextField>* field;
  } fields[] = {{"_messageDisplay", &messageDisplay_},
                {"_numMobDisplay", &numMobDisplay_},
                {"_numSpecialMobDisplay", &numSpecialMobDisplay_},
                {"_betPerMobDisplay", &betPerMobDisplay_},
                {"_betPerSpecialMobDisplay", &betPerSpecialMobDisplay_},
                {"_totalMobChipDisplay", &totalMobChipDisplay_},
                {"_totalSpecialMobChipDisplay", &totalSpecialMobChipDisplay_},
                {"_rewardDisplay", &rewardDisplay_},
                {"_touchToContinue", &touchToContinue_}};
  // Binds each member through its pointer and throws at the first missing field, so later code
  // uses the fields without null checks.
  for (const auto& f : fields) {
    *f.field = childAs<runtime::TextField>(f.name);
    if (!*f.field) {
      throw std::logic_error("the score popup has no text field " + std::string(f.name));
    }
  }
  messageDisplay_->setMouseEnabled(false);
  touchToContinue_->setVisible(false);
  // Only created here; onJoined() starts it, so time spent off the stage does not count towards
  // the delay.
  delay_ = std::make_unique<runtime::Timer>(runtime::Runtime::current().loop(), TOUCH_DELAY_MS, 1);
  delayEnd_ = delay_->subscribe(runtime::TimerEvent::TIMER_COMPLETE,
                                [this](runtime::Event&) { onDelayEnd(); });
  joined_ = subscribe(runtime::Event::ADDED_TO_STAGE, [this](runtime::Event& event) {
    // Only the popup's own arrival, not its children's.
    if (event.target() == this) {
      onJoined();
    }
  });
}

// Looks the name up in a small table and throws on an unknown one; before onBuilt() has run, a
// known name gives a null pointer.
const std::shared_ptr<runtime::TextField>& ScorePopup::field(std::string_view name) const {
  const std::array<std::pair<std::string_view, const std::shared_ptr<runtime::TextField>*>, 9>
      fields{{{"_messageDisplay", &messageDisplay_},
              {"_numMobDisplay", &numMobDisplay_},
              {"_numSpecialMobDisplay", &numSpecialMobDisplay_},
              {"_betPerMobDisplay", &betPerMobDisplay_},
              {"_betPerSpecialMobDisplay", &betPerSpecialMobDisplay_},
              {"_totalMobChipDisplay", &totalMobChipDisplay_},
              {"_totalSpecialMobChipDisplay", &totalSpecialMobChipDisplay_},
              {"_rewardDisplay", &rewardDisplay_},
              {"_touchToContinue", &touchToContinue_}}};
  for (const auto& [fieldName, f] : fields) {
    if (fieldName == name) {
      return *f;
    }
  }
  throw std::invalid_argument("the score popup has no field " + std::string(name));
}

// Halves as a double, so an odd bet keeps its .5: bet 25, multiplier 2, 3 ordinary and 1 special
// give 3 x 12.5 x 2 + 1 x 25 x 2 = 125.
double ScorePopup::reward() const {
  const double half = static_cast<double>(bet_) / 2;
  return numMobs_ * half * multiply_ + numSpecialMob_ * static_cast<double>(bet_) * multiply_;
}

void ScorePopup::display() {
  const double half = static_cast<double>(bet_) / 2;
  const double whole = static_cast<double>(bet_);
  messageDisplay_->setHtmlText(
      "<p><font color='#082F3C'>You Smashed </font> <font color='#92291E'>" +
      std::to_string(numMobs_ + numSpecialMob_) +
      "</font> <font color='#082F3C'> Mobs!</font> </p>");
  numMobDisplay_->setText(std::to_string(numMobs_));
  numSpecialMobDisplay_->setText(std::to_string(numSpecialMob_));
  betPerMobDisplay_->setText(money(half * multiply_));
  totalMobChipDisplay_->setText(money(numMobs_ * half * multiply_));
  betPerSpecialMobDisplay_->setText(money(whole * multiply_));
  totalSpecialMobChipDisplay_->setText(money(numSpecialMob_ * whole * multiply_));
  rewardDisplay_->setHtmlText(
      "<p><font color='#082F3C'>Your reward is </font> <font color='#92291E'>" +
      StringFormatUtils::numberFormat(reward()) +
      "</font> <font color='#082F3C'> Chips </font> </p>");
}

void ScorePopup::onJoined() {
  // Reset before start, so that joining the stage again begins a fresh delay.
  delay_->reset();
  delay_->start();
}

void ScorePopup::onDelayEnd() {
  touchToContinue_->setVisible(true);
  // After a second delay with no press in between, the existing subscription is kept.
  if (!press_.active()) {
    press_ = subscribe(runtime::PointerEvent::MOUSE_DOWN, [this](runtime::Event&) { onPress(); });
  }
}

void ScorePopup::onPress() {
  press_.reset();
  // The callback is moved into a local because running it may destroy the popup and its member
  // with it. A moved-from std::function has an unspecified state, hence the explicit nullptr.
  if (auto next = std::move(onTouchToContinue)) {
    onTouchToContinue = nullptr;
    // Ends the game: the popup may be gone once it returns.
    next();
  }
}

void ScorePopup::dispose() {
  press_.reset();
  joined_.reset();
  delayEnd_.reset();
  // Null if onBuilt() never got as far as creating the timer.
  if (delay_) {
    delay_->stop();
  }
}

}  // namespace quintara::game
