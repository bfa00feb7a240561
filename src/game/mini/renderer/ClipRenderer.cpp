/*
 * Passes each call on to one shared clip while it holds one; without a clip, only the position is
 * remembered.
 */
#include "game/mini/renderer/ClipRenderer.h"

namespace quintara::game {

void ClipRenderer::setTarget(runtime::Clip::Ptr target) {
  target_ = std::move(target);
  if (target_) {
    target_->stop();
  }
}

void ClipRenderer::setPosition(runtime::Point position) {
  // Stored in the base first, so position() gives the last value set even when there is no clip to
  // move.
  BaseRenderer::setPosition(position);
  if (target_) {
    target_->setPosition(position.x, position.y);
  }
}

void ClipRenderer::render(std::string_view label, bool stopThere) {
  if (!target_) {
    return;
  }
  if (stopThere) {
    target_->gotoAndStop(label);
  } else {
    target_->gotoAndPlay(label);
  }
}

void ClipRenderer::stop() {
  if (target_) {
    target_->stop();
  }
}

void ClipRenderer::dispose() {
  target_.reset();
}

std::string_view ClipRenderer::frameLabel() const {
  return target_ ? std::string_view(target_->currentFrameLabel()) : std::string_view();
}

}  // namespace quintara::game
