/*
 * Builds the alert and loading windows around their own origin, so a window is centred by placing
 * its root at the centre of the screen. Both start with the same framed panel at their own size
 * and add their contents over it. Coordinates therefore run from minus half to plus half the size.
 */
#include "art/frame/WindowArt.h"

#include "art/toolkit/ButtonClip.h"
#include "art/toolkit/Icons.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "art/toolkit/Spinner.h"
#include "runtime/Graphics.h"
#include "runtime/TextField.h"

namespace quintara::art {

namespace {

// Draws back to front in one Graphics: shadow, frame, inner rule, corner stars. The shadow is
// shifted by 6 and 10, so only its right and lower edges show past the panel.
runtime::Node::Ptr windowPanel(double width, double height) {
  auto panel = runtime::Node::create("panel");
  PanelStyle style = Panel::frame();
  style.radius = 22;
  style.borderWidth = 4;
  runtime::Graphics& g = panel->graphics();
  // A soft drop shadow under the panel.
  g.beginFill(0x000000, 0.35);
  g.drawRoundRect(-width / 2 + 6, -height / 2 + 10, width, height, 24);
  g.endFill();
  Panel::draw(g, {-width / 2, -height / 2, width, height}, style);
  // A thin inner gold rule.
  g.lineStyle(1.5, Palette::kGold, 0.45);
  g.drawRoundRect(-width / 2 + 12, -height / 2 + 12, width - 24, height - 24, 14);
  // Ends the rule's stroke, which would otherwise carry over to figures drawn afterwards.
  g.noLineStyle();
  for (double side : {-1.0, 1.0}) {
    Icons::star(g, side * (width / 2 - 30), -height / 2 + 30, 9, 4, Palette::kGold, 0.9);
  }
  return panel;
}

}  // namespace

runtime::Node::Ptr WindowArt::makeAlert(runtime::SymbolLibrary& library) {
  auto root = runtime::Node::create();
  root->addChild(windowPanel(kAlertWidth, kAlertHeight));

  auto notice = runtime::TextField::create("notice");
  runtime::TextFormat format = Label::format({22, Palette::kCream, true});
  notice->setDefaultTextFormat(format);
  notice->setSelectable(false);
  notice->setMouseEnabled(false);
  notice->setBoxSize(kNoticeWidth, 40);
  // Half the box height of 40 above the origin, so the notice box is centred in the panel.
  notice->setPosition(-kNoticeWidth / 2, -20);
  root->addChild(notice);

  const runtime::Rect okArea{0, 0, 170, 54};
  auto close = ButtonClip::make(
      library, "closeButton",
      ButtonClip::panelFace(
          {okArea, Panel::accent(Tier::Commoner), "OK", {24, Palette::kWhite}, {}, {}}));
  // 160 - 54 - 24 gives y = 82, which leaves 24 units below the button.
  close->setPosition(-okArea.width / 2, kAlertHeight / 2 - okArea.height - 24);
  root->addChild(close);

  auto circle = Spinner::make("loadingCircle", 24, Palette::kGoldLight);
  circle->setPosition(0, 64);
  root->addChild(circle);
  return root;
}

// The library is unused because this window has no button to build.
runtime::Node::Ptr WindowArt::makeLoading(runtime::SymbolLibrary&) {
  auto root = runtime::Node::create();
  root->addChild(windowPanel(300, 190));
  auto spinner = Spinner::make("busy", 34, Palette::kGoldLight, 5);
  spinner->setPosition(0, -22);
  root->addChild(spinner);
  root->addChild(
      Label::shadowed("loadingText", "LOADING...", {22, Palette::kGold}, {-140, 28, 280, 40}));
  return root;
}

}  // namespace quintara::art
