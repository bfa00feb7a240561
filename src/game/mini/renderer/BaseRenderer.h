#pragma once
// What a bonus game object (a gift, a mob) drives its picture through: a position and playing by
// frame label. The base draws nothing: it only keeps the position, and its operations do
// nothing. A game object owns its renderer; the renderer owns (holds) its picture. Event thread
// only; every call is cheap enough for a per-frame path.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Geometry.h"

namespace quintara::runtime {
class Node;
}

namespace quintara::game {

class BaseRenderer {
 public:
  BaseRenderer() = default;
  virtual ~BaseRenderer() = default;
  BaseRenderer(const BaseRenderer&) = delete;
  BaseRenderer& operator=(const BaseRenderer&) = delete;

  runtime::Point position() const { return position_; }
  virtual void setPosition(runtime::Point position) { position_ = position; }

  // Shows the frame carrying the label; stays there when `stopThere`, plays on from it otherwise.
  virtual void render(std::string_view label, bool stopThere = false);
  virtual void stop();
  virtual void onFrame();
  virtual void dispose();

  // The label of exactly the frame the picture stands on; empty without one (and in the base).
  virtual std::string_view frameLabel() const { return {}; }
  // The picture to put on the display; null in the base.
  virtual std::shared_ptr<runtime::Node> picture() const { return nullptr; }

 private:
  runtime::Point position_;
};

}  // namespace quintara::game
