/*
 * Builds the pay-line drawings and stacks them in one container. make reads a line's rows from the
 * class's table, finds a badge slot on each pillar and joins badge, five cell centres and badge
 * into a path of seven points. The path becomes six segment nodes, then five mends over the
 * joints, then the two badges, and the mends work only because they come after the segments. Slots
 * are worked out afresh from the table for each drawing, so nothing is kept between calls.
 */
#include "art/machine/PayLineArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "art/machine/MachineGeometry.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Palette.h"
#include "runtime/Graphics.h"

namespace quintara::art {

namespace {

using runtime::Node;
using runtime::Point;

using G = MachineGeometry;

constexpr double kStroke = 6;
// Four units wider than kStroke, so 2 units of dark show on either side of the colour.
constexpr double kShade = 10;  // the dark edge under the stroke
constexpr double kMend = 6;    // how far a joint is redrawn along each segment
constexpr double kBadgeWidth = 38;
constexpr double kBadgeHeight = 18;
constexpr double kLeftBadgeX = 32;  // centres on the two pillars
constexpr double kRightBadgeX = G::kFrameWidth - 32;
// Below the free-spin counter, down to the frame's bottom edge: 2.5 units between badges.
constexpr double kFirstSlotY = G::kCounterTop + G::kCounterHeight + 3 + kBadgeHeight / 2;
constexpr double kLastSlotY = G::kFrameHeight - 3 - kBadgeHeight / 2;

// The badges of one side share the pillar: ordered by the rows the lines cross from that side
// inwards, so a badge sits level with where its line enters the reels.
int slotOf(int line, bool fromLeft) {
  // Arrays compare element by element from the front, so the row on the nearest reel weighs most
  // and the further reels only settle ties.
  auto key = [fromLeft](int l) {
    std::array<int, 6> k{};
    for (int i = 0; i < 5; ++i) {
      k[i] = PayLineArt::row(l, fromLeft ? i : 4 - i);
    }
    // The line's own index comes last, so even lines with equal rows would get different slots.
    k[5] = l;
    return k;
  };
  int slot = 0;
  for (int other = 0; other < PayLineArt::kLines; ++other) {
    if (key(other) < key(line)) {
      ++slot;
    }
  }
  return slot;
}

double slotY(int slot) {
  // Slot 0 lies at y 72 and slot 19 at 461, a step of 389 / 19 or about 20.5. The product is
  // already a double when it is divided, so nothing is rounded.
  return kFirstSlotY + (kLastSlotY - kFirstSlotY) * slot / (PayLineArt::kLines - 1);
}

// Weighs the channels by how bright they look, on a scale of 0 to 255. 0xFFE119 gives about 211
// and takes a dark number; 0x4363D8 gives about 103 and takes a white one.
bool lightColour(std::uint32_t c) {
  const double lum = 0.299 * ((c >> 16) & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * (c & 0xFF);
  return lum > 150;
}

Node::Ptr segment(std::string name, Point a, Point b, std::uint32_t colour) {
  auto node = Node::create(std::move(name));
  auto& g = node->graphics();
  g.lineStyle(kShade, 0x000000, 0.55);
  g.moveTo(a.x, a.y);
  g.lineTo(b.x, b.y);
  g.lineStyle(kStroke, colour);
  // The dark stroke left the pen at b, so the coloured one has to go back to a to cover it.
  g.moveTo(a.x, a.y);
  g.lineTo(b.x, b.y);
  g.noLineStyle();
  return node;
}

// The point `distance` along the way: from (0, 0) toward (30, 40) by 6 gives (3.6, 4.8). A target
// that is no further than that is returned as it is, which also keeps a zero length out of the
// division.
Point toward(Point from, Point to, double distance) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  if (length <= distance) {
    return to;
  }
  return {from.x + dx / length * distance, from.y + dy / length * distance};
}

// Redraws the stroke just around a joint, over the dark edge the next segment laid on it.
Node::Ptr mend(std::string name, Point before, Point joint, Point after, std::uint32_t colour) {
  auto node = Node::create(std::move(name));
  auto& g = node->graphics();
  const Point a = toward(joint, before, kMend);
  const Point b = toward(joint, after, kMend);
  g.lineStyle(kStroke, colour);
  // One path through all three points, so the stroke bends at the joint without a break.
  g.moveTo(a.x, a.y);
  g.lineTo(joint.x, joint.y);
  g.lineTo(b.x, b.y);
  g.noLineStyle();
  return node;
}

Node::Ptr badge(std::string name, double cx, double cy, int number, std::uint32_t colour) {
  auto node = Node::create(std::move(name));
  auto& g = node->graphics();
  g.lineStyle(2, Palette::darker(colour, 0.55));
  g.beginFill(colour);
  g.drawRoundRect(cx - kBadgeWidth / 2, cy - kBadgeHeight / 2, kBadgeWidth, kBadgeHeight, 7);
  g.endFill();
  g.noLineStyle();
  LabelStyle style;
  style.size = 12;
  style.colour = lightColour(colour) ? Palette::kInk : Palette::kWhite;
  node->addChild(
      Label::make("number", std::to_string(number), style,
                  {cx - kBadgeWidth / 2, cy - kBadgeHeight / 2, kBadgeWidth, kBadgeHeight}));
  return node;
}

}  // namespace

// `line` indexes the row and colour tables unchecked, so it must be 0 to 19.
Node::Ptr PayLineArt::make(int line) {
  const std::uint32_t c = colour(line);
  const double leftY = slotY(slotOf(line, true));
  const double rightY = slotY(slotOf(line, false));
  std::array<Point, 7> points{};
  // The path starts at the badge's inner edge, 32 + 19 = 51, and ends at the other badge's, 926 -
  // 19 = 907.
  points[0] = {kLeftBadgeX + kBadgeWidth / 2, leftY};
  for (int reel = 0; reel < 5; ++reel) {
    points[reel + 1] = {G::cellCentreX(reel), G::cellCentreY(row(line, reel))};
  }
  points[6] = {kRightBadgeX - kBadgeWidth / 2, rightY};

  auto drawing = Node::create("line" + std::to_string(line));
  drawing->setMouseEnabled(false);
  drawing->setMouseChildren(false);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    drawing->addChild(segment("segment" + std::to_string(i), points[i], points[i + 1], c));
  }
  // Inner points only, 1 to 5, as the two ends have no second segment. The mends must follow all
  // the segments, since each segment's dark edge lies over the end of the one before.
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    drawing->addChild(
        mend("joint" + std::to_string(i), points[i - 1], points[i], points[i + 1], c));
  }
  drawing->addChild(badge("leftBadge", kLeftBadgeX, leftY, shownNumber(line), c));
  drawing->addChild(badge("rightBadge", kRightBadgeX, rightY, shownNumber(line), c));
  return drawing;
}

Node::Ptr PayLineArt::makeAll() {
  auto all = Node::create("lineMC");
  all->setMouseEnabled(false);
  all->setMouseChildren(false);
  for (int line = 0; line < kLines; ++line) {
    all->addChild(make(line));
  }
  return all;
}

}  // namespace quintara::art
