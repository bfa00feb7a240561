/*
 * Stacks a button, a fixed caption and an empty text field in one node. Caption and field are
 * siblings laid over the button, not parts of its face, so both refuse the mouse to keep them from
 * taking its clicks.
 */
#include "art/frame/ChipBonusArt.h"

#include "art/toolkit/ButtonClip.h"
#include "art/toolkit/Icons.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "runtime/Graphics.h"
#include "runtime/TextField.h"

namespace quintara::art {

runtime::Node::Ptr ChipBonusArt::make(runtime::SymbolLibrary& library) {
  auto root = runtime::Node::create("chipBonus");
  PanelStyle style = Panel::accent(Tier::Royal);
  style.radius = 20;
  auto button = ButtonClip::make(
      library, "bonusButton",
      ButtonClip::panelFace(
          {{0, 0, kWidth, kHeight}, style, "", {}, {}, [](runtime::Node& face, ButtonState s) {
             runtime::Graphics& g = face.graphics();
             // The face is drawn per state, so only the disabled one gets the dull colours.
             const bool off = s == ButtonState::Disabled;
             const std::uint32_t body = off ? 0xC8BC9C : Palette::kGold;
             const std::uint32_t rim = off ? 0x7A705A : Palette::kGoldDark;
             Icons::coin(g, 28, 42, 14, body, rim);
             Icons::coin(g, 42, 30, 14, body, rim);
             Icons::coin(g, 24, 22, 11, body, rim);
           }}));
  root->addChild(button);
  auto caption = Label::make("bonusCaption", "FREE CHIPS", {14, Palette::kGoldLight},
                             {62, 6, kWidth - 74, 20});
  caption->setMouseEnabled(false);
  root->addChild(caption);
  auto text = runtime::TextField::create("bonusTxt");
  text->setDefaultTextFormat(Label::format({20, Palette::kWhite, true}));
  text->setSelectable(false);
  text->setMouseEnabled(false);
  // The field starts at x 62, clear of the coins, which reach 42 + 14 = 56, and ends at 62 + 226 =
  // 288, 12 short of the button's edge.
  text->setBoxSize(kWidth - 74, 32);
  text->setPosition(62, 26);
  root->addChild(text);
  return root;
}

}  // namespace quintara::art
