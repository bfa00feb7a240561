// One store row with the real art: the package's name and price, the pile by rank, and a buy
// press that acts before the release and goes no further than the row.
#include "game/view/storeRow/StoreRow.h"

#include <gtest/gtest.h>

#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

TEST(StoreRowPrice, IsTheSymbolAndTheShortestDecimalOfThePrice) {
  const struct {
    const char* symbol;
    double price;
    const char* text;
  } cases[] = {
      {"$", 4.99, "$4.99"},
      {"$", 5, "$5"},
      {"$", 0.99, "$0.99"},
      {"$", 19.99, "$19.99"},
      {"$", 1234.5, "$1234.5"},
      {"\xE2\x82\xAC", 0.1,
       "\xE2\x82\xAC"
       "0.1"},
      {"", 49.99, "49.99"},
      {"$", 0, "$0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StoreRow::priceText(c.symbol, c.price), c.text) << c.price;
  }
}

class StoreRowTest : public ::testing::Test {
 protected:
  StoreRowTest() {
    row->setData({"qx.chips.300k", "300,000 Chips", "chips2", 4.99, "$", "USD"});
    // A parent that hears what bubbles out of the row, as the list would.
    holder->addChild(row);
    platform.stage().addChild(holder);
    parentPresses = holder->subscribe(runtime::PointerEvent::MOUSE_DOWN,
                                      [this](runtime::Event&) { ++pressesAtParent; });
    clicks =
        row->subscribe(StoreRow::BUY_CHIPS_BUTTON_CLICK, [this](runtime::Event&) { ++bought; });
  }
  runtime::Node& part(std::string_view path) const { return *row->contentNode()->findPath(path); }
  std::string text(std::string_view path) const {
    return static_cast<runtime::TextField&>(part(path)).text();
  }

  FramePlatform platform;
  std::shared_ptr<StoreRow> row = std::make_shared<StoreRow>();
  runtime::Node::Ptr holder = runtime::Node::create("list");
  runtime::Subscription parentPresses, clicks;
  int pressesAtParent = 0;
  int bought = 0;
};

TEST_F(StoreRowTest, ShowsTheNameAndThePriceAndKeepsTheProduct) {
  EXPECT_EQ(text("chipsNumber"), "300,000 Chips");
  EXPECT_EQ(text("buyChipsButton/des"), "$4.99");
  ASSERT_TRUE(row->data());
  EXPECT_EQ(row->data()->pId, "qx.chips.300k");
}

TEST_F(StoreRowTest, ThePileGrowsWithTheRankUpToTheLargestPile) {
  auto& pile = static_cast<runtime::Clip&>(part("chipsPile"));
  const int largest = pile.totalFrames();
  ASSERT_GE(largest, 5);
  for (const auto& [size, frame] :
       {std::pair{1, 1}, std::pair{3, 3}, std::pair{0, 1}, std::pair{99, largest}}) {
    row->setPileSize(size);
    EXPECT_EQ(pile.currentFrame(), frame) << size;
    EXPECT_FALSE(pile.playing());
  }
}

TEST_F(StoreRowTest, TheBuyPressActsAtOnceAndNeverReachesTheList) {
  runtime::Node& button = part("buyChipsButton");
  platform.press(button);
  EXPECT_EQ(bought, 1) << "on the press, before the finger is lifted";
  EXPECT_EQ(pressesAtParent, 0);
  platform.stage().pointerUp(FramePlatform::centre(button));
  EXPECT_EQ(bought, 1) << "the release does nothing more";
  // Elsewhere on the row a press does reach the list (so the list can be dragged by it).
  platform.press(part("chipsNumber"));
  EXPECT_EQ(pressesAtParent, 1);
  EXPECT_EQ(bought, 1);
}

}  // namespace
}  // namespace quintara::game::testing
