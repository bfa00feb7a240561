#pragma once
// The kinetic list of the windows: a viewport over a stack of rows that follows the finger, flings
// after a quick release with the display's friction, stops dead at both ends and hides the rows
// more than 100 units outside the viewport, moving the shown range one row at a time from its
// ends. A release that ends a drag, or a touch that caught a moving list, never reaches the rows.
//
// Calling order: make it, set isScrollVertical, setData(container), add the widget where the
// container's parent was, then addRow per row. To refill: removeAll(true) (back to the top) or
// removeAll(false) (keep the position; then addRow per row, updateScroll, recheckTopAndBottom).
//
// Event thread only. The frame step runs only while dragging or moving, the 25 ms sampler only
// during a drag; both stop when the widget leaves the stage. A frame step touches the rows near
// the two ends of the shown range only, so its cost does not grow with the number of rows.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Node.h"

namespace quintara::game {

class ScrollBarVaro;

class ScrollViewVaro : public runtime::Node {
 public:
  ScrollViewVaro();
  ~ScrollViewVaro() override;
  std::string className() const override { return "ScrollViewVaro"; }

  // Set before setData.
  bool isScrollVertical = true;
  // Whether addRow updates the scroll state after each row; removeAll sets it.
  bool isResetScroll = true;

  // Makes `container` the viewport (clipped to its size now), creates the content and the bar,
  // and listens for presses on the widget. `distance` is the gap after every row.
  void setData(const runtime::Node::Ptr& container, double distance = 0);
  // Adds `item` as a new row at the end, in a row container of its own.
  void addRow(const runtime::Node::Ptr& item);
  // Recomputes the content length, the thumb and the content position; hides the bar.
  void updateScroll();
  // Recomputes the shown range of rows for the current position.
  void recheckTopAndBottom();
  // Takes every row out and returns the items in order; true also puts the thumb back at the top.
  std::vector<runtime::Node::Ptr> removeAll(bool resetScroll = true);

  // The row containers in order (each holds one item at (0, 0)).
  const std::vector<runtime::Node::Ptr>& rowArray() const { return rowArray_; }
  // True while the frame step runs (dragging or moving).
  bool isMoving() const { return isMoving_; }

  // ----- read by tests and benchmarks
  const runtime::Node::Ptr& contentContainer() const { return content_; }
  const std::shared_ptr<ScrollBarVaro>& scrollBar() const { return bar_; }
  double contentLength() const { return contentLength_; }
  double speed() const { return speed_; }
  double friction() const { return friction_; }
  int topIndex() const { return topIndex_; }
  // -100 while unset.
  int bottomIndex() const { return bottomIndex_; }

 protected:
  void onStageChanged() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;

  runtime::Node::Ptr viewport_;
  runtime::Node::Ptr content_;
  std::shared_ptr<ScrollBarVaro> bar_;
  std::vector<runtime::Node::Ptr> rowArray_;
  double contentLength_ = 0;
  double speed_ = 0;
  double friction_ = 0;
  int topIndex_ = 0;
  int bottomIndex_ = -100;
  bool isMoving_ = false;
};

}  // namespace quintara::game
