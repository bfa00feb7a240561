#pragma once
// The lobby's timed chip bonus, over the art's "chipBonus": "bonusTxt" shows "COLLECT <chips>"
// with the button enabled while the bonus is due, else the countdown ("H:MM:SS", whole seconds
// rounded up) with the button disabled, and "..." before the server has told anything. The
// countdown runs on the loop's clock, ticking once a second only while started (the lobby on the
// stage). A release on the enabled button sends "collectBonus" and disables it until the
// server's answer sets the offer again; the server alone decides.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/EventDispatcher.h"
#include "runtime/Node.h"

namespace quintara::runtime {
class TextField;
class Timer;
}  // namespace quintara::runtime

namespace quintara::game {

class MainData;
class MobileButton;

class ChipBonusPanel {
 public:
  ChipBonusPanel(const runtime::Node::Ptr& root, MainData& hub);
  ~ChipBonusPanel();
  ChipBonusPanel(const ChipBonusPanel&) = delete;
  ChipBonusPanel& operator=(const ChipBonusPanel&) = delete;

  // Follows the hub's offer, asks "getBonusInfo" (now, and again when the lobby room is joined)
  // and starts the countdown.
  void start();
  // Stops the countdown and the following; nothing ticks afterwards.
  void stop();
  bool ticking() const;

  // "3:59:59" for 14399 s; minutes and seconds of two digits.
  static std::string countdownText(std::int64_t seconds);

 private:
  void refresh();
  void collect();

  MainData& hub_;
  std::shared_ptr<MobileButton> button_;
  std::shared_ptr<runtime::TextField> text_;
  std::unique_ptr<runtime::Timer> timer_;
  runtime::Subscription offerSub_;
  runtime::Subscription joinedSub_;
  runtime::Subscription tickSub_;
  runtime::Subscription releaseSub_;
  bool collecting_ = false;
};

}  // namespace quintara::game
