#pragma once
// The display layer between the screens and the window layer, and the owner of the count-up:
// a numeric text runs from what it shows to a target within one second (at most as many frames
// as the frame rate). The singleton is made on the first getInstance() and lives for the
// process; the shell puts it on the display. Count-ups advance on the stage's frames of the
// current runtime, so they run whether or not the layer is attached yet. Event thread only; a
// frame costs one text update per running count-up and allocates nothing of its own.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/EventDispatcher.h"
#include "runtime/Node.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class EffectLayer : public runtime::Node {
 public:
  static const std::shared_ptr<EffectLayer>& getInstance();
  std::string className() const override { return "EffectLayer"; }

  // Starts a count-up of the field to the target, up or down; the step per frame is the
  // difference over the frame rate, rounded away from zero. Several count-ups may run on one
  // field; it ends on the target of the one that finishes last.
  void addEffectIncreaseText(const std::shared_ptr<runtime::TextField>& field, double target);

  // Count-ups still running.
  std::size_t runningCount() const { return texts_.size(); }

  // The value a counted text stands for: its number once every "," is removed; an empty text,
  // or one that is not a number, counts as 0.
  static double numericValue(std::string_view text);

 private:
  struct Key {};
  void onFrame();

  std::vector<std::shared_ptr<runtime::TextField>> texts_;
  std::vector<double> targets_;
  std::vector<double> steps_;
  runtime::Subscription frames_;

 public:
  explicit EffectLayer(Key);
};

}  // namespace quintara::game
