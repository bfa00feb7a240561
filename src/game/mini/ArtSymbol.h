#pragma once
// A bonus game's piece made from its art symbol through the symbols of Runtime::current().

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/Runtime.h"

namespace quintara::game {

// Throws std::logic_error when the art has no such symbol or it lacks its game class (the bonus
// game behaviours not registered).
template <class T>
std::shared_ptr<T> makeArtSymbol(std::string_view symbol, std::string_view kind) {
  auto node = runtime::Runtime::current().symbols().createAs<T>(symbol);
  if (!node) {
    throw std::logic_error("the art has no " + std::string(kind) + " symbol '" +
                           std::string(symbol) + "' (are the bonus game behaviours registered?)");
  }
  return node;
}

}  // namespace quintara::game
