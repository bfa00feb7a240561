#pragma once
// The thin bar of a kinetic list ("zScrollBarVaro"): the thumb "scrollChild" over the track
// "scrollBackground". At creation it measures d = track height - thumb height as the art draws
// them; setHeight(h) makes the track h and the thumb h - d long.

#include <string>

#include "game/view/BaseView.h"

namespace quintara::game {

class ScrollBarVaro : public BaseView {
 public:
  ScrollBarVaro();
  std::string className() const override { return "ScrollBarVaro"; }

  void setHeight(double h);
  void setWidth(double w);
  // The thumb's size.
  double getHeight() const;
  double getWidth() const;

  runtime::Node::Ptr scrollChild;
  runtime::Node::Ptr background;

 private:
  double d_ = 0;
};

}  // namespace quintara::game
