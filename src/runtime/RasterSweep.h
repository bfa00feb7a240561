#pragma once
// The rasters a compositor made, and the release of those whose nodes have left the tree it
// draws: a screen left behind (the sign-in screen once the lobby shows) keeps its nodes but
// need not keep their pixels, which are drawn again should it come back. A node in the tree,
// shown or hidden, keeps its raster, and so does a node waiting in a clip of the tree for its
// frame to come round (a timeline child between its frames). Each frame looks at a few rasters
// in turn, so its cost stays flat however many there are.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/Node.h"

namespace quintara::runtime {

class RasterSweep {
 public:
  // Frames a node must stay out of the tree, seen so at least twice, before its raster goes.
  static constexpr std::uint64_t kFramesOut = 120;
  // Rasters looked at per frame.
  static constexpr std::size_t kPerFrame = 32;

  // A raster was made for the node (once per raster the node is given).
  void made(Node& node) { held_.push_back({NodeRef(&node), 0}); }
  // At the end of frame `frame` (counted from 1) of the tree under `root`: looks at the next
  // few rasters and drops those of nodes out of the tree long enough. Returns how many went.
  std::size_t sweep(const Node& root, std::uint64_t frame);
  std::size_t held() const { return held_.size(); }

 private:
  struct Held {
    NodeRef node;
    std::uint64_t outSince = 0;  // the frame it was first seen out of the tree; 0: in it
  };
  // In the tree under `root`, or waiting in one of its clips for its frame.
  static bool keeps(const Node& node, const Node& root);

  std::vector<Held> held_;
  std::size_t next_ = 0;
};

}  // namespace quintara::runtime
