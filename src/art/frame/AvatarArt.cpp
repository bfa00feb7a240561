#include "art/frame/AvatarArt.h"

#include "art/toolkit/Icons.h"
#include "art/toolkit/Palette.h"
#include "art/toolkit/Spinner.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Gradient;

void AvatarArt::addParts(runtime::Node& root, double size) {
  const double radius = size * 0.16;
  auto holder = runtime::Node::create("avatarBackground");
  {
    runtime::Graphics& g = holder->graphics();
    g.beginGradientFill(Gradient::linear({0, 0}, {0, size}, {{0, 0x5C6B86}, {1, 0x262D3D}}));
    g.drawRoundRect(0, 0, size, size, radius);
    g.endFill();
    Icons::person(g, {size * 0.16, size * 0.18, size * 0.68, size * 0.82}, 0xAEB8CC, 0.9);
  }
  // The picture the avatar puts in the holder is cut to the frame's rounded outline, so that its
  // corners do not stand out of the frame (the avatar sets the clip's rectangle).
  holder->setClipCornerRadius(radius);
  root.addChild(holder);

  // A ring inside the frame's square (outer and inner outline in one even-odd fill), so the
  // mask's bounds are exactly the picture's area.
  auto mask = runtime::Node::create("avatarMask");
  {
    runtime::Graphics& g = mask->graphics();
    const double rim = std::max(2.0, size * 0.05);
    g.beginGradientFill(Gradient::linear(
        {0, 0}, {size, size},
        {{0, Palette::kGoldLight}, {0.5, Palette::kGold}, {1, Palette::kGoldDark}}));
    g.drawRoundRect(0, 0, size, size, radius);
    g.drawRoundRect(rim, rim, size - 2 * rim, size - 2 * rim, std::max(0.0, radius - rim));
    g.endFill();
  }
  root.addChild(mask);

  auto loading = Spinner::make("loading", size * 0.22, Palette::kWhite);
  loading->setPosition(size / 2, size / 2);
  loading->setVisible(false);
  root.addChild(loading);

  auto choose = runtime::Node::create("chooseStatus");
  Icons::check(choose->graphics(), size - size * 0.14, size * 0.14, size * 0.13);
  choose->setVisible(false);
  root.addChild(choose);
}

runtime::Node::Ptr AvatarArt::makeDefault(runtime::SymbolLibrary&) {
  auto root = runtime::Node::create();
  addParts(*root, kDefaultSize);
  return root;
}

runtime::Node::Ptr AvatarArt::makePlaced(runtime::SymbolLibrary& library, double size) {
  runtime::Node::Ptr avatar = library.makeNode("Avatar", [] { return runtime::Node::create(); });
  addParts(*avatar, size);
  return avatar;
}

}  // namespace quintara::art
