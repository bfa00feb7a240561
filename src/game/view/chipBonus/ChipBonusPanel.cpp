/*
 * Shows a timed bonus as a countdown or as an enabled collect button. refresh() derives both the
 * text and the button from the hub's offer, the loop's clock and collecting_; the timer's ticks,
 * the hub's offer updates and the release handler all go through it. start() makes the timer and
 * the hub subscriptions and stop() drops them, while the release subscription made in the
 * constructor stays.
 */
#include "game/view/chipBonus/ChipBonusPanel.h"

#include <stdexcept>

#include "game/control/MainCommand.h"
#include "game/model/MainData.h"
#include "game/supportClass/SupportClass.h"
#include "game/view/button/MobileButton.h"
#include "runtime/Event.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/Timer.h"

namespace quintara::game {

using runtime::Event;

namespace {

template <class T>
std::shared_ptr<T> partOf(const runtime::Node& root, std::string_view name) {
  auto typed = std::dynamic_pointer_cast<T>(root.findPath(name));
  if (!typed) {
    throw std::logic_error("chipBonus has no " + std::string(name));
  }
  return typed;
}

}  // namespace

ChipBonusPanel::ChipBonusPanel(const runtime::Node::Ptr& root, MainData& hub)
    : hub_(hub),
      button_(partOf<MobileButton>(*root, "bonusButton")),
      text_(partOf<runtime::TextField>(*root, "bonusTxt")) {
  releaseSub_ = button_->subscribe(runtime::PointerEvent::MOUSE_UP, [this](Event&) { collect(); });
  refresh();
}

// Defined here because the header only forward-declares Timer, and destroying the unique_ptr needs
// the complete type.
ChipBonusPanel::~ChipBonusPanel() = default;

void ChipBonusPanel::start() {
  offerSub_ = hub_.subscribe(MainData::UPDATE_CHIP_BONUS, [this](Event&) {
    collecting_ = false;
    refresh();
  });
  // Made on every start: the lobby outlives the runtime of a test, a timer must not.
  joinedSub_ = hub_.subscribe(MainData::JOIN_LOBBY_SUCCESS, [](Event&) {
    MainCommand::getInstance().clientToServerCommand.getBonusInfo();
  });
  timer_ = std::make_unique<runtime::Timer>(runtime::Runtime::current().loop(), 1000);
  tickSub_ = timer_->subscribe(runtime::TimerEvent::TIMER, [this](Event&) { refresh(); });
  timer_->start();
  refresh();
  MainCommand::getInstance().clientToServerCommand.getBonusInfo();
}

void ChipBonusPanel::stop() {
  tickSub_.reset();
  timer_.reset();
  offerSub_.reset();
  joinedSub_.reset();
}

bool ChipBonusPanel::ticking() const {
  return timer_ && timer_->running();
}

std::string ChipBonusPanel::countdownText(std::int64_t seconds) {
  const auto two = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  // 3725 s gives 1 hour, 62 % 60 = 2 minutes and 5 seconds, so "1:02:05"; hours are neither padded
  // nor wrapped at 24.
  return std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

void ChipBonusPanel::refresh() {
  const std::shared_ptr<ChipBonusOffer>& offer = hub_.chipBonus();
  const std::int64_t now = runtime::Runtime::current().loop().nowMs();
  std::string text = "...";
  bool due = false;
  if (offer) {
    due = offer->dueAt(now);
    // Adding 999 before the division rounds up: 1 ms left shows "0:00:01" and 1001 ms shows
    // "0:00:02".
    text = due ? "COLLECT " + SupportClass::formatNumber(offer->bonusChips)
               : countdownText((offer->dueAtMs - now + 999) / 1000);
  }
  if (text_->text() != text) {
    text_->setText(text);
  }
  const bool enable = due && !collecting_;
  // setEnable() also sets the look, so calling it on every tick would put a pressed button back to
  // frame 1.
  if (button_->enable() != enable) {
    button_->setEnable(enable);
  }
}

void ChipBonusPanel::collect() {
  if (!button_->enable()) {
    return;
  }
  // Set before refresh() so that the button goes disabled at once, and kept until the next offer
  // update so that the ticks in between do not enable it again.
  collecting_ = true;
  refresh();
  MainCommand::getInstance().clientToServerCommand.collectBonus();
}

}  // namespace quintara::game
