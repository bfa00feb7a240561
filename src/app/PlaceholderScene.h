#pragma once
// What the client shows until the game exists: a container "placeholder" with a text field
// "label" ("Quintara" and the tap count) and a button "tapButton" that counts its taps into the
// label ("Taps: 3"), laid out in the middle of the screen. Lets the automation port be tried
// end to end.

#include <memory>
#include <string>

#include "app/PlaceholderButton.h"
#include "runtime/Node.h"
#include "runtime/TextField.h"

namespace quintara::app {

class PlaceholderScene : public runtime::Node {
 public:
  // Sized for a screen of that many pixels.
  static std::shared_ptr<PlaceholderScene> create(int screenWidth, int screenHeight);
  std::string className() const override { return "PlaceholderScene"; }

  // "Quintara" over "Taps: N".
  static std::string labelText(int taps);

  const runtime::TextField& label() const { return *label_; }
  const PlaceholderButton& button() const { return *button_; }

 private:
  struct Private {};

 public:
  explicit PlaceholderScene(Private) {}

 private:
  void layOut(int screenWidth, int screenHeight);
  runtime::TextField::Ptr label_;
  std::shared_ptr<PlaceholderButton> button_;
};

}  // namespace quintara::app
