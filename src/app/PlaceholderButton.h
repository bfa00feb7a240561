#pragma once
// The placeholder scene's button: a rounded panel drawn in code with a caption, taking input
// itself (its caption does not), counting the clicks it gets and telling its owner.

#include <functional>
#include <memory>
#include <optional>

#include "runtime/Node.h"
#include "runtime/TextField.h"

namespace quintara::app {

class PlaceholderButton : public runtime::Node {
 public:
  static constexpr double WIDTH = 240;
  static constexpr double HEIGHT = 72;

  // `tapped` runs after each click with the count so far.
  static std::shared_ptr<PlaceholderButton> create(std::function<void(int taps)> tapped);
  std::string className() const override { return "PlaceholderButton"; }
  std::optional<bool> enabledState() const override { return true; }

  int taps() const { return taps_; }

 private:
  struct Private {};

 public:
  PlaceholderButton(Private, std::function<void(int)> tapped);

 private:
  void draw(bool pressed);
  std::function<void(int)> tapped_;
  int taps_ = 0;
  bool pressed_ = false;
  runtime::Subscription down_, up_, out_, click_;
};

}  // namespace quintara::app
