#pragma once
// Paths of the automation port: the names from the stage down joined by "/", a node written as
// "#i" (its child index) when it has no name, when its name starts with '#' or contains '/', or
// when an earlier sibling has the same name (so that every path leads back to its own node).
// "/" is the stage itself. Costs a walk up the parents (and along each level's siblings).

#include <string>
#include <string_view>

#include "runtime/Node.h"

namespace quintara::automation {

class NodePath {
 public:
  static std::string of(const runtime::Node& node);
  // The path of a child given its parent's path (cheaper than of() when walking down).
  static std::string ofChild(const std::string& parentPath, const runtime::Node& parent,
                             const runtime::Node& child);
  // The node at the path below `root` ("/a/#2/b"; the leading "/" is optional; "" and "/" are
  // `root`), or null when some step does not exist.
  static runtime::Node* resolve(runtime::Node& root, std::string_view path);
};

}  // namespace quintara::automation
