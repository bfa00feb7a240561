/*
 * Builds the JSON of a node by recursion in describeAt(). Each level extends its parent's path
 * rather than walking up to the stage again, and adds keys for text fields, clips and nodes with
 * an enabled state.
 */
#include "automation/NodeJson.h"

#include <algorithm>
#include <cmath>

#include "automation/NodePath.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"

namespace quintara::automation {

namespace {

// Bounds are products of scales; a thousandth of a pixel is below anything a test can mean.
double tidy(double v) {
  // 12.34567 becomes 12.346. -0.0002 rounds to -0, which compares equal to 0 and is replaced by
  // it.
  const double r = std::round(v * 1000) / 1000;
  return r == 0 ? 0 : r;  // no "-0"
}

// Stands for a depth without limit and is passed on unchanged at each level, while a real depth
// counts down: 2, 1, 0.
constexpr int UNLIMITED = -1;

nlohmann::json describeAt(const runtime::Node& node, const std::string& path, int depth) {
  const runtime::Rect box = node.bounds();
  nlohmann::json j{{"name", node.name()},
                   {"class", node.className()},
                   {"path", path},
                   {"visible", node.visibleOnStage()},
                   {"onStage", node.onStage()},
                   {"x", tidy(box.x)},
                   {"y", tidy(box.y)},
                   {"width", tidy(box.width)},
                   {"height", tidy(box.height)},
                   {"alpha", tidy(node.alpha())}};
  if (const auto* field = dynamic_cast<const runtime::TextField*>(&node)) {
    j["text"] = field->text();
    if (field->isHtml()) {
      j["html"] = field->htmlText();
    }
  }
  if (const auto* clip = dynamic_cast<const runtime::Clip*>(&node)) {
    j["frame"] = clip->currentFrame();
    const std::string label = clip->currentLabel();
    // A clip without a label shows null, so the key is there for each clip.
    j["label"] = label.empty() ? nlohmann::json(nullptr) : nlohmann::json(label);
    j["totalFrames"] = clip->totalFrames();
  }
  // A node without an enabled state gets no key at all, which is not the same as false.
  if (const auto enabled = node.enabledState()) {
    j["enabled"] = *enabled;
  }
  if (depth != 0) {
    const int below = depth == UNLIMITED ? UNLIMITED : depth - 1;
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : node.children()) {
      children.push_back(describeAt(*child, NodePath::ofChild(path, node, *child), below));
    }
    j["children"] = std::move(children);
  }
  return j;
}

}  // namespace

nlohmann::json NodeJson::describe(const runtime::Node& node, std::optional<int> depth) {
  // A negative depth is raised to 0; left alone, -1 would be taken for UNLIMITED.
  return describeAt(node, NodePath::of(node), depth ? std::max(*depth, 0) : UNLIMITED);
}

std::optional<std::string> NodeJson::textOf(const runtime::Node& node) {
  if (const auto* field = dynamic_cast<const runtime::TextField*>(&node)) {
    return field->text();
  }
  return std::nullopt;
}

}  // namespace quintara::automation
