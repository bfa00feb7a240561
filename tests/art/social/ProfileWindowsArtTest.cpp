/*
 * Creates four profile window symbols from a runtime::SymbolLibrary and inspects the node trees
 * that come back, with no window code running on them. GoogleTest builds a new fixture for each
 * test, so each one starts from its own library, filled by registerSymbols before the test body
 * runs. The tests then look children up by name and check their types, frames, stacking order and
 * bounds. Bounds are measured in the root's space, which makes positions of different children
 * comparable.
 */
#include "art/social/ProfileWindowsArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Clip.h"
#include "runtime/SymbolLibrary.h"
#include "runtime/TextField.h"

namespace quintara::art {
namespace {

class ProfileWindowsArtTest : public ::testing::Test {
 protected:
  // The library member is constructed before this body runs, so it is ready to take the symbols.
  ProfileWindowsArtTest() { ProfileWindowsArt::registerSymbols(library); }

  runtime::SymbolLibrary library;
};

const std::vector<std::string> kOwnParts = {"displayNameTxt", "moneyTxt", "biggestWonTxt",
                                            "jackpotTxt",     "avatar",   "closeButton"};

TEST_F(ProfileWindowsArtTest, EverySymbolHasTheChildrenItsWindowReadsDirectlyBelowItsRoot) {
  // A copy, so the three extra buttons are asked of zUserProfileWindow and not of the two symbols
  // that use kOwnParts as it is.
  std::vector<std::string> other = kOwnParts;
  other.insert(other.end(), {"sendGiftButton", "followButton", "unfollowButton"});
  const struct {
    const char* symbol;
    std::vector<std::string> parts;
    std::vector<std::string> texts;
    std::vector<std::string> buttons;
  } symbols[] = {
      {"zUserProfileGuestWindow",
       kOwnParts,
       {"displayNameTxt", "moneyTxt", "biggestWonTxt", "jackpotTxt"},
       {"closeButton"}},
      {"zUserProfileFacebookWindow",
       kOwnParts,
       {"displayNameTxt", "moneyTxt", "biggestWonTxt", "jackpotTxt"},
       {"closeButton"}},
      {"zUserProfileWindow",
       other,
       {"displayNameTxt", "moneyTxt", "biggestWonTxt", "jackpotTxt"},
       {"closeButton", "sendGiftButton", "followButton", "unfollowButton"}},
      {"zEditProfileWindow",
       {"closeButton", "okButton", "avatarContainer", "avatar", "displayNameTxt"},
       {"displayNameTxt"},
       {"closeButton", "okButton"}},
  };
  for (const auto& s : symbols) {
    SCOPED_TRACE(s.symbol);
    const runtime::Node::Ptr root = library.create(s.symbol);
    // ASSERT leaves the whole test, not just this round: the lines below dereference root, and
    // later symbols go unchecked.
    ASSERT_NE(root, nullptr);
    for (const std::string& part : s.parts) {
      const runtime::Node::Ptr child = root->childByName(part);
      ASSERT_NE(child, nullptr) << part;
      EXPECT_TRUE(child->visible()) << part;
    }
    for (const std::string& text : s.texts) {
      EXPECT_NE(root->childAs<runtime::TextField>(text), nullptr) << text;
    }
    for (const std::string& button : s.buttons) {
      SCOPED_TRACE(button);
      const auto clip = root->childAs<runtime::Clip>(button);
      ASSERT_NE(clip, nullptr);
      // Frames count from 1: the resting look is frame 1, "over" 2 and "disable" 3.
      EXPECT_EQ(clip->totalFrames(), 3);
      EXPECT_EQ(clip->frameOfLabel("over"), 2);
      EXPECT_EQ(clip->frameOfLabel("disable"), 3);
      EXPECT_EQ(clip->currentFrame(), 1);
    }
    // Each parts list above names "avatar" and has been asserted, so the chained lookup has a node
    // to start from.
    for (const char* avatarPart : {"avatarBackground", "avatarMask", "loading", "chooseStatus"}) {
      EXPECT_NE(root->childByName("avatar")->childByName(avatarPart), nullptr) << avatarPart;
    }
  }
}

TEST_F(ProfileWindowsArtTest, WindowsFitTheNarrowestScreenAroundTheirOrigin) {
  for (const char* symbol : {"zUserProfileGuestWindow", "zUserProfileFacebookWindow",
                             "zUserProfileWindow", "zEditProfileWindow"}) {
    SCOPED_TRACE(symbol);
    const runtime::Node::Ptr root = library.create(symbol);
    const runtime::Rect r = root->bounds(root.get());
    // Half of 853 is 426.5, so x must stay within -426.5 to 426.5 and y within -320 to 320.
    EXPECT_GE(r.x, -853.0 / 2);
    EXPECT_LE(r.right(), 853.0 / 2);
    EXPECT_GE(r.y, -320);
    EXPECT_LE(r.bottom(), 320);
    // The middle may be up to 8 units off: a window from -300 to 316 has its middle at 8 and just
    // passes.
    EXPECT_NEAR(r.x + r.width / 2, 0, 8);
  }
}

TEST_F(ProfileWindowsArtTest, TheFollowButtonCoversTheUnfollowButtonAtTheSamePlace) {
  const runtime::Node::Ptr root = library.create("zUserProfileWindow");
  const runtime::Node::Ptr follow = root->childByName("followButton");
  const runtime::Node::Ptr unfollow = root->childByName("unfollowButton");
  // The higher child index is drawn later, hence on top while both buttons are visible.
  EXPECT_GT(root->childIndex(*follow).value(), root->childIndex(*unfollow).value());
  const runtime::Rect a = follow->bounds(root.get());
  const runtime::Rect b = unfollow->bounds(root.get());
  EXPECT_DOUBLE_EQ(a.x, b.x);
  EXPECT_DOUBLE_EQ(a.y, b.y);
  EXPECT_DOUBLE_EQ(a.width, b.width);
  EXPECT_DOUBLE_EQ(a.height, b.height);
  // Neither overlaps the gift button.
  const runtime::Rect gift = root->childByName("sendGiftButton")->bounds(root.get());
  EXPECT_LT(gift.right(), a.x);
}

TEST_F(ProfileWindowsArtTest, TheEditorsStripHoldsSixChoicesAndTheNameFieldTakesTyping) {
  const runtime::Node::Ptr root = library.create("zEditProfileWindow");
  const runtime::Node::Ptr strip = root->childByName("avatarContainer");
  // Each of the six choices brings its own gap, the last one included.
  EXPECT_DOUBLE_EQ(strip->width(),
                   6 * (ProfileWindowsArt::kChoiceSize + ProfileWindowsArt::kChoiceGap));
  EXPECT_GE(strip->height(), ProfileWindowsArt::kChoiceSize + 4);
  // With no children, the strip's size above has to come from the strip itself, not from choices
  // placed in it.
  EXPECT_TRUE(strip->children().empty());
  const auto name = root->childAs<runtime::TextField>("displayNameTxt");
  EXPECT_TRUE(name->editable());
  EXPECT_TRUE(name->focusable());
  EXPECT_TRUE(name->mouseEnabled());
  // The preview and the name sit above the strip, the OK button below it.
  const runtime::Rect s = strip->bounds(root.get());
  // y grows downwards, so a bottom edge smaller than s.y lies above the strip.
  EXPECT_LT(root->childByName("avatar")->bounds(root.get()).bottom(), s.y);
  EXPECT_LT(name->bounds(root.get()).bottom(), s.y);
  EXPECT_GT(root->childByName("okButton")->bounds(root.get()).y, s.bottom());
}

}  // namespace
}  // namespace quintara::art
