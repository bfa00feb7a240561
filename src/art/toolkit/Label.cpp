/*
 * Turns a label style into text fields that take no input, centred vertically in a given box.
 * shadowed calls make twice to lay the text over a shifted dark copy.
 */
#include "art/toolkit/Label.h"

namespace quintara::art {

runtime::TextFormat Label::format(const LabelStyle& style) {
  runtime::TextFormat f;
  f.font = style.font;
  f.size = style.size;
  f.color = style.colour;
  f.bold = style.bold;
  f.align = style.align;
  return f;
}

runtime::TextField::Ptr Label::make(std::string name, std::string_view text,
                                    const LabelStyle& style, const runtime::Rect& box) {
  auto field = runtime::TextField::create(std::move(name));
  field->setDefaultTextFormat(format(style));
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setBoxWidth(box.width);
  // The width, format and text must be set before the height is measured. Text 34 high with its
  // gutters in a box of 44 moves down by 5; taller text sticks out equally above and below.
  field->setText(text);
  const double height = field->textHeight() + 2 * runtime::TextField::kGutter;
  field->setBoxHeight(height);
  field->setPosition(box.x, box.y + (box.height - height) / 2);
  return field;
}

runtime::Node::Ptr Label::shadowed(std::string name, std::string_view text, const LabelStyle& style,
                                   const runtime::Rect& box, double offset, std::uint32_t shadow) {
  auto holder = runtime::Node::create();
  holder->setMouseEnabled(false);
  holder->setMouseChildren(false);
  LabelStyle dark = style;
  dark.colour = shadow;
  auto under = make({}, text, dark, {box.x + offset, box.y + offset, box.width, box.height});
  under->setAlpha(0.75);
  // The shadow goes in first to lie underneath. It is a separate field, so changing the front text
  // later leaves it as it was.
  holder->addChild(under);
  holder->addChild(make(std::move(name), text, style, box));
  return holder;
}

}  // namespace quintara::art
