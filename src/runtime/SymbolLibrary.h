#pragma once
// Symbols by exported name. The art registers one factory per symbol that builds the symbol's
// node with its children and frames; create(name) makes a fresh instance named after the
// symbol. A behaviour registry, filled by the game at start-up, lets a symbol's node be an
// instance of a game class: the art asks makeNode("MobileButton", ...) for the node and gets the
// registered class, or its fallback when none is registered (the art never sees the game). Once
// a symbol is built, onBuilt() runs on every node of it that has not run it yet, children
// before parents, so a game class can read its named children there. Event thread only.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Node.h"

namespace quintara::runtime {

class SymbolLibrary {
 public:
  // Builds one instance; may create other symbols and behaviour nodes through the library.
  using Factory = std::function<Node::Ptr(SymbolLibrary&)>;
  // Makes an empty instance of a game class (a Node subclass); the art fills it.
  using Behaviour = std::function<Node::Ptr()>;

  SymbolLibrary() = default;
  SymbolLibrary(const SymbolLibrary&) = delete;
  SymbolLibrary& operator=(const SymbolLibrary&) = delete;

  // A later registration of the same name replaces the earlier one.
  void registerSymbol(std::string name, Factory factory);
  bool hasSymbol(std::string_view name) const;
  std::vector<std::string> symbolNames() const;  // sorted
  // A new instance of the symbol, named after it, with onBuilt() run; null for an unknown name
  // or a factory that made nothing.
  Node::Ptr create(std::string_view name);
  // The same, as a T; null when unknown or not a T.
  template <class T>
  std::shared_ptr<T> createAs(std::string_view name) {
    return std::dynamic_pointer_cast<T>(create(name));
  }

  void registerBehaviour(std::string name, Behaviour behaviour);
  bool hasBehaviour(std::string_view name) const;
  // The node of a behaviour: an instance of the registered class, or fallback() when none is
  // registered (or the registered one made nothing).
  Node::Ptr makeNode(std::string_view behaviour, const std::function<Node::Ptr()>& fallback);
  // The same where the art needs a T (a Clip for a button): the registered class must derive
  // from T (std::logic_error naming the behaviour otherwise); a new T when none is registered.
  template <class T>
  std::shared_ptr<T> make(std::string_view behaviour) {
    Node::Ptr node = makeNode(behaviour, [] { return std::make_shared<T>(); });
    auto typed = std::dynamic_pointer_cast<T>(node);
    if (!typed) {
      throw std::logic_error("behaviour '" + std::string(behaviour) +
                             "' does not make the kind of node its symbol needs");
    }
    return typed;
  }

  // Runs onBuilt() on every node below and including `root` that has not run it (children
  // first, frames' children included). create() does it; code that builds a tree by hand with
  // behaviour nodes calls it when the tree is complete.
  static void finishBuild(Node& root);

 private:
  static void buildPostOrder(Node& node);
  std::map<std::string, Factory, std::less<>> symbols_;
  std::map<std::string, Behaviour, std::less<>> behaviours_;
};

}  // namespace quintara::runtime
