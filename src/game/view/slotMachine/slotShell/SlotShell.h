#pragma once
// One symbol cell of a reel: the theme's symbol set (a clip whose frame 1 is the still cell and
// whose timeline is the highlight, with an "all_icon" child holding one frame per symbol id).
// Made with std::make_shared while a runtime::Runtime exists (its symbol library has the sets).
// Setting the id costs two frame changes and allocates nothing.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Node.h"

namespace quintara::runtime {
class Clip;
}

namespace quintara::game {

class SlotShell : public runtime::Node {
 public:
  static constexpr std::string_view COMMONER = "commoner";
  static constexpr std::string_view NOBLE = "noble";
  static constexpr std::string_view ROYAL = "royal";
  static constexpr double standardWidth = 154;
  static constexpr double standardHeight = 157;

  // The content symbol of a theme's symbol set; an unknown theme gets the commoner set.
  static std::string_view symbolSetFor(std::string_view theme);
  // The theme of a machine tier (slotsId 1, 2, 3); other values get the commoner theme.
  static std::string_view themeForSlotsId(int slotsId);

  // Throws std::logic_error when the library lacks the set or its "all_icon" clip.
  explicit SlotShell(std::string_view theme = COMMONER);
  std::string className() const override { return "SlotShell"; }

  int id() const { return id_; }
  // Shows the symbol (frame id + 1 of "all_icon") on the still cell, ending a highlight. An id
  // that "all_icon" has no frame for changes nothing.
  void setId(int id);
  // Plays the symbol set's timeline: the highlight runs and repeats until hidden.
  void showTwinkle();
  void hideTwinkle();
  bool twinkling() const;

  const std::string& theme() const { return theme_; }
  const runtime::Clip& symbolClip() const { return *symbol_; }
  const runtime::Clip& iconClip() const { return *icons_; }

 private:
  std::string theme_;
  std::shared_ptr<runtime::Clip> symbol_;
  std::shared_ptr<runtime::Clip> icons_;
  int id_ = 0;
};

}  // namespace quintara::game
