#pragma once
// What the bar and window tests share: a game platform measured for one screen (the hub's
// geometry as the shell computes it), the window and effect layers on the stage, a machine
// record to play on, taps at a node's centre, and a recorder of a view's events in order.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/ScreenGeometry.h"
#include "game/model/MainData.h"
#include "game/view/effectLayer/EffectLayer.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Event.h"
#include "runtime/Stage.h"
#include "tests/game/support/GameHarness.h"

namespace quintara::game::testing {

class BarPlatform {
 public:
  explicit BarPlatform(int width = 1280, int height = 720) : harness(width, height) {
    const ScreenGeometry geometry = ScreenGeometry::fromScreen(width, height);
    MainData& hub = MainData::getInstance();
    hub.realStageWidth = geometry.realStageWidth;
    hub.realStageHeight = geometry.realStageHeight;
    hub.stageRatio = geometry.stageRatio;
    hub.deltaWidth = geometry.deltaWidth;
    harness.stage().addChild(EffectLayer::getInstance());
    harness.showWindowLayer();
  }
  ~BarPlatform() { EffectLayer::getInstance()->removeFromParent(); }

  // A Commoner machine with the given steps, bet, lines and balance.
  static void setMachine(std::vector<int> betSteps, int bet, std::vector<int> lines, double chips) {
    MainData& hub = MainData::getInstance();
    hub.slotsId = 1;
    auto info = std::make_shared<SlotsInfo>();
    info->slotsId = 1;
    info->lines = 20;
    info->betSteps = std::move(betSteps);
    info->jackpot = 50000;
    hub.slotsInfo = info;
    auto slots = std::make_shared<UserSlots>();
    slots->bet = bet;
    slots->lines = std::move(lines);
    hub.userSlots = slots;
    hub.myInfo()->chips = chips;
    hub.setCurrentBet(bet);
  }

  // Press and release at the centre of the node's bounds on the stage.
  void tap(const runtime::Node& node) {
    const runtime::Rect b = node.bounds();
    const runtime::Point centre{b.x + b.width / 2, b.y + b.height / 2};
    harness.stage().pointerDown(centre);
    harness.stage().pointerUp(centre);
  }

  // Advances whole display frames.
  void frames(int count) {
    harness.advanceMs(static_cast<long long>(count) * 1000 /
                      static_cast<long long>(harness.loop().frameRate()));
  }

  GameHarness harness;
};

// Lists the events of the given names that a dispatcher sends, in order.
class EventLog {
 public:
  EventLog(runtime::EventDispatcher& source, std::initializer_list<std::string_view> types) {
    for (std::string_view type : types) {
      subscriptions_.push_back(
          source.subscribe(type, [this](runtime::Event& event) { names.push_back(event.type()); }));
    }
  }
  std::vector<std::string> names;

 private:
  std::vector<runtime::Subscription> subscriptions_;
};

}  // namespace quintara::game::testing
