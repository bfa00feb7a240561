#pragma once
// Tweens of numeric properties over a time with an easing, stepped at every display frame (in
// a loop frame hook) on the loop's clock, from the time they were made. A tween holds its node
// weakly: a destroyed node ends it without completion. The completion callback runs once,
// after the final values are set; kill() ends it without. A new tween of a node takes over the
// properties it shares with the node's running tweens; a tween left with none ends without
// completion. Ended tweens are marked during the step and swept after it, so callbacks may
// start or kill tweens. A step allocates nothing.

#include <functional>
#include <memory>
#include <vector>

#include "runtime/Loop.h"
#include "runtime/Node.h"

namespace quintara::runtime {

enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, CubicOut, BackOut, BackIn, ElasticOut };

// f(t) for t in [0, 1], f(0) = 0 and f(1) = 1; BackOut overshoots 1 on the way by `overshoot`
// (1.70158, the classic amount, overshoots by about 10 %).
double ease(Ease e, double t, double overshoot = 1.70158);

enum class TweenProperty { X, Y, ScaleX, ScaleY, Scale, Alpha, Rotation };

struct TweenTarget {
  TweenProperty property;
  double to;
};

class TweenHandle {
 public:
  TweenHandle() = default;
  // Ends the tween without completion; nothing when it has ended.
  void kill();
  // Neither ended nor killed.
  bool active() const;

 private:
  friend class Tweener;
  struct State;
  explicit TweenHandle(std::weak_ptr<State> s) : state_(std::move(s)) {}
  std::weak_ptr<State> state_;
};

class Tweener {
 public:
  explicit Tweener(Loop& loop);
  ~Tweener();
  Tweener(const Tweener&) = delete;
  Tweener& operator=(const Tweener&) = delete;

  // Animates from the node's current values to the targets over `seconds`.
  TweenHandle to(const Node::Ptr& node, std::vector<TweenTarget> targets, double seconds,
                 Ease easing = Ease::Linear, std::function<void()> onComplete = {});
  // Animates any value through a setter, from `from` to `to`.
  TweenHandle value(double from, double to, double seconds, std::function<void(double)> setter,
                    Ease easing = Ease::Linear, std::function<void()> onComplete = {});
  // Ends every tween of the node, without completion.
  void killTweensOf(const Node& node);
  std::size_t activeCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quintara::runtime
