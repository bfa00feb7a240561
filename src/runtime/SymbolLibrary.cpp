/*
 * Keeps one map of factories and one of behaviours, and turns a name into a finished node tree.
 * create() runs the factory, which may call back into create() and makeNode(), so inner symbols
 * are finished before the outer one. The built_ flag on each node makes the outer pass skip them.
 * Names are looked up at call time, so registration has to come before the create() or makeNode()
 * that needs it.
 */
#include "runtime/SymbolLibrary.h"

#include "runtime/Clip.h"

namespace quintara::runtime {

void SymbolLibrary::registerSymbol(std::string name, Factory factory) {
  symbols_[std::move(name)] = std::move(factory);
}

bool SymbolLibrary::hasSymbol(std::string_view name) const {
  return symbols_.contains(name);
}

std::vector<std::string> SymbolLibrary::symbolNames() const {
  std::vector<std::string> names;
  names.reserve(symbols_.size());
  for (const auto& [name, factory] : symbols_) {
    names.push_back(name);
  }
  return names;
}

Node::Ptr SymbolLibrary::create(std::string_view name) {
  const auto it = symbols_.find(name);
  if (it == symbols_.end() || !it->second) {
    return nullptr;
  }
  // A copy: a factory may register symbols (and so replace itself) while it runs.
  const Factory factory = it->second;
  Node::Ptr node = factory(*this);
  if (!node) {
    return nullptr;
  }
  // Set before finishBuild(), so an onBuilt() that runs there already sees the name.
  node->setName(std::string(name));
  finishBuild(*node);
  return node;
}

void SymbolLibrary::registerBehaviour(std::string name, Behaviour behaviour) {
  behaviours_[std::move(name)] = std::move(behaviour);
}

bool SymbolLibrary::hasBehaviour(std::string_view name) const {
  return behaviours_.contains(name);
}

Node::Ptr SymbolLibrary::makeNode(std::string_view behaviour,
                                  const std::function<Node::Ptr()>& fallback) {
  // An empty function counts as unregistered, since calling it would throw; a behaviour that
  // returns null also ends at the fallback.
  if (const auto it = behaviours_.find(behaviour); it != behaviours_.end() && it->second) {
    if (Node::Ptr node = it->second()) {
      return node;
    }
  }
  return fallback ? fallback() : nullptr;
}

void SymbolLibrary::buildPostOrder(Node& node) {
  if (node.built_) {
    return;  // a nested symbol, finished when it was created
  }
  // Copies of the lists: onBuilt of a child may change its parent's children.
  const std::vector<Node::Ptr> children = node.children();
  for (const Node::Ptr& child : children) {
    buildPostOrder(*child);
  }
  // Every frame is walked, from 1 on, to reach children that are not on the clip now. A child kept
  // over several frames is met again and returns at once.
  if (auto* clip = dynamic_cast<Clip*>(&node)) {
    for (int n = 1; n <= clip->totalFrames(); ++n) {
      for (const ChildState& state : clip->frameAt(n).children) {
        if (state.child) {
          buildPostOrder(*state.child);
        }
      }
    }
  }
  // Tested again because a child's onBuilt() may have finished this node meanwhile. The flag goes
  // up before the call, so a finishBuild() from inside onBuilt() cannot run it twice.
  if (!node.built_) {
    node.built_ = true;
    node.onBuilt();
  }
}

void SymbolLibrary::finishBuild(Node& root) {
  buildPostOrder(root);
}

}  // namespace quintara::runtime
