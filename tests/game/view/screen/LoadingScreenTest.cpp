/*
 * Drives the sign-in screen frame by frame on a stage, from its splash through the transition to
 * the working buttons, and checks where the parts stand at a known screen size. The content clip's
 * frame is the state that matters: frame 1 carries the splash, the frames after it the transition,
 * and the last frame the sign-in layout. An event log attached before the screen is shown records
 * what it reports, so the tests can check the order and number of events as well as the picture.
 * Asking for the sign-in box before the screen is added skips the splash.
 */
#include "game/view/screen/LoadingScreen.h"

#include <gtest/gtest.h>

#include "runtime/Clip.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

class LoadingScreenTest : public ::testing::Test {
 protected:
  LoadingScreenTest() {
    log.listen(*screen,
               {LoadingScreen::SHOW_SPLASHING_COMPLETE, LoadingScreen::LOGIN_GUEST_BUTTON_CLICK,
                LoadingScreen::LOGIN_FACEBOOK_BUTTON_CLICK});
  }
  runtime::Clip& clip() { return static_cast<runtime::Clip&>(*screen->contentNode()); }
  // Held here: it leaves the content clip with frame 1.
  runtime::Clip& splash() { return *splash_; }
  // Frames until the sign-in layout is set up (bounded so that a broken screen fails).
  int framesUntilSignIn() {
    // A result of 1000 means the layout never became ready; callers that ignore the count depend
    // on their later checks to fail.
    int frames = 0;
    while (!screen->loginLayoutReady() && frames < 1000) {
      platform.frames(1);
      ++frames;
    }
    return frames;
  }
  // The lookup is dereferenced at once, so the layout must be ready: the button does not exist in
  // the clip before that.
  void tapGuest() { platform.tap(*screen->contentNode()->findPath("loginGuestButton")); }

  FramePlatform platform;
  // Initialisers run in declaration order, so the screen has to stand above splash_, which is
  // looked up in its content while frame 1 is still showing.
  std::shared_ptr<LoadingScreen> screen =
      std::make_shared<LoadingScreen>("https://m.social.test/quintara");
  EventLog log;
  std::shared_ptr<runtime::Clip> splash_ =
      std::dynamic_pointer_cast<runtime::Clip>(screen->contentNode()->findPath("splashing"));
};

TEST_F(LoadingScreenTest, TheSplashEndsOnceThenTheTransitionLeadsToWorkingButtons) {
  screen->resize();
  platform.stage().addChild(screen);
  EXPECT_TRUE(splash().visible());
  const int splashFrames = splash().totalFrames();
  // Stopping two frames short shows that the splash is not reported early; the next two frames
  // then have to bring exactly one event.
  platform.frames(splashFrames - 2);
  EXPECT_EQ(log.count(LoadingScreen::SHOW_SPLASHING_COMPLETE), 0);
  EXPECT_EQ(clip().currentFrame(), 1);

  platform.frames(2);
  EXPECT_EQ(log.count(LoadingScreen::SHOW_SPLASHING_COMPLETE), 1);
  EXPECT_FALSE(splash().visible());
  EXPECT_EQ(splash().currentFrame(), 1);
  EXPECT_FALSE(splash().playing());

  // Part way through the transition the buttons do nothing.
  platform.frames(3);
  ASSERT_LT(clip().currentFrame(), clip().totalFrames());
  EXPECT_EQ(screen->contentNode()->findPath("loginGuestButton"), nullptr);
  // With no button to find, the press goes to a bare point. The list of names checked further down
  // has a single guest click, so this press must have reported nothing.
  platform.stage().pointerDown({400, 500});
  platform.stage().pointerUp({400, 500});

  const int transition = framesUntilSignIn();
  // The three frames already played are not in this count.
  EXPECT_GT(transition, 5);
  EXPECT_EQ(clip().currentFrame(), clip().totalFrames());
  tapGuest();
  platform.tap(*screen->contentNode()->findPath("loginFacebookButton"));
  EXPECT_EQ(log.names(), (std::vector<std::string>{"showSplashingComplete", "loginGuestButtonClick",
                                                   "loginFacebookButtonClick"}));

  // The clip holds on the sign-in layout.
  platform.frames(120);
  EXPECT_EQ(clip().currentFrame(), clip().totalFrames());
  EXPECT_EQ(log.count(LoadingScreen::SHOW_SPLASHING_COMPLETE), 1);
}

TEST_F(LoadingScreenTest, ShownAgainAfterSignOutItKeepsTheSignInLayoutWithoutASplash) {
  platform.stage().addChild(screen);
  framesUntilSignIn();
  // Kept to show that a second arrival does not move the layout.
  const double titleX = screen->contentNode()->findPath("title")->x();
  screen->removeFromParent();

  screen->isShowLoginBox = true;
  platform.stage().addChild(screen);
  platform.frames(200);

  // The one completion is from the first showing.
  EXPECT_EQ(log.count(LoadingScreen::SHOW_SPLASHING_COMPLETE), 1);
  EXPECT_EQ(clip().currentFrame(), clip().totalFrames());
  EXPECT_EQ(screen->contentNode()->findPath("title")->x(), titleX);
  tapGuest();
  EXPECT_EQ(log.count(LoadingScreen::LOGIN_GUEST_BUTTON_CLICK), 1);
}

TEST_F(LoadingScreenTest, WithTheSignInBoxAskedForAtOnceThereIsNoSplash) {
  screen->isShowLoginBox = true;
  platform.stage().addChild(screen);
  const int frames = framesUntilSignIn();
  // Fewer frames than the splash is long means it was skipped, not merely silent.
  EXPECT_LT(frames, splash().totalFrames());
  EXPECT_EQ(log.count(LoadingScreen::SHOW_SPLASHING_COMPLETE), 0);
  tapGuest();
  EXPECT_EQ(log.count(LoadingScreen::LOGIN_GUEST_BUTTON_CLICK), 1);
}

TEST_F(LoadingScreenTest, TheSignInLayoutFollowsTheScreenWidth) {
  // 1280 x 720: W = 1138, stageRatio 1.125.
  screen->resize();
  screen->isShowLoginBox = true;
  platform.stage().addChild(screen);
  framesUntilSignIn();
  const runtime::Node& content = *screen->contentNode();
  const auto title = content.findPath("title");
  const auto bar = content.findPath("followUsBar");
  const auto link = bar->findPath("faecbookButton");
  const auto second = bar->findPath("twitterButton");
  // 720 / 640 gives the ratio 1.125, and 1280 / 1.125 = 1137.8 rounds to 1138 design units.
  const double w = 1138;
  EXPECT_NEAR(title->x(), w / 2 - title->width() / 2, 1e-9);
  // Both buttons are placed from the title's x, so they stay 143 + 313 = 456 apart at any width.
  EXPECT_NEAR(content.findPath("loginGuestButton")->x(), title->x() - 143, 1e-9);
  EXPECT_NEAR(content.findPath("loginFacebookButton")->x(), title->x() + 313, 1e-9);
  EXPECT_NEAR(bar->x(), w - 224, 1e-9);
  EXPECT_EQ(link->x(), second->x());
  EXPECT_FALSE(second->visible());
  EXPECT_DOUBLE_EQ(screen->scaleX(), 1.125);
  // The follow-us link sits inside the screen.
  const runtime::Rect onStage = link->bounds();
  EXPECT_LE(onStage.right(), 1280);
  EXPECT_GE(onStage.x, 0);

  platform.tap(*link);
  EXPECT_EQ(platform.stage().openedUrls(),
            std::vector<std::string>{"https://m.social.test/quintara?fref=ts"});
}

TEST_F(LoadingScreenTest, ResizeCentresTheSplashOnTheScreenWidth) {
  screen->resize();
  const runtime::Clip& s = splash();
  // The screen is not on the stage yet, so resize() alone must do the centring, here at 1138 / 2 =
  // 569.
  EXPECT_NEAR(s.x() + s.width() / 2, 1138.0 / 2, 1e-9);
  EXPECT_DOUBLE_EQ(screen->scaleX(), 1.125);
  // The splash covers the whole screen.
  platform.stage().addChild(screen);
  const runtime::Rect covered = s.bounds();
  EXPECT_LE(covered.x, 0);
  EXPECT_GE(covered.right(), 1280);
}

}  // namespace
}  // namespace quintara::game::testing
