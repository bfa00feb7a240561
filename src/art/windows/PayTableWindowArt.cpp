/*
 * Builds a clip whose frames are the pay-table pages, one for each entry of kTiers. make calls
 * table per entry, and table lays out the rows of the constant tables in two columns through
 * rowBox, then adds the notes below. The payouts, bets and jackpot seeds are text written in this
 * file, not values read from the game, so a change to them has to be repeated here by hand. Each
 * page is its own tree, while the close button is one node shared by the frames.
 */
#include "art/windows/PayTableWindowArt.h"

#include <string>
#include <vector>

#include "art/bars/BarPieces.h"
#include "art/machine/SymbolIcons.h"
#include "art/machine/TierLook.h"
#include "art/windows/WindowArt.h"
#include "runtime/Clip.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Node;
using runtime::TextAlign;

namespace {

// What the reference server pays (multiples of the bet per line for a run from the leftmost
// reel on a played line), and each tier's bets per line and jackpot seed.
struct Row {
  // Handed to SymbolIcons::make to pick the picture. Rows appear in table order, so these numbers
  // need not ascend.
  int symbol;
  const char* name;
  const char* pays;
};

constexpr Row kLinePays[] = {
    {0, "WILD", "3\u00D7 20    4\u00D7 80    5\u00D7 JACKPOT"},
    {3, "GOLD CROWN", "3\u00D7 5    4\u00D7 20    5\u00D7 100"},
    {2, "SILVER", "3\u00D7 3    4\u00D7 10    5\u00D7 40"},
    {1, "BRONZE", "3\u00D7 2    4\u00D7 5    5\u00D7 20"},
};

constexpr Row kFeatures[] = {
    {4, "FREE SPINS (anywhere)", "3: 8    4: 12    5: 20 free spins"},
    {5, "GIFT PICK BONUS", "3: \u00D71    4: \u00D72    5: \u00D73 multiplier"},
    {6, "MOB SMASH BONUS", "3: \u00D71    4: \u00D72    5: \u00D73 multiplier"},
};

struct TierTable {
  Tier tier;
  // Becomes the frame's label in make, so changing it changes the name a caller must use to reach
  // the page.
  const char* label;
  const char* title;
  const char* bets;
  const char* jackpotSeed;
};

constexpr TierTable kTiers[] = {
    {Tier::Commoner, "commoner", "COMMONER PAY TABLE",
     "2 \u00B7 4 \u00B7 10 \u00B7 20 \u00B7 50 \u00B7 100", "50,000"},
    {Tier::Noble, "noble", "NOBLE PAY TABLE", "100 \u00B7 200 \u00B7 500 \u00B7 1,000 \u00B7 2,000",
     "1,000,000"},
    {Tier::Royal, "royal", "ROYAL PAY TABLE",
     "1,000 \u00B7 2,000 \u00B7 5,000 \u00B7 10,000 \u00B7 20,000", "10,000,000"},
};

constexpr double kRowW = 362;
constexpr double kRowH = 80;
constexpr double kRowGap = 8;
constexpr double kRowsTop = -208;
constexpr double kIconScale = 0.46;

PanelStyle panelStyle(Tier tier) {
  const TierColours& c = Palette::tier(tier);
  return PanelStyle{Palette::darker(c.accentDark, 0.25), Palette::kInk, c.metal, 4, 20, 0.12, 1};
}

Node::Ptr rowBox(Tier tier, double x, double y, Node::Ptr icon, const char* name,
                 const std::string& text) {
  const TierColours& c = Palette::tier(tier);
  PanelStyle style = BarPieces::displayPanel();
  style.border = c.metalDark;
  auto row = Panel::make({}, {0, 0, kRowW, kRowH}, style);
  row->setPosition(x, y);
  // Without an icon the picture space stays empty and the texts keep their places.
  if (icon) {
    icon->setScale(kIconScale);
    // The icon counts as 157 units high: scaled by 0.46 that is 72.22, so an offset of 3.89
    // centres it in the 80-unit row.
    icon->setPosition(6, (kRowH - 157 * kIconScale) / 2);
    row->addChild(icon);
  }
  // Both text boxes start at 84, right of the icon, and end at 356, 6 units short of the row's
  // edge.
  row->addChild(Label::make({}, name, LabelStyle{16, c.metalLight, true, TextAlign::Left},
                            {84, 8, kRowW - 90, 28}));
  row->addChild(Label::make({}, text, LabelStyle{15, Palette::kCream, true, TextAlign::Left},
                            {84, 40, kRowW - 90, 28}));
  return row;
}

// Drawn in a reel cell's units, like the symbols it sits among.
Node::Ptr jackpotBadge(Tier tier) {
  auto badge = Node::create();
  BarPieces::drawCrown(badge->graphics(), 77, 80, 62, tier);
  return badge;
}

Node::Ptr table(const TierTable& t) {
  const TierLook& look = TierLook::of(t.tier);
  auto page = Node::create();
  page->addChild(WindowArt::panel(PayTableWindowArt::kWidth, PayTableWindowArt::kHeight, t.title,
                                  panelStyle(t.tier)));
  // The left column runs from -371 to -9 and the right one starts at 9, so the 18-unit gap is
  // centred on the window.
  const double leftX = -kRowW - 9;
  const double rightX = 9;
  double y = kRowsTop;
  for (const Row& row : kLinePays) {
    page->addChild(
        rowBox(t.tier, leftX, y, SymbolIcons::make(row.symbol, look), row.name, row.pays));
    y += kRowH + kRowGap;
  }
  // Back to the top for the right column, so its rows line up with those on the left.
  y = kRowsTop;
  for (const Row& row : kFeatures) {
    page->addChild(
        rowBox(t.tier, rightX, y, SymbolIcons::make(row.symbol, look), row.name, row.pays));
    y += kRowH + kRowGap;
  }
  // y has moved past the three feature rows, so the jackpot takes the fourth place at -208 + 3 *
  // 88 = 56, level with the last line-pay row.
  page->addChild(rowBox(t.tier, rightX, y, jackpotBadge(t.tier), "JACKPOT",
                        std::string("5 WILDs \u2013 from ") + t.jackpotSeed));
  // Gives -208 + 4 * 88 + 6 = 150. The 4 is the number of rows per column written out, so a longer
  // column needs it raised or the notes will overlap the rows.
  const double notesY = kRowsTop + 4 * (kRowH + kRowGap) + 6;
  page->addChild(WindowArt::text(
      "Pays are times the bet per line, for a run from the leftmost reel on a played line.", 14,
      Palette::kCream, notesY, 760));
  page->addChild(WindowArt::text("WILD stands in for bronze, silver and gold.", 14, Palette::kCream,
                                 notesY + 24, 760));
  page->addChild(WindowArt::text(std::string("Bet per line: ") + t.bets, 16, Palette::kGoldLight,
                                 notesY + 50, 760));
  return page;
}

}  // namespace

Node::Ptr PayTableWindowArt::make(runtime::SymbolLibrary& library) {
  auto clip = std::make_shared<runtime::Clip>();
  // Made once, outside the loop, so that anything attached to this button holds on each page.
  auto close = BarPieces::closeButton(library, kWidth / 2 - 58, -kHeight / 2 + 12);
  for (const TierTable& t : kTiers) {
    runtime::Frame frame;
    frame.label = t.label;
    frame.children.push_back({table(t)});
    runtime::ChildState closeState;
    closeState.child = close;
    // The child state carries a position of its own, so the one closeButton gave the node is
    // copied into it.
    closeState.x = close->x();
    closeState.y = close->y();
    frame.children.push_back(std::move(closeState));
    clip->addFrame(std::move(frame));
  }
  // Holds the clip on one page until a caller picks another; the frames are alternatives, not an
  // animation.
  clip->gotoAndStop(1);
  return clip;
}

}  // namespace quintara::art
