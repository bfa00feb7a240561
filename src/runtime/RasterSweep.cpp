/*
 * Takes the pixels back from nodes that have been out of the drawn tree for kFramesOut frames. The
 * list is walked round-robin from next_, and outSince remembers when a node was first seen out;
 * being seen in the tree again resets it.
 */
#include "runtime/RasterSweep.h"

#include "runtime/Clip.h"

namespace quintara::runtime {

namespace {

const Node& topOf(const Node& node) {
  const Node* top = &node;
  while (top->parent() != nullptr) {
    top = top->parent();
  }
  return *top;
}

}  // namespace

bool RasterSweep::keeps(const Node& node, const Node& root) {
  const Node& top = topOf(node);
  if (&top == &root) {
    return true;
  }
  const Clip* clip = top.timeline();
  return clip != nullptr && &topOf(*clip) == &root;
}

std::size_t RasterSweep::sweep(const Node& root, std::uint64_t frame) {
  std::size_t released = 0;
  for (std::size_t looked = 0; looked < kPerFrame && !held_.empty(); ++looked) {
    if (next_ >= held_.size()) {
      next_ = 0;
    }
    Held& held = held_[next_];
    Node* node = held.node.get();
    bool drop = node == nullptr || node->rasterCache() == nullptr;
    if (!drop) {
      if (keeps(*node, root)) {
        held.outSince = 0;
      } else if (held.outSince == 0) {
        // With fewer than kPerFrame entries the loop meets this one again in the same frame; the
        // difference is then 0, so nothing goes early.
        held.outSince = frame;
      } else if (frame - held.outSince >= kFramesOut) {
        node->setRasterCache(nullptr);
        ++released;
        drop = true;
      }
    }
    if (drop) {
      // The last entry fills the gap and next_ stays, so the moved entry is looked at next.
      if (next_ + 1 != held_.size()) {
        held = std::move(held_.back());
      }
      held_.pop_back();
    } else {
      ++next_;
    }
  }
  return released;
}

}  // namespace quintara::runtime
