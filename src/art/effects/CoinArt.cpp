/*
 * Wraps the toolkit's coin drawing in a named node that takes no mouse input itself.
 */
#include "art/effects/CoinArt.h"

#include "art/toolkit/Icons.h"

namespace quintara::art {

runtime::Node::Ptr CoinArt::make(std::string name, double radius) {
  auto coin = runtime::Node::create(std::move(name));
  coin->setMouseEnabled(false);
  Icons::coin(coin->graphics(), 0, 0, radius);
  return coin;
}

}  // namespace quintara::art
