#pragma once
// Base of every view built from a content symbol: addContent() instantiates the art's symbol by
// its exported name (through the runtime's symbol library), adds it as a child and keeps it as
// `content`; subclasses then read its named children. Views are made with std::make_shared and
// used on the event thread, while a runtime::Runtime exists.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Node.h"

namespace quintara::runtime {
class Runtime;
class Clip;
class TextField;
}  // namespace quintara::runtime

namespace quintara::game {

class MainData;

class BaseView : public runtime::Node {
 public:
  BaseView();
  std::string className() const override { return "BaseView"; }

  // The instantiated content symbol; null until addContent().
  const runtime::Node::Ptr& contentNode() const { return content; }

 protected:
  // Throws std::logic_error when the library has no such symbol (the art and the code disagree).
  void addContent(std::string_view symbolName);
  // A named child (or plain path, "slotSelection/commonerSlot") below `root` as a T; throws
  // std::logic_error naming it when it is missing or of another kind.
  template <class T>
  static std::shared_ptr<T> part(const runtime::Node& root, std::string_view path) {
    auto typed = std::dynamic_pointer_cast<T>(root.findPath(path));
    if (!typed) {
      missingPart(root, path);
    }
    return typed;
  }
  // The runtime of the process (runtime::Runtime::current()).
  static runtime::Runtime& runtime();

  runtime::Node::Ptr content;
  MainData& mainData;

 private:
  [[noreturn]] static void missingPart(const runtime::Node& root, std::string_view path);
};

}  // namespace quintara::game
