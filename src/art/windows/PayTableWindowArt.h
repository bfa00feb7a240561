#pragma once
// "zPayTableWindow": a clip with one frame per tier, labelled "commoner", "noble" and "royal",
// each showing that machine's pay table in the tier's colours and symbols (the reels' own
// pictures): line pays per symbol, free spins, the two bonus games, the jackpot with its seed,
// and the tier's bets per line. "closeButton" is the same button on every frame. Centred on the
// origin.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class PayTableWindowArt {
 public:
  static constexpr double kWidth = 800;
  static constexpr double kHeight = 560;
  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
