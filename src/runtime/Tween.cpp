/*
 * Keeps a list of shared tween states and moves them all from one frame hook. to() and value()
 * build a state and add() stamps it with the loop's time; step() then turns elapsed time into a
 * fraction, eases it and writes the result to the node or the setter. Handles hold the state
 * weakly, so the list owns it. Killing, taking over and finishing all just set `ended`, and the
 * end of step() is the one place that removes entries, which keeps indexes valid while callbacks
 * run.
 */
#include "runtime/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quintara::runtime {

// Input outside [0, 1] is clamped first, so a late frame cannot run past the end. `s` matters to
// the two Back curves only.
double ease(Ease e, double t, double s) {
  t = std::clamp(t, 0.0, 1.0);
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::QuadIn:
      return t * t;
    case Ease::QuadOut:
      return t * (2 - t);
    case Ease::QuadInOut:
      // The halves meet at 0.5: both formulas give 0.5 there. At t = 0.75 the second gives -1 +
      // 2.5 * 0.75 = 0.875.
      return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::CubicOut: {
      const double u = t - 1;
      return u * u * u + 1;
    }
    case Ease::BackOut: {
      const double u = t - 1;
      // With s = 1.70158 and t = 0.5, u is -0.5 and the result is 0.25 * 0.35079 + 1, about 1.088,
      // already past the target.
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::BackIn:
      return t * t * ((s + 1) * t - s);
    case Ease::ElasticOut: {
      // The formula misses the end slightly: at t = 1 it gives 1 + 0.5 / 1024, about 1.0005.
      // Returning the ends directly keeps f(1) = 1.
      if (t == 0 || t == 1) {
        return t;
      }
      constexpr double period = 0.3;
      return std::pow(2.0, -10 * t) * std::sin((t - period / 4) * (2 * std::numbers::pi) / period) +
             1;
    }
  }
  return t;
}

namespace {

struct Channel {
  TweenProperty property;
  double from;
  double to;
};

double read(const Node& node, TweenProperty p) {
  switch (p) {
    case TweenProperty::X:
      return node.x();
    case TweenProperty::Y:
      return node.y();
    case TweenProperty::ScaleX:
    // A uniform scale needs a single start value and takes scaleX; scaleY is not looked at.
    case TweenProperty::Scale:
      return node.scaleX();
    case TweenProperty::ScaleY:
      return node.scaleY();
    case TweenProperty::Alpha:
      return node.alpha();
    case TweenProperty::Rotation:
      return node.rotation();
  }
  return 0;
}

void write(Node& node, TweenProperty p, double v) {
  switch (p) {
    case TweenProperty::X:
      node.setX(v);
      break;
    case TweenProperty::Y:
      node.setY(v);
      break;
    case TweenProperty::ScaleX:
      node.setScaleX(v);
      break;
    case TweenProperty::ScaleY:
      node.setScaleY(v);
      break;
    case TweenProperty::Scale:
      node.setScale(v);
      break;
    case TweenProperty::Alpha:
      node.setAlpha(v);
      break;
    case TweenProperty::Rotation:
      node.setRotation(v);
      break;
  }
}

// Tells whether two tweens would fight over a value. Scale clashes with ScaleX, ScaleY and itself,
// while ScaleX and ScaleY can run side by side.
bool overlaps(TweenProperty a, TweenProperty b) {
  const auto scaleish = [](TweenProperty p) {
    return p == TweenProperty::Scale || p == TweenProperty::ScaleX || p == TweenProperty::ScaleY;
  };
  if (a == TweenProperty::Scale || b == TweenProperty::Scale) {
    return scaleish(a) && scaleish(b);
  }
  return a == b;
}

}  // namespace

struct TweenHandle::State {
  std::weak_ptr<Node> node;
  const Node* nodeIdentity = nullptr;  // for killTweensOf; never dereferenced
  std::vector<Channel> channels;
  std::function<void(double)> setter;  // value tweens
  Micros start = 0;
  Micros duration = 0;
  Ease easing = Ease::Linear;
  std::function<void()> onComplete;
  bool ended = false;
};

void TweenHandle::kill() {
  if (const auto s = state_.lock()) {
    s->ended = true;
  }
}

bool TweenHandle::active() const {
  const auto s = state_.lock();
  return s && !s->ended;
}

struct Tweener::Impl {
  explicit Impl(Loop& l) : loop(l) {}
  Loop& loop;
  std::vector<std::shared_ptr<TweenHandle::State>> tweens;
  TaskId hook;
  bool* destroyed = nullptr;

  TweenHandle add(std::shared_ptr<TweenHandle::State> state, double seconds) {
    state->start = loop.now();
    // Seconds become whole microseconds, so 0.25 gives 250000. Infinite, NaN and negative times
    // end up as 0, which finishes the tween at its next step.
    const double us = std::isfinite(seconds) ? std::round(seconds * 1e6) : 0.0;
    state->duration = std::max<Micros>(static_cast<Micros>(us), 0);
    tweens.push_back(state);
    return TweenHandle(state);
  }

  void step(Micros now) {
    bool gone = false;
    destroyed = &gone;
    // Indexed with the count at the start: tweens started by callbacks wait for the next frame.
    const std::size_t count = tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
      // A copy, not a reference: a callback that starts a tween may make the vector reallocate,
      // and one that destroys the tweener drops the list's own pointer.
      const std::shared_ptr<TweenHandle::State> s = tweens[i];
      if (s->ended) {
        continue;
      }
      const double t = s->duration <= 0 ? 1.0
                                        : std::min(1.0, static_cast<double>(now - s->start) /
                                                            static_cast<double>(s->duration));
      const bool last = t >= 1.0;
      const double f = last ? 1.0 : ease(s->easing, t);
      if (s->setter) {
        const Channel& c = s->channels.front();
        // The last frame writes the target itself, because from + (to - from) can differ from it
        // by rounding.
        s->setter(last ? c.to : c.from + (c.to - c.from) * f);
      } else {
        const auto node = s->node.lock();
        if (!node) {
          s->ended = true;  // the node is gone: no completion
          continue;
        }
        for (const Channel& c : s->channels) {
          write(*node, c.property, last ? c.to : c.from + (c.to - c.from) * f);
        }
      }
      // A setter may have destroyed the tweener. From here `this` may be dangling, so only the
      // locals can be used.
      if (gone) {
        return;
      }
      // The setter may have killed this tween during its final call, and then no completion is
      // due.
      if (last && !s->ended) {
        // Marked before the callback, so that inside it the handle is inactive and a new tween of
        // the same node leaves this one alone.
        s->ended = true;
        if (s->onComplete) {
          s->onComplete();
          if (gone) {
            return;
          }
        }
      }
    }
    destroyed = nullptr;
    std::erase_if(tweens, [](const auto& s) { return s->ended; });
  }
};

Tweener::Tweener(Loop& loop) : impl_(std::make_unique<Impl>(loop)) {
  Impl* const impl = impl_.get();
  // The hook captures the Impl, which stays at one heap address until the destructor has removed
  // the hook.
  impl_->hook = loop.addFrameHook([impl](Micros now) { impl->step(now); },
                                  [impl] {
                                    return std::any_of(impl->tweens.begin(), impl->tweens.end(),
                                                       [](const auto& s) { return !s->ended; });
                                  });
}

Tweener::~Tweener() {
  if (impl_->destroyed != nullptr) {
    *impl_->destroyed = true;
  }
  impl_->loop.removeFrameHook(impl_->hook);
}

TweenHandle Tweener::to(const Node::Ptr& node, std::vector<TweenTarget> targets, double seconds,
                        Ease easing, std::function<void()> onComplete) {
  if (!node || targets.empty()) {
    return {};
  }
  // Earlier tweens of the node give up the properties this one takes.
  for (const auto& other : impl_->tweens) {
    // Value tweens have a null nodeIdentity and `node` is not null here, so they are never taken
    // over.
    if (other->ended || other->nodeIdentity != node.get()) {
      continue;
    }
    std::erase_if(other->channels, [&](const Channel& c) {
      return std::any_of(targets.begin(), targets.end(),
                         [&](const TweenTarget& t) { return overlaps(c.property, t.property); });
    });
    if (other->channels.empty()) {
      other->ended = true;
    }
  }
  auto state = std::make_shared<TweenHandle::State>();
  state->node = node;
  state->nodeIdentity = node.get();
  state->channels.reserve(targets.size());
  for (const TweenTarget& t : targets) {
    // Start values are read now, so a move from 0 to 100 interrupted at 40 goes on from 40 without
    // a jump.
    state->channels.push_back({t.property, read(*node, t.property), t.to});
  }
  state->easing = easing;
  state->onComplete = std::move(onComplete);
  return impl_->add(std::move(state), seconds);
}

TweenHandle Tweener::value(double from, double to, double seconds,
                           std::function<void(double)> setter, Ease easing,
                           std::function<void()> onComplete) {
  if (!setter) {
    return {};
  }
  auto state = std::make_shared<TweenHandle::State>();
  // The property is a filler: with a setter present, step() reads only `from` and `to` of this
  // channel.
  state->channels.push_back({TweenProperty::X, from, to});
  state->setter = std::move(setter);
  state->easing = easing;
  state->onComplete = std::move(onComplete);
  return impl_->add(std::move(state), seconds);
}

void Tweener::killTweensOf(const Node& node) {
  for (const auto& s : impl_->tweens) {
    if (s->nodeIdentity == &node) {
      s->ended = true;
    }
  }
}

std::size_t Tweener::activeCount() const {
  return static_cast<std::size_t>(std::count_if(impl_->tweens.begin(), impl_->tweens.end(),
                                                [](const auto& s) { return !s->ended; }));
}

}  // namespace quintara::runtime
