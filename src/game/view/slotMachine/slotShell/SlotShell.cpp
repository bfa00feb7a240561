/*
 * Shows a reel symbol through two nested clips: the outer one is either still or playing its
 * highlight, the inner one holds the icon of the chosen id. The theme picks the outer clip from
 * the symbol library, and construction throws if either clip is missing, so the other methods use
 * both unchecked.
 */
#include "game/view/slotMachine/slotShell/SlotShell.h"

#include <stdexcept>

#include "runtime/Clip.h"
#include "runtime/Runtime.h"

namespace quintara::game {

std::string_view SlotShell::symbolSetFor(std::string_view theme) {
  if (theme == NOBLE) {
    return "zSlotAllNoble";
  }
  if (theme == ROYAL) {
    return "zSlotAllRoyal";
  }
  return "zSlotAll";
}

std::string_view SlotShell::themeForSlotsId(int slotsId) {
  switch (slotsId) {
    case 2:
      return NOBLE;
    case 3:
      return ROYAL;
    default:
      return COMMONER;
  }
}

SlotShell::SlotShell(std::string_view theme) : theme_(theme) {
  const std::string_view setName = symbolSetFor(theme);
  symbol_ = runtime::Runtime::current().symbols().createAs<runtime::Clip>(setName);
  if (!symbol_) {
    throw std::logic_error("no symbol set clip '" + std::string(setName) + "'");
  }
  icons_ = std::dynamic_pointer_cast<runtime::Clip>(symbol_->findPath("all_icon"));
  if (!icons_) {
    throw std::logic_error("symbol set '" + std::string(setName) + "' has no 'all_icon' clip");
  }
  // The icons are chosen by code, never by a playing timeline.
  icons_->stop();
  addChild(symbol_);
  setId(0);
}

void SlotShell::setId(int id) {
  if (id < 0 || id >= icons_->totalFrames()) {
    return;
  }
  id_ = id;
  symbol_->gotoAndStop(1);
  // Frames count from 1 but ids from 0: id 3 shows frame 4, and with seven frames id 6 is the last
  // accepted.
  icons_->gotoAndStop(id + 1);
}

void SlotShell::showTwinkle() {
  symbol_->gotoAndPlay(1);
}

void SlotShell::hideTwinkle() {
  symbol_->gotoAndStop(1);
}

// No separate flag is kept; the clip's playing state is the highlight's state.
bool SlotShell::twinkling() const {
  return symbol_->playing();
}

}  // namespace quintara::game
