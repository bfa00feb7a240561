// The store's symbols against what its views read and place: every named part, the buttons'
// three looks with the price text kept in each, piles that grow and never change a row's height,
// and a layout that keeps every piece on the screen and clear of its neighbours at every width.
#include "art/store/StoreArt.h"

#include <gtest/gtest.h>

#include <vector>

#include "art/store/StoreRowArt.h"
#include "art/store/StoreWindowArt.h"
#include "runtime/Clip.h"
#include "runtime/SymbolLibrary.h"
#include "runtime/TextField.h"
#include "tests/art/SymbolFixture.h"

namespace quintara::art {
namespace {

using runtime::Clip;
using runtime::Node;
using runtime::Rect;
using runtime::TextField;

class StoreArtTest : public testing::SymbolFixture {
 protected:
  StoreArtTest() : SymbolFixture(&registerStoreArt) {}
};

TEST_F(StoreArtTest, EverySymbolHasThePartsItsViewReads) {
  const Node::Ptr window = make("zStoreWindow");
  for (const char* part : {"closeButton", "chipsRowContainer", "background", "loadingLayer",
                           "loadingLayer/background"}) {
    EXPECT_NE(window->findPath(part), nullptr) << part;
  }
  const Node::Ptr row = make("zStoreRow");
  for (const char* part : {"chipsNumber", "buyChipsButton", "buyChipsButton/des", "chipsPile"}) {
    EXPECT_NE(row->findPath(part), nullptr) << part;
  }
  for (const char* field : {"chipsNumber", "buyChipsButton/des"}) {
    const auto text = std::dynamic_pointer_cast<TextField>(row->findPath(field));
    ASSERT_NE(text, nullptr) << field;
    EXPECT_FALSE(text->mouseEnabled()) << field;
  }
  const auto pile = row->findPath("chipsPile");
  EXPECT_FALSE(pile->mouseEnabled());
  EXPECT_FALSE(pile->mouseChildren());
}

TEST_F(StoreArtTest, ButtonsHaveThreeLooksAndThePriceStaysInEachOfThem) {
  int buttons = 0;
  library.registerBehaviour("MobileButton", [&] {
    ++buttons;
    return Clip::create();
  });
  const Node::Ptr window = make("zStoreWindow");
  const Node::Ptr row = make("zStoreRow");
  EXPECT_EQ(buttons, 2);
  for (const auto& [root, path] :
       {std::pair{window, "closeButton"}, std::pair{row, "buyChipsButton"}}) {
    SCOPED_TRACE(path);
    const auto clip = std::dynamic_pointer_cast<Clip>(root->findPath(path));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->totalFrames(), 3);
    EXPECT_EQ(clip->frameOfLabel("over"), 2);
    EXPECT_EQ(clip->frameOfLabel("disable"), 3);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_FALSE(clip->playing());
  }
  // The game writes the price once; every look shows that same field.
  const auto button = std::dynamic_pointer_cast<Clip>(row->findPath("buyChipsButton"));
  const auto price = std::dynamic_pointer_cast<TextField>(button->findPath("des"));
  price->setText("$4.99");
  for (const char* look : {"over", "disable"}) {
    button->gotoAndStop(look);
    EXPECT_EQ(button->findPath("des"), price) << look;
    EXPECT_EQ(price->text(), "$4.99") << look;
  }
}

TEST_F(StoreArtTest, PilesGrowFrameByFrameAndKeepEveryRowAsTall) {
  const Node::Ptr row = make("zStoreRow");
  const auto pile = std::dynamic_pointer_cast<Clip>(row->findPath("chipsPile"));
  ASSERT_NE(pile, nullptr);
  ASSERT_EQ(pile->totalFrames(), StoreRowArt::kPiles);
  EXPECT_EQ(pile->currentFrame(), 1);
  EXPECT_FALSE(pile->playing());
  double lastTop = 1e9;
  for (int frame = 1; frame <= pile->totalFrames(); ++frame) {
    SCOPED_TRACE(frame);
    pile->gotoAndStop(frame);
    // The list stacks rows by their height: a bigger pile must not make its row taller.
    const Rect whole = row->bounds(row.get());
    EXPECT_DOUBLE_EQ(whole.y, 0);
    EXPECT_DOUBLE_EQ(whole.height, StoreRowArt::kHeight);
    const Rect drawn = pile->bounds(row.get());
    EXPECT_LE(drawn.right(), boundsOf(*row, "chipsNumber").x);
    EXPECT_GE(drawn.y, 0);
    EXPECT_LE(drawn.bottom(), StoreRowArt::kHeight);
    // Taller piles reach higher.
    EXPECT_LE(drawn.y, lastTop);
    lastTop = drawn.y;
  }
  const Rect name = boundsOf(*row, "chipsNumber");
  const Rect button = boundsOf(*row, "buyChipsButton");
  EXPECT_FALSE(overlap(name, button));
  EXPECT_LE(button.right(), StoreRowArt::kWidth);
}

TEST_F(StoreArtTest, TheWindowFitsEveryDesignWidthOnceStretched) {
  using Art = StoreWindowArt;
  for (const double w : {853.0, 960.0, 1066.0, 1138.0}) {
    SCOPED_TRACE(w);
    const Node::Ptr window = make("zStoreWindow");
    // What the window does with the art.
    window->findPath("background")->setWidth(w);
    window->findPath("loadingLayer/background")->setWidth(w);
    window->findPath("closeButton")->setX(-w / 2 + 10);
    for (const char* stretched : {"background", "loadingLayer/background"}) {
      const Rect r = boundsOf(*window, stretched);
      EXPECT_NEAR(r.x, -w / 2, 1e-6) << stretched;
      EXPECT_NEAR(r.width, w, 1e-6) << stretched;
    }
    for (const char* piece : {"closeButton", "title", "chipsRowContainer", "loadingLayer"}) {
      const Rect r = boundsOf(*window, piece);
      EXPECT_GE(r.x, -w / 2 - 1e-6) << piece;
      EXPECT_LE(r.right(), w / 2 + 1e-6) << piece;
      EXPECT_GE(r.y, -320) << piece;
      EXPECT_LE(r.bottom(), 320) << piece;
    }
    EXPECT_FALSE(overlap(boundsOf(*window, "closeButton"), boundsOf(*window, "title")));
    // The cover leaves the header, and the close button in it, within reach.
    EXPECT_LE(boundsOf(*window, "closeButton").bottom(), boundsOf(*window, "loadingLayer").y);
  }
  // The rows fit the list, and five of them its height.
  const Node::Ptr window = make("zStoreWindow");
  const Rect list = boundsOf(*window, "chipsRowContainer");
  EXPECT_DOUBLE_EQ(list.width, Art::kListWidth);
  EXPECT_GE(list.width, StoreRowArt::kWidth);
  EXPECT_GE(list.height, 5 * StoreRowArt::kHeight);
  EXPECT_LE(list.bottom(), Art::kPanelBottom);
  EXPECT_GE(list.y, Art::kPanelTop);
  const Rect cover = boundsOf(*window, "loadingLayer");
  EXPECT_LE(cover.y, list.y);
  EXPECT_GE(cover.bottom(), list.bottom());
}

}  // namespace
}  // namespace quintara::art
