/*
 * Creates a view's content symbol and reports art that does not match the code by throwing
 * std::logic_error, so a mismatch shows while the view is being built.
 */
#include "game/view/BaseView.h"

#include <stdexcept>

#include "game/model/MainData.h"
#include "runtime/Runtime.h"

namespace quintara::game {

BaseView::BaseView() : mainData(MainData::getInstance()) {}

runtime::Runtime& BaseView::runtime() {
  return runtime::Runtime::current();
}

void BaseView::addContent(std::string_view symbolName) {
  runtime::Node::Ptr made = runtime().symbols().create(symbolName);
  if (!made) {
    throw std::logic_error("no content symbol '" + std::string(symbolName) + "'");
  }
  // Copied before the next line moves the pointer away; content and the child list then share one
  // node.
  content = made;
  addChild(std::move(made));
}

void BaseView::missingPart(const runtime::Node& root, std::string_view path) {
  throw std::logic_error("'" + root.name() + "' has no part '" + std::string(path) +
                         "' of the kind its view needs");
}

}  // namespace quintara::game
