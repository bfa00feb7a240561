/*
 * Drives a MobileButton with pointer events on a stage and checks its look through the clip's
 * frames: frame 1 is the normal look, and "over" and "disable" are labelled frames. The first
 * fixture builds one button and puts it on the stage, and its tests cover pressing, sliding off,
 * disabling, and leaving and re-entering the stage. The second fixture adds the sounds and reads
 * the runtime's record of started sounds to see when a click is heard. The sound manager is a
 * single shared instance, so a setting changed by a test has to be put back.
 */
#include "game/view/button/MobileButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "art/sound/SoundArt.h"
#include "art/toolkit/ButtonClip.h"
#include "game/mini/BonusGameRoot.h"
#include "game/sound/SoundLib.h"
#include "game/sound/SoundManager.h"
#include "runtime/Graphics.h"
#include "runtime/SymbolLibrary.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

class MobileButtonTest : public ::testing::Test {
 protected:
  MobileButtonTest() {
    // A button made by the art's button maker, as the symbols make theirs.
    auto clip = art::ButtonClip::make(
        platform.harness.runtime().symbols(), "button",
        art::ButtonClip::panelFace({{0, 0, 200, 80}, art::Panel::frame(), "GO", {}, {}, {}}));
    runtime::SymbolLibrary::finishBuild(*clip);
    // The maker hands back a more general clip type, and the tests need the button's own methods.
    button = std::dynamic_pointer_cast<MobileButton>(clip);
    button->setPosition(100, 100);
    platform.stage().addChild(button);
  }

  FramePlatform platform;
  std::shared_ptr<MobileButton> button;
  // The button covers x 100 to 300 and y 100 to 180, so this point is well clear of it.
  const runtime::Point elsewhere{900, 600};
};

TEST_F(MobileButtonTest, APressShowsOverUntilAReleaseAnywhere) {
  ASSERT_TRUE(button);
  EXPECT_EQ(button->className(), "MobileButton");
  EXPECT_EQ(button->currentFrame(), 1);
  EXPECT_FALSE(button->mouseChildren());

  platform.press(*button);
  EXPECT_EQ(button->currentFrameLabel(), "over");
  // The pointer is far from the button here, so the release can only reach it through the stage.
  platform.stage().pointerUp(elsewhere);
  EXPECT_EQ(button->currentFrame(), 1);
}

TEST_F(MobileButtonTest, SlidingOffThePressedButtonShowsItNormal) {
  platform.press(*button);
  platform.stage().pointerMove(elsewhere);
  // The look changes on the move alone, as no release has been sent yet.
  EXPECT_EQ(button->currentFrame(), 1);
}

TEST_F(MobileButtonTest, ADisabledButtonKeepsItsLookAndTakesNoPress) {
  button->setEnable(false);
  EXPECT_EQ(button->currentFrameLabel(), "disable");
  EXPECT_EQ(button->enabledState(), false);
  int presses = 0;
  const runtime::Subscription pressed =
      button->subscribe(runtime::PointerEvent::MOUSE_DOWN, [&](runtime::Event&) { ++presses; });

  platform.press(*button);
  platform.stage().pointerMove(elsewhere);
  platform.stage().pointerUp(elsewhere);

  // The listener sits on the button itself, so a count of zero shows that the press is kept from
  // its users too, not just from its look.
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(button->currentFrameLabel(), "disable");

  button->setEnable(true);
  EXPECT_EQ(button->currentFrame(), 1);
  platform.press(*button);
  EXPECT_EQ(presses, 1);
}

TEST_F(MobileButtonTest, AButtonDisabledWhilePressedKeepsDisableOnTheRelease) {
  platform.press(*button);
  // The release that follows would normally bring back frame 1, and it must not undo the disabled
  // look.
  button->setEnable(false);
  platform.stage().pointerUp(elsewhere);
  EXPECT_EQ(button->currentFrameLabel(), "disable");
}

TEST_F(MobileButtonTest, TheFirstRemovalResetsAPressedButtonAndEndsItsStageListening) {
  platform.press(*button);
  button->removeFromParent();
  EXPECT_EQ(button->currentFrame(), 1);
  // While pressed, the button listens on the stage for the release. A listener left behind would
  // keep reacting for a button that is no longer there.
  EXPECT_FALSE(platform.stage().hasEventListener(runtime::PointerEvent::MOUSE_UP));
}

TEST_F(MobileButtonTest, OnlyTheFirstRemovalResetsButEveryArrivalShowsItNormal) {
  platform.press(*button);
  // This uses up the one removal that resets the look, so the next one can show the difference.
  button->removeFromParent();
  platform.stage().addChild(button);

  // Pressed again and taken away before the release: a second removal leaves the look alone ...
  platform.press(*button);
  button->removeFromParent();
  EXPECT_EQ(button->currentFrameLabel(), "over");
  // ... and the arrival on the stage puts it back to normal.
  platform.stage().addChild(button);
  EXPECT_EQ(button->currentFrame(), 1);

  // A disabled button keeps its look when it arrives.
  button->setEnable(false);
  button->removeFromParent();
  platform.stage().addChild(button);
  EXPECT_EQ(button->currentFrameLabel(), "disable");
}

// ----- the click

// A bonus game's root with nothing in it: its buttons have sounds of their own.
class EmptyBonusGame : public BonusGameRoot {
 public:
  void showGameplayScreen() override {}
  void dispatchGameOver() override {}
  void dispose() override {}
};

class MobileButtonClickTest : public MobileButtonTest {
 protected:
  MobileButtonClickTest() {
    SoundLib::registerAll(sounds, art::synthesiseSounds());
    // The manager outlives each test, so the sound is switched on here whatever state it was left
    // in.
    sounds.setIsSoundOn(true);
  }
  ~MobileButtonClickTest() override { sounds.setIsSoundOn(true); }

  // Gives the ids in the order the sounds were started. The list grows over the whole test, so
  // callers compare it with an earlier size or look at its end.
  std::vector<std::string> started() {
    std::vector<std::string> ids;
    for (const auto& start : platform.harness.runtime().soundStarts().starts()) {
      ids.push_back(start.id);
    }
    return ids;
  }

  SoundManager& sounds = SoundManager::getInstance();
};

TEST_F(MobileButtonClickTest, AReleaseOnTheButtonClicksAfterWhatTheReleaseStarts) {
  // A user of the release that plays a sound of its own (the spin button does).
  const runtime::Subscription spin =
      button->subscribe(runtime::PointerEvent::MOUSE_UP,
                        [&](runtime::Event&) { sounds.playSound(SoundLib::SPIN_SOUND); });
  platform.tap(*button);
  // The order matters: the listener's own sound comes first and the click follows it, although
  // both come from the same release.
  EXPECT_EQ(started(), (std::vector<std::string>{"spinSound", "buttonClickSound"}));
}

TEST_F(MobileButtonClickTest, NoClickWithoutAReleaseOnAnEnabledButtonWithTheSoundOn) {
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  // The cases share one button and one sound manager, so each puts back what it changed before the
  // next one runs.
  const std::vector<Case> cases{
      {"slid off before the release",
       [this] {
         platform.press(*button);
         // The release happens off the button, and sliding back is not tried.
         platform.stage().pointerMove(elsewhere);
         platform.stage().pointerUp(elsewhere);
       }},
      {"disabled",
       [this] {
         button->setEnable(false);
         platform.tap(*button);
         button->setEnable(true);
       }},
      {"sound off",
       [this] {
         sounds.setIsSoundOn(false);
         platform.tap(*button);
         sounds.setIsSoundOn(true);
       }},
      {"clicks switched off by the installation",
       [this] {
         // This switch is separate from the sound as a whole, which stays on during this case.
         sounds.setClicksOn(false);
         platform.tap(*button);
         sounds.setClicksOn(true);
       }},
      {"in a bonus game",
       [this] {
         const auto game = std::make_shared<EmptyBonusGame>();
         platform.stage().addChild(game);
         // The button is moved into the game for the tap, as the click depends on where it sits in
         // the tree. It goes back to the stage before the game is removed, or it would leave the
         // stage with it and miss the last tap.
         game->addChild(button);
         platform.tap(*button);
         platform.stage().addChild(button);
         game->removeFromParent();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sizes are compared instead of expecting an empty list, so a sound started earlier in the
    // test does not count against a case.
    const std::size_t before = started().size();
    c.act();
    EXPECT_EQ(started().size(), before);
  }
  // And the same button clicks again once it may.
  platform.tap(*button);
  EXPECT_EQ(started().back(), "buttonClickSound");
}

}  // namespace
}  // namespace quintara::game::testing
