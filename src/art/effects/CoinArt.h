#pragma once
// A gold coin seen face on, centred on the origin: the piece the coin burst and the win banners
// throw about.

#include "runtime/Node.h"

namespace quintara::art {

class CoinArt {
 public:
  static runtime::Node::Ptr make(std::string name, double radius);
};

}  // namespace quintara::art
