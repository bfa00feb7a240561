/*
 * Shows a window and takes it away again, at once or through a tween on the runtime's Tweener.
 * Opening and closing share one tween handle and the openComplete_ flag, and the end callbacks
 * reach the window only through a NodeRef that they check first. Whichever way a window closes,
 * its overlay leaves the parent with it, and CLOSE_COMPLETE goes out after both are gone.
 */
#include "game/view/window/BaseWindow.h"

#include "game/CONFIG.h"
#include "game/model/MainData.h"
#include "runtime/Runtime.h"

namespace quintara::game {

using runtime::Ease;
using runtime::TweenProperty;

BaseWindow::BaseWindow() {
  setVisible(false);
}

void BaseWindow::open(std::string_view effect) {
  runtime::Tweener& tweener = runtime().tweener();
  if (effect == NO_EFFECT) {
    // Ends a tween still running from an earlier effect, which would otherwise go on changing the
    // scale or alpha set below.
    tween_.kill();
    // Without a measured real stage the window falls back to scale 1 and the middle of the
    // original size.
    setScale(mainData.stageRatio.value_or(1));
    setAlpha(1);
    setVisible(true);
    setPosition(mainData.realStageWidth.value_or(CONFIG::ORIGIN_WIDTH) / 2,
                mainData.realStageHeight.value_or(CONFIG::ORIGIN_HEIGHT) / 2);
    openComplete_ = true;
    return;
  }
  const runtime::NodeRef self(this);
  auto done = [self] {
    if (auto* window = dynamic_cast<BaseWindow*>(self.get())) {
      window->openComplete_ = true;
    }
  };
  if (effect == MIDDLE_EFFECT) {
    setPosition(mainData.stageWidth / 2, mainData.stageHeight / 2);
    setScale(0);
    setVisible(true);
    tween_ =
        tweener.to(shared_from_this(), {{TweenProperty::Scale, 1}}, openTime_, Ease::BackOut, done);
  } else if (effect == LEFT_EFFECT) {
    const double centreX = mainData.stageWidth / 2;
    // Starts a fifth of the stage width left of the centre: on a stage 1000 wide it slides from x
    // 300 to 500 while fading in.
    setPosition(centreX - mainData.stageWidth / 5, mainData.stageHeight / 2);
    setAlpha(0);
    setVisible(true);
    tween_ =
        tweener.to(shared_from_this(), {{TweenProperty::Alpha, 1}, {TweenProperty::X, centreX}},
                   openTime_, Ease::BackOut, done);
  }
}

void BaseWindow::close(std::string_view effect) {
  if (effect == NO_EFFECT) {
    // Leaving the parent or a listener's reaction may drop the last other owner, so this share
    // keeps the window alive until the return.
    const runtime::Node::Ptr keep = shared_from_this();
    leaveParent();
    dispatch(CLOSE_COMPLETE);
    return;
  }
  if (effect != MIDDLE_EFFECT) {
    return;
  }
  const runtime::NodeRef self(this);
  tween_ = runtime().tweener().to(shared_from_this(), {{TweenProperty::Scale, 0}}, closeTime_,
                                  Ease::Linear, [self] {
                                    auto* window = dynamic_cast<BaseWindow*>(self.get());
                                    // The window may have been destroyed before its tween ended.
                                    if (window == nullptr) {
                                      return;
                                    }
                                    const runtime::Node::Ptr keep = window->shared_from_this();
                                    // A window closed this way is finished: it gives up its content
                                    // and its timing.
                                    if (window->content) {
                                      window->removeChild(*window->content);
                                      window->content.reset();
                                    }
                                    runtime::Runtime::current().tweener().killTweensOf(*window);
                                    window->openComplete_ = false;
                                    window->openTime_ = 0;
                                    window->closeTime_ = 0;
                                    // A window that something else already took off its parent
                                    // dispatches no CLOSE_COMPLETE here.
                                    if (window->parent() != nullptr) {
                                      window->removeFromParent();
                                      if (window->background) {
                                        window->background->removeFromParent();
                                      }
                                      window->dispatch(CLOSE_COMPLETE);
                                    }
                                  });
}

void BaseWindow::leaveParent() {
  if (background) {
    background->removeFromParent();
  }
  removeFromParent();
}

}  // namespace quintara::game
