/*
 * Stretches a list's scroll bar while keeping track and thumb a fixed length apart.
 */
#include "game/view/scrollBar/ScrollBarVaro.h"

namespace quintara::game {

ScrollBarVaro::ScrollBarVaro() {
  addContent("zScrollBarVaro");
  scrollChild = part<runtime::Node>(*content, "scrollChild");
  background = part<runtime::Node>(*content, "scrollBackground");
  d_ = background->height() - scrollChild->height();
}

void ScrollBarVaro::setHeight(double h) {
  scrollChild->setHeight(h - d_);
  background->setHeight(h);
}

void ScrollBarVaro::setWidth(double w) {
  scrollChild->setWidth(w);
  background->setWidth(w);
}

// The size read back is the thumb's: with d_ = 20, setHeight(300) is followed by 280 here, not
// 300.
double ScrollBarVaro::getHeight() const {
  return scrollChild->height();
}

double ScrollBarVaro::getWidth() const {
  return scrollChild->width();
}

}  // namespace quintara::game
