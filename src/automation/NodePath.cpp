/*
 * Writes the path of a node and finds the node again from it. step() and resolve() must agree on
 * when a step is a name and when it is "#i", or a path would lead elsewhere.
 */
#include "automation/NodePath.h"

#include <charconv>
#include <vector>

namespace quintara::automation {

namespace {

// The step that leads from the parent to the child.
std::string step(const runtime::Node& parent, const runtime::Node& child) {
  const std::string& name = child.name();
  const auto index = parent.childIndex(child).value_or(0);
  const bool usable = !name.empty() && name.front() != '#' && name.find('/') == std::string::npos;
  // The name has to lead back to this very child; when it finds a sibling instead, the index is
  // used.
  if (usable && parent.childByName(name).get() == &child) {
    return name;
  }
  return "#" + std::to_string(index);
}

}  // namespace

std::string NodePath::of(const runtime::Node& node) {
  std::vector<std::string> steps;
  // The root adds no step of its own, so for the root the list stays empty and the path is "/".
  for (const runtime::Node* n = &node; n->parent() != nullptr; n = n->parent()) {
    steps.push_back(step(*n->parent(), *n));
  }
  if (steps.empty()) {
    return "/";
  }
  std::string path;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    path += '/';
    path += *it;
  }
  return path;
}

std::string NodePath::ofChild(const std::string& parentPath, const runtime::Node& parent,
                              const runtime::Node& child) {
  // The "/" of the stage is dropped first, so its child "a" becomes "/a" and not "//a".
  return (parentPath == "/" ? std::string() : parentPath) + "/" + step(parent, child);
}

runtime::Node* NodePath::resolve(runtime::Node& root, std::string_view path) {
  runtime::Node* node = &root;
  while (!path.empty()) {
    // Slashes are skipped wherever they stand: "/a//b/" leads to the same node as "a/b".
    if (path.front() == '/') {
      path.remove_prefix(1);
      continue;
    }
    const auto end = path.find('/');
    const std::string_view part = path.substr(0, end);
    path = end == std::string_view::npos ? std::string_view{} : path.substr(end);
    if (part.front() == '#') {
      std::size_t index = 0;
      const auto digits = part.substr(1);
      const auto [last, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      // Refuses "#", "#2x", "#-1", a number too large for size_t, and an index past the last
      // child.
      if (digits.empty() || ec != std::errc() || last != digits.data() + digits.size() ||
          index >= node->numChildren()) {
        return nullptr;
      }
      node = node->childAt(index).get();
    } else {
      node = node->childByName(part).get();
      if (node == nullptr) {
        return nullptr;
      }
    }
  }
  return node;
}

}  // namespace quintara::automation
