#pragma once
// A node as the automation port shows it: name, class, path, visible, onStage, bounds on the
// stage in pixels, alpha, and by kind text/html (text fields), frame/label/totalFrames (clips),
// enabled (buttons), children down to a depth. Costs a walk of the subtree described.

#include <optional>

#include <nlohmann/json.hpp>

#include "runtime/Node.h"

namespace quintara::automation {

class NodeJson {
 public:
  // depth: levels of children to include (0: none, no "children" key); none: all.
  static nlohmann::json describe(const runtime::Node& node, std::optional<int> depth = 0);
  // The plain text of a text field, or none for other nodes.
  static std::optional<std::string> textOf(const runtime::Node& node);
};

}  // namespace quintara::automation
