/*
 * Switches between three patterns by visibility alone; they are all created once, in the
 * constructor, and stay children of the content. The sizes are set separately by resize.
 */
#include "game/view/Background.h"

#include "game/CONFIG.h"
#include "game/model/MainData.h"

namespace quintara::game {

Background::Background() {
  addContent("_Background");
  slotPattern_ = part<runtime::Node>(*content, "slotPattern");
  quickActionPattern_ = part<runtime::Node>(*content, "quickActionPattern");
  pickGiftPattern_ = part<runtime::Node>(*content, "pickGiftPattern");
  // Has to follow the three part() calls, since setType dereferences every pattern.
  setType(SLOT_BACKGROUND);
}

void Background::setType(std::string_view type) {
  type_ = std::string(type);
  slotPattern_->setVisible(type == SLOT_BACKGROUND);
  quickActionPattern_->setVisible(type == QUICK_ACTION_BACKGROUND);
  pickGiftPattern_->setVisible(type == PICK_GIFT_BACKGROUND);
}

void Background::resize() {
  if (resized_) {
    return;
  }
  // Later calls return above, so a design width that changes afterwards has no effect.
  resized_ = true;
  const double width = mainData.designWidth();
  for (const runtime::Node::Ptr& pattern : {slotPattern_, quickActionPattern_, pickGiftPattern_}) {
    pattern->setWidth(width);
    pattern->setHeight(CONFIG::ORIGIN_HEIGHT);
  }
  setScale(mainData.stageRatio.value_or(1));
}

}  // namespace quintara::game
