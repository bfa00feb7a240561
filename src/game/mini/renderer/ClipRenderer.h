#pragma once
// A renderer whose picture is a multi-frame clip of the art with labelled frames. Setting the
// target stops it where it stands; the position moves the target; render goes to a label
// (unknown labels leave the clip as it is). dispose() lets go of the target without taking it
// off the display. Event thread only; no call allocates.

#include <memory>
#include <string_view>

#include "game/mini/renderer/BaseRenderer.h"
#include "runtime/Clip.h"

namespace quintara::game {

class ClipRenderer : public BaseRenderer {
 public:
  ClipRenderer() = default;
  explicit ClipRenderer(runtime::Clip::Ptr target) { setTarget(std::move(target)); }

  const runtime::Clip::Ptr& target() const { return target_; }
  void setTarget(runtime::Clip::Ptr target);

  void setPosition(runtime::Point position) override;
  void render(std::string_view label, bool stopThere = false) override;
  void stop() override;
  void dispose() override;

  std::string_view frameLabel() const override;
  std::shared_ptr<runtime::Node> picture() const override { return target_; }

 private:
  runtime::Clip::Ptr target_;
};

}  // namespace quintara::game
