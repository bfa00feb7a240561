#pragma once
// Pixel helpers shared by the drawing tests: channels of premultiplied ARGB32 pixels and a
// compositor set-up that renders a tree into a small frame.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "runtime/Compositor.h"
#include "runtime/FrameBuffer.h"
#include "runtime/Node.h"

namespace quintara::runtime::test {

inline int alphaOf(std::uint32_t p) {
  return static_cast<int>((p >> 24) & 0xFF);
}
inline int redOf(std::uint32_t p) {
  return static_cast<int>((p >> 16) & 0xFF);
}
inline int greenOf(std::uint32_t p) {
  return static_cast<int>((p >> 8) & 0xFF);
}
inline int blueOf(std::uint32_t p) {
  return static_cast<int>(p & 0xFF);
}

// Channels within `tolerance` of each other.
inline bool near(std::uint32_t p, std::uint32_t q, int tolerance = 1) {
  return std::abs(alphaOf(p) - alphaOf(q)) <= tolerance &&
         std::abs(redOf(p) - redOf(q)) <= tolerance &&
         std::abs(greenOf(p) - greenOf(q)) <= tolerance &&
         std::abs(blueOf(p) - blueOf(q)) <= tolerance;
}

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;

// Renders a tree rooted at `root` on an opaque black frame.
struct Scene {
  Scene(int width, int height) : frame(width, height) {}
  void render() { compositor.render(*root, frame, kBlack); }
  std::uint32_t at(int x, int y) const { return frame.pixel(x, y); }
  const Compositor::FrameStats& stats() const { return compositor.lastFrame(); }

  Node::Ptr root = Node::create("root");
  FrameBuffer frame;
  Compositor compositor;
};

// The columns [first, last] that hold any pixel unlike `background` in the rows [y0, y1);
// first > last when there is none.
struct InkSpan {
  int first;
  int last;
  int width() const { return last >= first ? last - first + 1 : 0; }
  double centre() const { return (first + last + 1) / 2.0; }
};

inline InkSpan inkColumns(const FrameBuffer& frame, int y0, int y1,
                          std::uint32_t background = kBlack) {
  InkSpan span{frame.width(), -1};
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      if (frame.pixel(x, y) != background) {
        span.first = std::min(span.first, x);
        span.last = std::max(span.last, x);
      }
    }
  }
  return span;
}

}  // namespace quintara::runtime::test
