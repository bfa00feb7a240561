/*
 * Assembles the store window around an origin at its centre, so the left and top edges have
 * negative coordinates. The children are added from back to front: room, title, list viewport,
 * close button and then the loading layer, which therefore covers the list. The room and the
 * loading shade are stretch shapes that draw into whatever rectangle they are handed, while the
 * other parts are placed once at the design size.
 */
#include "art/store/StoreWindowArt.h"

#include "art/bars/BarPieces.h"
#include "art/bars/StretchShape.h"
#include "art/social/CircleLoadingArt.h"
#include "art/toolkit/ButtonClip.h"
#include "art/toolkit/Icons.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/RoomBackdrop.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Graphics;
using runtime::Node;
using runtime::Rect;

namespace {

using Art = StoreWindowArt;

// The design's top left corner, (-480, -320).
constexpr double kTop = -Art::kDesignHeight / 2;
constexpr double kLeft = -Art::kDesignWidth / 2;

Node::Ptr background() {
  return StretchShape::create(
      "background", {kLeft, kTop, Art::kDesignWidth, Art::kDesignHeight},
      [](Graphics& g, const Rect& r) {
        // Only r can vary here; the header and panel measures are passed as constants, apart from
        // the rectangle's size.
        RoomBackdrop::draw(
            g, r, {Art::kHeaderHeight, Art::kPanelWidth, Art::kPanelTop, Art::kPanelBottom});
      });
}

// The store's name between two chips, centred in the header.
Node::Ptr title() {
  auto node = Node::create("title");
  node->setMouseEnabled(false);
  node->setMouseChildren(false);
  constexpr double kWidth = 360;
  constexpr double kHeight = 44;
  node->addChild(Label::shadowed({}, Art::kTitle, {28, Palette::kGoldLight, true},
                                 {-kWidth / 2, 0, kWidth, kHeight}, 2));
  Graphics& g = node->graphics();
  for (const double x : {-128.0, 128.0}) {
    Icons::coin(g, x, kHeight / 2, 16);
  }
  // Centred in the header's upper 72 units rather than its full 76: the top lands at -320 + (72 -
  // 44) / 2 = -306.
  node->setPosition(0, kTop + (Art::kHeaderHeight - 4 - kHeight) / 2);
  return node;
}

// Here r is the reach along each axis, so a stroke is longer than 2 * r. The second moveTo lifts
// the pen so that the two strokes aren't joined.
void drawCross(Graphics& g, double cx, double cy, double r, std::uint32_t colour) {
  g.lineStyle(5, colour);
  g.moveTo(cx - r, cy - r);
  g.lineTo(cx + r, cy + r);
  g.moveTo(cx + r, cy - r);
  g.lineTo(cx - r, cy + r);
  g.noLineStyle();
}

runtime::Clip::Ptr closeButton(runtime::SymbolLibrary& library) {
  PanelStyle style = BarPieces::wineButton();
  style.radius = 18;
  // The cross spans x 17 to 33 and the label area starts at 40, so the two stay apart. The label
  // is centred in what remains, up to 6 units from the right edge.
  auto button = ButtonClip::make(
      library, "closeButton",
      ButtonClip::panelFace({{0, 0, Art::kCloseWidth, Art::kButtonHeight},
                             style,
                             "CLOSE",
                             {20, Palette::kCream},
                             {40, 0, Art::kCloseWidth - 46, Art::kButtonHeight},
                             [](Node& face, ButtonState s) {
                               drawCross(
                                   face.graphics(), 25, Art::kButtonHeight / 2, 8,
                                   s == ButtonState::Disabled ? 0xAAAAAA : Palette::kGoldLight);
                             }}));
  button->setPosition(kLeft + 10, Art::kButtonTop);
  return button;
}

// The list's viewport: an invisible area the rows are clipped to.
Node::Ptr rowContainer() {
  auto container = Node::create("chipsRowContainer");
  Graphics& g = container->graphics();
  g.beginFill(0x000000, 0);
  g.drawRect(0, 0, Art::kListWidth, Art::kListHeight);
  g.endFill();
  // The viewport sits 6 units inside the panel on every side: x from -414 to 414 and y from -226
  // to 306. Five rows of 106 take 530 of its 532 units.
  container->setPosition(-Art::kListWidth / 2, Art::kListTop);
  return container;
}

Node::Ptr loadingLayer(runtime::SymbolLibrary& library) {
  auto layer = Node::create("loadingLayer");
  // Below the header, so the close button stays within reach; it keeps taps from the rows.
  const double top = kTop + Art::kHeaderHeight;
  layer->addChild(StretchShape::create(
      "background", {kLeft, top, Art::kDesignWidth, Art::kDesignHeight - Art::kHeaderHeight},
      [](Graphics& g, const Rect& r) {
        g.beginFill(Palette::kInk, 0.72);
        g.drawRect(r.x, r.y, r.width, r.height);
        g.endFill();
      }));
  auto circle = CircleLoadingArt::make(library);
  circle->setName("loading");
  circle->setMouseEnabled(false);
  circle->setPosition(0, -10);
  layer->addChild(circle);
  // The name "message" goes to the front text, not to the holder or the shadow.
  layer->addChild(Label::shadowed("message", Art::kLoadingText, {22, Palette::kCream, true},
                                  {-300, 44, 600, 36}, 2));
  return layer;
}

}  // namespace

Node::Ptr StoreWindowArt::make(runtime::SymbolLibrary& library) {
  auto root = Node::create();
  root->addChild(background());
  root->addChild(title());
  root->addChild(rowContainer());
  root->addChild(closeButton(library));
  root->addChild(loadingLayer(library));
  return root;
}

}  // namespace quintara::art
