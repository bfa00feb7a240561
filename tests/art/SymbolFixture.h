#pragma once
// What the art's symbol tests share: a library filled by one registration function, symbols made
// from it by name, a named part's bounds in its symbol's space, and whether two boxes overlap.

#include <gtest/gtest.h>

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art::testing {

class SymbolFixture : public ::testing::Test {
 protected:
  explicit SymbolFixture(void (*registerSymbols)(runtime::SymbolLibrary&)) {
    registerSymbols(library);
  }
  runtime::Node::Ptr make(const char* symbol) {
    runtime::Node::Ptr node = library.create(symbol);
    EXPECT_NE(node, nullptr) << symbol;
    return node;
  }
  static runtime::Rect boundsOf(const runtime::Node& root, const char* path) {
    const runtime::Node::Ptr part = root.findPath(path);
    EXPECT_NE(part, nullptr) << path;
    return part ? part->bounds(&root) : runtime::Rect{};
  }
  static bool overlap(const runtime::Rect& a, const runtime::Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
  }

  runtime::SymbolLibrary library;
};

}  // namespace quintara::art::testing
