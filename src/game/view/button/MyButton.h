#pragma once
// A text button made in code: a background clip ("_BackgroundButtonForm_1": 1 normal, 2 hover,
// 3 pressed) and a centred white "Arial" 11 label. Users act on its "mouseUp".

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Clip.h"
#include "runtime/Node.h"
#include "runtime/TextField.h"

namespace quintara::game {

class MyButton : public runtime::Node {
 public:
  static constexpr std::string_view DEFAULT_BACKGROUND = "_BackgroundButtonForm_1";

  MyButton();
  std::string className() const override { return "MyButton"; }

  // Instantiates the background (replacing an earlier one), wires the pointer looks and makes
  // the label once. Throws std::logic_error for an unknown symbol.
  void setBackground(std::string_view symbolName = DEFAULT_BACKGROUND);
  // Sets the text and centres the label on the button's origin.
  void setLabel(std::string_view text);
  // Size the background (not the label), unlike Node::setWidth/setHeight, which scale the node.
  void setWidth(double width);
  void setHeight(double height);

  const runtime::Clip::Ptr& backgroundClip() const { return background_; }
  const runtime::TextField::Ptr& label() const { return label_; }

 private:
  void show(int frame);
  void centreLabel();

  runtime::Clip::Ptr background_;
  runtime::TextField::Ptr label_;
  runtime::Subscription over_, out_, down_, up_;
};

}  // namespace quintara::game
