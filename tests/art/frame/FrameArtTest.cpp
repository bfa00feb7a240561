/*
 * Checks the lobby, alert, loading and avatar symbols against what the code using them expects:
 * named parts, button frames, behaviours and the placing of decorations. Each test makes fresh
 * symbols from a library filled by FrameArt::registerSymbols and looks parts up by slash-separated
 * path. What a clip contains depends on its current frame, so tests of the sign-in layout first
 * move the loading screen to its last frame. One test plays that screen on a virtual clock, and
 * the geometric ones compare bounds taken in a common parent's space.
 */
#include "art/frame/FrameArt.h"

#include <gtest/gtest.h>

#include "runtime/Clip.h"
#include "runtime/Clock.h"
#include "runtime/Loop.h"
#include "runtime/Stage.h"
#include "runtime/SymbolLibrary.h"
#include "runtime/TextField.h"

namespace quintara::art {
namespace {

// GoogleTest constructs the fixture anew for each test, so behaviours registered in one test do
// not reach the library of another.
class FrameArtTest : public ::testing::Test {
 protected:
  FrameArtTest() { FrameArt::registerSymbols(library); }
  runtime::Clip::Ptr loadingScreen() { return library.createAs<runtime::Clip>("_LoadingScreen"); }
  static runtime::Node::Ptr find(const runtime::Node& root, std::string_view path) {
    return root.findPath(path);
  }

  runtime::SymbolLibrary library;
};

TEST_F(FrameArtTest, EverySymbolHasTheChildrenItsViewReads) {
  // A part missing here means a renamed or dropped child. An empty list still checks that the
  // symbol can be created and bears its own name. The loading screen lists only its splash,
  // because it is created on its first frame; its sign-in parts are checked in later tests.
  const struct {
    const char* symbol;
    std::vector<const char*> parts;
  } symbols[] = {
      {"zLobbyScreen",
       {"storeButton", "settingButton", "myMoneyTxt", "slotSelection/commonerSlot",
        "slotSelection/nobleSlot", "slotSelection/royalSlot", "friendsButton", "avatar",
        "avatar/avatarBackground", "avatar/avatarMask", "avatar/loading", "avatar/chooseStatus",
        "avatarClickArea", "userName", "bgHeaderPattern"}},
      {"_Background", {"slotPattern", "quickActionPattern", "pickGiftPattern"}},
      {"_AlertWindow", {"notice", "closeButton", "loadingCircle"}},
      {"_LoadingWindow", {}},
      {"zAvatarDefault", {"avatarBackground", "avatarMask", "loading", "chooseStatus"}},
      {"_LoadingScreen", {"splashing"}},
  };
  for (const auto& s : symbols) {
    SCOPED_TRACE(s.symbol);
    const runtime::Node::Ptr root = library.create(s.symbol);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), s.symbol);
    for (const char* part : s.parts) {
      EXPECT_NE(find(*root, part), nullptr) << part;
    }
  }
  const auto lobby = library.create("zLobbyScreen");
  for (const char* field : {"myMoneyTxt", "userName"}) {
    // The cast gives null both for a missing node and for one of another type, so this also fails
    // if a field is turned into a plain container.
    EXPECT_NE(std::dynamic_pointer_cast<runtime::TextField>(find(*lobby, field)), nullptr);
  }
  EXPECT_NE(std::dynamic_pointer_cast<runtime::TextField>(
                find(*library.create("_AlertWindow"), "notice")),
            nullptr);
}

TEST_F(FrameArtTest, ButtonsHaveNormalOverAndDisableFramesAndRestOnTheFirst) {
  const auto lobby = library.create("zLobbyScreen");
  const auto alert = library.create("_AlertWindow");
  const auto signIn = loadingScreen();
  // The sign-in buttons are looked up on the last frame, so the clip has to be moved there before
  // the loop below searches it.
  signIn->gotoAndStop(signIn->totalFrames());
  // Each entry holds its root by shared pointer, next to a path relative to that root.
  const std::pair<runtime::Node::Ptr, const char*> buttons[] = {
      {lobby, "storeButton"},
      {lobby, "settingButton"},
      {lobby, "friendsButton"},
      {lobby, "slotSelection/commonerSlot"},
      {lobby, "slotSelection/nobleSlot"},
      {lobby, "slotSelection/royalSlot"},
      {alert, "closeButton"},
      {signIn, "loginGuestButton"},
      {signIn, "loginFacebookButton"},
      {signIn, "followUsBar/faecbookButton"},
      {signIn, "followUsBar/twitterButton"},
  };
  for (const auto& [root, path] : buttons) {
    SCOPED_TRACE(path);
    const auto clip = std::dynamic_pointer_cast<runtime::Clip>(find(*root, path));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->totalFrames(), 3);
    EXPECT_EQ(clip->frameOfLabel("over"), 2);
    EXPECT_EQ(clip->frameOfLabel("disable"), 3);
    EXPECT_EQ(clip->currentFrame(), 1);
    // A button must rest on its first frame. If it played, it would run through its "over" and
    // "disable" looks by itself.
    EXPECT_FALSE(clip->playing());
  }
  const auto form = library.createAs<runtime::Clip>("_BackgroundButtonForm_1");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->totalFrames(), 3);
  EXPECT_EQ(form->currentFrame(), 1);
}

TEST_F(FrameArtTest, NodesWithBehavioursComeFromTheRegistry) {
  int buttons = 0;
  int avatars = 0;
  // The factories only count how often they are asked for. They must be registered before the
  // lobby is created, since creation is when the library calls them.
  library.registerBehaviour("MobileButton", [&] {
    ++buttons;
    return runtime::Clip::create();
  });
  library.registerBehaviour("Avatar", [&] {
    ++avatars;
    return runtime::Node::create();
  });
  library.create("zLobbyScreen");
  EXPECT_EQ(buttons, 7);  // the tiers' three, friends, settings, store, the chip bonus
  EXPECT_EQ(avatars, 1);
  library.create("zAvatarDefault");  // a plain container: the view is made in code
  EXPECT_EQ(avatars, 1);
}

TEST_F(FrameArtTest, TheLoadingScreenSplashesThenHoldsOnTheSignInLayout) {
  runtime::VirtualClock clock;
  runtime::Loop loop(clock, 60);
  // The stage is given the loop and the loop the clock, so they are declared in this order and
  // destroyed in reverse, with the stage going first.
  auto stage = std::make_shared<runtime::Stage>(loop, runtime::ScreenInfo{960, 640});
  const auto clip = loadingScreen();
  const auto splash = std::dynamic_pointer_cast<runtime::Clip>(find(*clip, "splashing"));
  ASSERT_NE(splash, nullptr);
  // About two seconds at 60 frames per second.
  EXPECT_GE(splash->totalFrames(), 100);
  // Two seconds at 60 frames per second is 120 frames, and the bounds leave 20 on either side.
  EXPECT_LE(splash->totalFrames(), 140);
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_FALSE(clip->playing());

  stage->addChild(clip);
  clip->gotoAndPlay(2);
  // Leaving frame 1 removes the splash from the tree, although the local pointer still keeps the
  // node alive.
  EXPECT_EQ(find(*clip, "splashing"), nullptr);
  // Three virtual seconds are about 180 frames at this rate. The clip must reach its end within
  // them and stay there, so a clip that looped would fail the checks below.
  loop.advance(runtime::millis(3000));

  EXPECT_EQ(clip->currentFrame(), clip->totalFrames());
  EXPECT_FALSE(clip->playing());
  for (const char* part : {"title", "loginGuestButton", "loginFacebookButton", "followUsBar",
                           "followUsBar/faecbookButton", "followUsBar/twitterButton"}) {
    EXPECT_NE(find(*clip, part), nullptr) << part;
  }
  stage->removeChildren();
}

// The tier cards' sparkles keep to the window's corners: none lies over the tier's emblem, in
// any of the button's looks.
TEST_F(FrameArtTest, NoSparkleLiesOverATiersEmblem) {
  const auto lobby = library.create("zLobbyScreen");
  for (const char* tier : {"commonerSlot", "nobleSlot", "royalSlot"}) {
    const auto button = std::dynamic_pointer_cast<runtime::Clip>(
        find(*lobby, std::string("slotSelection/") + tier));
    ASSERT_NE(button, nullptr) << tier;
    for (int frame = 1; frame <= button->totalFrames(); ++frame) {
      SCOPED_TRACE(std::string(tier) + " frame " + std::to_string(frame));
      // The frame is set before the parts are looked up, because each look can have its own emblem
      // and sparkles. Frames count from 1.
      button->gotoAndStop(frame);
      const runtime::Node::Ptr emblem = button->findDescendant("emblem");
      ASSERT_NE(emblem, nullptr);
      const runtime::Rect icon = emblem->bounds(button.get());
      // An empty emblem box would intersect nothing and let every sparkle pass.
      ASSERT_FALSE(icon.empty());
      int sparkles = 0;
      // Sparkles are searched exactly two levels down, as children of the button's direct
      // children. Their bounds are taken in the button's space, like the emblem's, so the boxes
      // can be compared.
      for (const auto& face : button->children()) {
        for (const auto& part : face->children()) {
          if (part->name() == "sparkle") {
            ++sparkles;
            EXPECT_TRUE(part->bounds(button.get()).intersected(icon).empty());
          }
        }
      }
      // The exact count keeps the overlap check from passing on nothing, for instance after a
      // sparkle is renamed or nested deeper.
      EXPECT_EQ(sparkles, 2);
    }
  }
}

// The sign-in title's stars stand clear of the name's letters and inside the plaque.
TEST_F(FrameArtTest, TheTitleStarsStandClearOfTheName) {
  const auto signIn = loadingScreen();
  signIn->gotoAndStop(signIn->totalFrames());
  const runtime::Node::Ptr title = find(*signIn, "title");
  ASSERT_NE(title, nullptr);
  const auto name =
      std::dynamic_pointer_cast<runtime::TextField>(title->findDescendant("titleName"));
  ASSERT_NE(name, nullptr);
  const runtime::Rect box = name->bounds(title.get());
  const double centre = box.x + box.width / 2;
  // The field's box can be wider than its text, so the letters' box is rebuilt from the centre and
  // the measured text width. A box from 100 to 300 with text 120 wide gives letters from 140 to
  // 260. This holds for centred text in a field that is not scaled within the title.
  const runtime::Rect letters{centre - name->textWidth() / 2, box.y, name->textWidth(), box.height};
  for (const char* side : {"titleStarLeft", "titleStarRight"}) {
    SCOPED_TRACE(side);
    const runtime::Node::Ptr star = title->findDescendant(side);
    ASSERT_NE(star, nullptr);
    const runtime::Rect r = star->bounds(title.get());
    // Of the two gaps only the one on the star's own side can be positive, so the larger is the
    // real distance. With letters from 140 to 260 and a star from 110 to 130 the gaps are 10 and
    // -150, and 10 passes. An overlapping star makes both negative.
    EXPECT_GE(std::max(letters.x - r.right(), r.x - letters.right()), 8);
    // The star must also keep 14 units from both the left and the right edge of the title.
    EXPECT_GE(r.x, 14);
    EXPECT_LE(r.right(), title->width() - 14);
  }
}

TEST_F(FrameArtTest, TheAvatarMaskFramesExactlyThePictureHolder) {
  const auto avatar = library.create("zAvatarDefault");
  const auto holder = find(*avatar, "avatarBackground");
  const auto mask = find(*avatar, "avatarMask");
  // The boxes must be equal, not merely close: a smaller mask would crop the picture holder and a
  // larger one would show what lies beyond it.
  EXPECT_EQ(holder->bounds(avatar.get()), mask->bounds(avatar.get()));
  // Both status parts start hidden, so code that needs one has to show it.
  EXPECT_FALSE(find(*avatar, "loading")->visible());
  EXPECT_FALSE(find(*avatar, "chooseStatus")->visible());
}

}  // namespace
}  // namespace quintara::art
