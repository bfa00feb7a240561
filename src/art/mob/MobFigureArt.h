#pragma once
// The Commoner mobs: "CommonerMobRendererDesign" (a green goblin in a bronze helmet) and
// "CommonerSpecialMobRendererDesign" (a golden goblin with a crown). Each is a clip whose origin
// is the middle of its hole's opening; the figure is cut off below the opening, so it rises out
// of the hole. Timeline, at 60 frames a second: from "show" it rises, on "showed" it stands up
// (bobbing), from "hide" it sinks, "hided" is empty; from "hit" it is dazed (a burst, circling
// stars) and sinks, "hitted" is empty. The clip stops by itself on "hided" and "hitted". The
// golden goblin stays up for less time.

#include "runtime/Clip.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

enum class MobKind { Ordinary, Special };

class MobFigureArt {
 public:
  // Frame numbers of the labels.
  struct Timeline {
    int show;
    int showed;
    int hide;
    int hided;
    int hit;
    int hitted;
  };
  static Timeline timeline(MobKind kind);

  // How far below the opening the figure is cut off.
  static constexpr double kCutY = 8;

  static runtime::Node::Ptr makeOrdinary(runtime::SymbolLibrary& library);
  static runtime::Node::Ptr makeSpecial(runtime::SymbolLibrary& library);
  static runtime::Clip::Ptr make(MobKind kind);

  // A still drawing of the figure standing up (dazed or not), its origin at the opening's middle,
  // not cut off; for the start screen and the score popup.
  static runtime::Node::Ptr figure(MobKind kind, bool dazed = false);
};

}  // namespace quintara::art
