/*
 * Builds the board tile and the opened gifts' pictures as clips. Each figure is drawn once into
 * its own node through GiftDrawing::shape, and the frames then only choose or pose those nodes.
 * The tile has two still frames put together by hand, while a picture's frames come from a
 * GiftTimeline, which is filled first and copied into the clip last.
 */
#include "art/gift/GiftPieceArt.h"

#include "art/gift/GiftDrawing.h"
#include "art/gift/GiftTimeline.h"

namespace quintara::art {

namespace {

using runtime::Graphics;
using runtime::Rect;

constexpr double kHalfW = GiftPieceArt::kTileWidth / 2;
constexpr double kHalfH = GiftPieceArt::kTileHeight / 2;

// The felt pocket every tile sits in: it gives both looks the same 110 x 84 size.
void pocket(Graphics& g, bool opened) {
  // With no outline the pocket measures exactly its rectangle; a stroke along the edge would make
  // it larger.
  g.noLineStyle();
  g.beginFill(GiftColours::kFeltDark, opened ? 0.85 : 0.55);
  g.drawRoundRect(-kHalfW, -kHalfH, GiftPieceArt::kTileWidth, GiftPieceArt::kTileHeight, 12);
  g.endFill();
  g.beginFill(GiftColours::kBronzeDark, 0.5);
  // The strip spans y 34 to 39, and both boxes end at y 34 (-38 + 72 closed, -30 + 64 opened), so
  // they stand on it. Move all three together.
  g.drawRoundRect(-kHalfW + 3, kHalfH - 8, GiftPieceArt::kTileWidth - 6, 5, 2);
  g.endFill();
}

}  // namespace

runtime::Node::Ptr GiftPieceArt::makeTile(runtime::SymbolLibrary& library) {
  auto tile = library.make<runtime::Clip>("GiftTile");
  auto closedPocket = GiftDrawing::shape("pocket", [](Graphics& g) { pocket(g, false); });
  auto openedPocket = GiftDrawing::shape("pocketOpened", [](Graphics& g) { pocket(g, true); });
  auto closed = GiftDrawing::shape("closed", [](Graphics& g) {
    GiftDrawing::giftBox(g, {-40, -38, 80, 72});
  });
  auto opened = GiftDrawing::shape("opened", [](Graphics& g) {
    GiftDrawing::openBox(g, {-38, -30, 76, 64});
  });

  runtime::Frame shut;
  shut.children = {runtime::ChildState{closedPocket}, runtime::ChildState{closed}};
  tile->addFrame(std::move(shut));
  runtime::Frame open;
  open.label = "selected";
  open.children = {runtime::ChildState{openedPocket}, runtime::ChildState{opened}};
  tile->addFrame(std::move(open));
  // Keeps the tile on its closed frame; left playing, the clip would run on into the opened one.
  tile->stop();
  return tile;
}

runtime::Node::Ptr GiftPieceArt::makePicture(Picture picture) {
  auto clip = runtime::Clip::create();
  const std::uint32_t glowColour =
      picture == Picture::Luck ? GiftColours::kRibbonLight : GiftColours::kGoldLight;
  auto glow = GiftDrawing::shape("glow", [glowColour](Graphics& g) {
    GiftDrawing::glow(g, 0, 0, 46, glowColour, 0.9);
    for (int i = 0; i < 4; ++i) {
      // i % 2 picks the side and i / 2 the row: i = 1 gives (34, -26), i = 2 gives (-34, 26).
      GiftDrawing::star(g, -34 + (i % 2) * 68, -26 + (i / 2) * 52, 7, 3, GiftColours::kCream, 0.9);
    }
  });
  auto icon = GiftDrawing::shape("icon", [picture](Graphics& g) {
    switch (picture) {
      case Picture::Chip:
        GiftDrawing::chipStack(g, 0, 2, 30);
        break;
      case Picture::Key:
        GiftDrawing::key(g, 0, 0, 78);
        break;
      case Picture::Luck:
        GiftDrawing::clover(g, 0, 0, 32);
        break;
    }
  });

  // Rises out of the opened box with a little overshoot, in a glow that settles.
  GiftTimeline timeline({glow, icon});
  const int popFrames = 11;
  // The other 18 - 11 = 7 frames, so that both tracks end together on frame kOpeningFrames.
  const int settleFrames = kOpeningFrames - popFrames;
  const auto glowTrack = GiftTimeline::join(
      GiftTimeline::move(Pose::at(0, 6, 0.4, 0), Pose::at(0, -4, 1.1, 1), popFrames),
      GiftTimeline::move(Pose::at(0, -4, 1.1, 1), Pose::at(0, -4, 1, 0.5), settleFrames));
  const auto iconTrack =
      GiftTimeline::join(GiftTimeline::move(Pose::at(0, 14, 0.2, 0), Pose::at(0, -4, 1, 1),
                                            popFrames, Easing::OutBack),
                         GiftTimeline::hold(Pose::at(0, -4, 1, 1), settleFrames));
  timeline.segment({glowTrack, iconTrack}, "show");
  // The only segment starts at frame 1, so its length is also its last frame's number. It must be
  // added before this call, as labelFrame throws for a frame that does not exist.
  timeline.labelFrame(kOpeningFrames, "showed");
  timeline.stopAt(kOpeningFrames);
  timeline.build(*clip);
  return clip;
}

}  // namespace quintara::art
