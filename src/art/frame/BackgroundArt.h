#pragma once
// "_Background": the three full-screen patterns, each drawn 960 x 640 (the view stretches them
// to the screen's width): "slotPattern" (wine argyle), "quickActionPattern" (green stripes) and
// "pickGiftPattern" (purple with stars).

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class BackgroundArt {
 public:
  static constexpr double kWidth = 960;
  static constexpr double kHeight = 640;
  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
