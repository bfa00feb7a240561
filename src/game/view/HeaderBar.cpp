/*
 * Finds the strip's parts in its art, wires the balance and settings buttons, and stretches the
 * strip to the design width. Both buttons open their windows through WindowLayer, and a window
 * built once is held here for later openings. Being on the stage decides whether the bar hears the
 * hub's machine information, from which the jackpot text is written. The balance text is animated
 * by EffectLayer, so it can lag behind the stored value.
 */
#include "game/view/HeaderBar.h"

#include <array>
#include <cmath>

#include "game/CONFIG.h"
#include "game/model/MainData.h"
#include "game/supportClass/SupportClass.h"
#include "game/view/button/MobileButton.h"
#include "game/view/effectLayer/EffectLayer.h"
#include "game/view/slotMachine/slotShell/SlotShell.h"
#include "game/view/window/SettingWindow.h"
#include "game/view/window/StoreWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Clip.h"
#include "runtime/Event.h"
#include "runtime/TextField.h"

namespace quintara::game {

using runtime::Event;
using runtime::PointerEvent;

HeaderBar::HeaderBar() {
  addContent("_HeaderBar");
  const runtime::Node& root = *content;
  bgPattern_ = part<runtime::Node>(root, "bgPattern");
  backBtn = part<MobileButton>(root, "back");
  myMoneyBtn = part<MobileButton>(root, "myMoney");
  myMoneyTxt_ = part<runtime::TextField>(root, "myMoneyTxt");
  jackpot_ = part<runtime::Node>(root, "jackpot");
  jackpotIcon_ = part<runtime::Clip>(root, "jackpotIcon");
  jackpotTxt_ = part<runtime::TextField>(root, "jackpotTxt");
  payTableBtn = part<MobileButton>(root, "payTable");
  settingButton_ = part<MobileButton>(root, "settingButton");

  settingRelease_ =
      settingButton_->subscribe(PointerEvent::MOUSE_UP, [this](Event&) { openSettings(); });
  moneyRelease_ = myMoneyBtn->subscribe(PointerEvent::MOUSE_UP, [this](Event&) { openStore(); });
  // The text lies over the balance button; without this it could take the presses meant for the
  // button.
  myMoneyTxt_->setMouseEnabled(false);
  myMoneyTxt_->setText("0");
  jackpotIcon_->gotoAndStop(SlotShell::themeForSlotsId(mainData.slotsId));
}

void HeaderBar::openSettings() {
  if (settingWindow_) {
    // Kept between openings, it shows what holds now.
    settingWindow_->applyCurrentSettings();
  } else {
    settingWindow_ = std::make_shared<SettingWindow>();
  }
  WindowLayer::getInstance()->openWindow(settingWindow_);
}

void HeaderBar::openStore() {
  // Built at the first press and reopened after.
  if (!storeWindow_) {
    storeWindow_ = std::make_shared<StoreWindow>();
  }
  WindowLayer::getInstance()->openWindow(storeWindow_);
}

// The subscription is made on entry and dropped on exit, so machine information that arrives while
// the bar is off the stage does not reach it.
void HeaderBar::onStageChanged() {
  if (!onStage()) {
    slotsInfo_.reset();
    return;
  }
  slotsInfo_ =
      mainData.subscribe(MainData::GET_SLOTS_INFO_SUCCESS, [this](Event&) { onSlotsInfo(); });
}

void HeaderBar::resize() {
  if (laidOut_) {
    return;
  }
  laidOut_ = true;
  const double width = mainData.designWidth();
  const double pad = CONFIG::BUTTON_PADDING_HEADER;
  bgPattern_->setWidth(width);
  const std::array<const runtime::Node*, 5> shared{backBtn.get(), myMoneyBtn.get(), jackpot_.get(),
                                                   settingButton_.get(), payTableBtn.get()};
  double sum = 0;
  for (const runtime::Node* element : shared) {
    sum += element->width();
  }
  // Four gaps are taken off: before back, after back, after the jackpot and after pay table;
  // balance and jackpot touch. The balance and jackpot buttons share what is left, rounded to a
  // whole number. With width 1000, widths summing to 700 and pad 10, each grows by (1000 - 700 -
  // 40) / 2 = 130. Should the parts be too wide, extra is negative and both shrink.
  const double extra = std::floor((width - sum - pad * 4) / 2 + 0.5);
  myMoneyBtn->setWidth(myMoneyBtn->width() + extra);
  jackpot_->setWidth(jackpot_->width() + extra);

  // Placed from left to right, since each x is built on the x and the already widened width of its
  // neighbour.
  backBtn->setX(pad);
  myMoneyBtn->setX(backBtn->x() + backBtn->width() + pad);
  myMoneyTxt_->setX(myMoneyBtn->x() + MONEY_TEXT_INSET);
  myMoneyTxt_->setBoxWidth(myMoneyBtn->width() - MONEY_TEXT_NARROWING);
  jackpot_->setX(myMoneyBtn->x() + myMoneyBtn->width());
  jackpotIcon_->setX(jackpot_->x() + JACKPOT_ICON_INSET);
  // The box width must be set before x, because the right alignment below subtracts the text's
  // width.
  jackpotTxt_->setBoxWidth(jackpot_->width() - JACKPOT_TEXT_NARROWING);
  jackpotTxt_->setX(jackpot_->x() + jackpot_->width() - jackpotTxt_->width() -
                    JACKPOT_TEXT_RIGHT_INSET);
  payTableBtn->setX(jackpot_->x() + jackpot_->width() + pad);
  settingButton_->setX(payTableBtn->x() + payTableBtn->width() + pad);

  setScale(mainData.stageRatio.value_or(1));
  setPosition(0, 0);
}

void HeaderBar::setMyMoney(double chips) {
  myMoney_ = chips;
  EffectLayer::getInstance()->addEffectIncreaseText(myMoneyTxt_, chips);
}

void HeaderBar::onSlotsInfo() {
  const std::shared_ptr<SlotsInfo>& info = mainData.slotsInfo;
  // Information for a machine other than the current one is ignored, leaving the jackpot text as
  // it was.
  if (!info || info->slotsId != mainData.slotsId) {
    return;
  }
  jackpotTxt_->setText(info->jackpot == 0 ? std::string("0")
                                          : SupportClass::formatNumber(info->jackpot));
}

}  // namespace quintara::game
