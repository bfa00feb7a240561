/*
 * Moves through splash, transition and sign-in layout, each step started by the end of the one
 * before. A single subscription, frameCheck_, watches whichever clip is playing and is dropped
 * when that clip reaches its last frame. started_ lets the sequence begin once only, and
 * loginReady_ tells later additions to the stage that the lights may run again.
 */
#include "game/view/screen/LoadingScreen.h"

#include <stdexcept>

#include "game/model/MainData.h"
#include "game/view/idle/DriftingLights.h"
#include "runtime/Clip.h"
#include "runtime/Event.h"
#include "runtime/Runtime.h"

namespace quintara::game {

using runtime::Event;
using runtime::PointerEvent;

namespace {

// An address without a query gets "?fref=ts"; one that already ends in "?a=1" becomes
// "?a=1&fref=ts".
std::string withQuery(std::string address, std::string_view query) {
  address += address.find('?') == std::string::npos ? '?' : '&';
  address += query;
  return address;
}

}  // namespace

LoadingScreen::LoadingScreen(std::string communityPage)
    : communityPageUrl_(withQuery(std::move(communityPage), COMMUNITY_PAGE_QUERY)) {
  addContent("_LoadingScreen");
  clip_ = std::dynamic_pointer_cast<runtime::Clip>(content);
  // Frame 1 is the splash and the transition plays from frame 2, so a shorter clip could not run
  // the sequence.
  if (!clip_ || clip_->totalFrames() < 2) {
    throw std::logic_error("'_LoadingScreen' must be a clip with a splash frame and a transition");
  }
  clip_->gotoAndStop(1);
  splashing_ = part<runtime::Clip>(*content, "splashing");
  splashing_->gotoAndStop(1);
  // Behind everything of the screen, over the shared background.
  lights_ = std::make_shared<DriftingLights>();
  addChildAt(lights_, 0);
}

void LoadingScreen::onStageChanged() {
  if (!onStage()) {
    lights_->stop();
    return;
  }
  // False on the first addition, when setUpLoginLayout() starts the lights instead; true when the
  // screen comes back with its layout done.
  if (loginReady_ && mainData.livingLobby) {
    lights_->start();
  }
  if (started_) {
    return;
  }
  started_ = true;
  if (isShowLoginBox) {
    onChangeToLoginScreen();
  } else {
    showSplashing();
  }
}

void LoadingScreen::resize() {
  const double width = mainData.designWidth();
  setScale(mainData.stageRatio.value_or(1));
  splashing_->setX(width / 2 - splashing_->width() / 2);
  const double ratio = mainData.stageRatio.value_or(1);
  // The height is turned from stage to design units: 960 at a ratio of 1.5 gives 640. With no
  // height known the ratio cancels out and 640 is used.
  lights_->layOut(width, mainData.realStageHeight.value_or(ratio * 640) / ratio);
}

void LoadingScreen::showSplashing() {
  splashing_->setVisible(true);
  splashing_->gotoAndPlay(1);
  frameCheck_ = subscribe(Event::ENTER_FRAME, [this](Event&) { onSplashFrame(); });
}

void LoadingScreen::removeSplashing() {
  splashing_->setVisible(false);
  splashing_->gotoAndStop(1);
}

void LoadingScreen::onChangeToLoginScreen() {
  clip_->gotoAndPlay(2);
  frameCheck_ = subscribe(Event::ENTER_FRAME, [this](Event&) { onContentFrame(); });
}

void LoadingScreen::onSplashFrame() {
  if (splashing_->currentFrame() < splashing_->totalFrames()) {
    return;
  }
  frameCheck_.reset();
  removeSplashing();
  // A listener may drop the screen during the dispatch, so the transition starts only if it still
  // exists.
  const runtime::NodeRef self(this);
  dispatch(SHOW_SPLASHING_COMPLETE);
  if (self) {
    onChangeToLoginScreen();
  }
}

void LoadingScreen::onContentFrame() {
  if (clip_->currentFrame() < clip_->totalFrames()) {
    return;
  }
  frameCheck_.reset();
  setUpLoginLayout();
}

void LoadingScreen::setUpLoginLayout() {
  const auto guest = part<runtime::Node>(*content, "loginGuestButton");
  const auto facebook = part<runtime::Node>(*content, "loginFacebookButton");
  const auto title = part<runtime::Node>(*content, "title");
  const auto bar = part<runtime::Node>(*content, "followUsBar");
  const auto pageLink = part<runtime::Node>(*bar, "faecbookButton");
  const auto secondLink = part<runtime::Node>(*bar, "twitterButton");

  guestRelease_ = guest->subscribe(PointerEvent::MOUSE_UP,
                                   [this](Event&) { dispatch(LOGIN_GUEST_BUTTON_CLICK); });
  facebookRelease_ = facebook->subscribe(PointerEvent::MOUSE_UP,
                                         [this](Event&) { dispatch(LOGIN_FACEBOOK_BUTTON_CLICK); });
  // With the second link hidden, the page link takes its place and the bar below shifts 70 units
  // right, to width - 224.
  if (!kShowSecondLink) {
    pageLink->setX(secondLink->x());
    secondLink->setVisible(false);
  }
  pageRelease_ = pageLink->subscribe(PointerEvent::MOUSE_UP, [this](Event&) {
    runtime::Runtime::current().stage().openUrl(communityPageUrl_);
  });

  const double width = mainData.designWidth();
  title->setX(width / 2 - title->width() / 2);
  guest->setX(title->x() - 143);
  facebook->setX(title->x() + 313);
  bar->setX(kShowSecondLink ? width - 294 : width - 294 + 70);
  setScale(mainData.stageRatio.value_or(1));
  setPosition(0, 0);
  loginReady_ = true;
  // If the screen has left the stage by now, onStageChanged() starts the lights on its return.
  if (onStage() && mainData.livingLobby) {
    lights_->start();
  }
}

}  // namespace quintara::game
