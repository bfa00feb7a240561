#pragma once
// The root of the display tree. Knows the screen, routes pointer and key input into the tree,
// keeps the keyboard focus, moves the clips on it once per frame and dispatches enterFrame to
// every node on it that listens. Input is dispatched at once, on the event thread.
//
// Pointer input: a press sends "mouseDown" then "touchBegin" to the node under the pointer (the
// stage itself when none takes it) and gives the keyboard focus to a focusable node there (or
// takes it away); a release sends "mouseUp" then "touchEnd" to the node under the release (they
// bubble up to the stage, so screen-wide release capture listens on the stage), then "click" when
// the press and the release hit the same node. Moving between nodes sends "mouseOut" to the old
// one and "mouseOver" to the new (both bubble), "rollOut" / "rollOver" to each node left or
// entered (they do not). Keys go to the focus or the stage.
//
// Made with std::make_shared like every node (a stage on the stack works too). Its frame work
// runs in a loop frame hook added at construction, so make it before the tweener and tickers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Loop.h"
#include "runtime/Node.h"

namespace quintara::runtime {

class Clip;

struct ScreenInfo {
  int width = 1280;  // the device's screen resolution in pixels, as the device reports it
  int height = 720;
  std::string cpuArchitecture = "x86";  // the processor architecture name

  // The display area: the app keeps to landscape, so a screen reported upright (480 x 800) is
  // shown turned, its longer side across.
  int landscapeWidth() const { return width > height ? width : height; }
  int landscapeHeight() const { return width > height ? height : width; }
};

class Stage : public Node {
 public:
  Stage(Loop& loop, ScreenInfo screen);
  ~Stage() override;
  std::string className() const override { return "Stage"; }

  Loop& loop() const { return loop_; }
  // The display area in pixels; landscape at first (ScreenInfo::landscapeWidth), then whatever
  // resize() gives.
  int stageWidth() const { return width_; }
  int stageHeight() const { return height_; }
  // A window resize: sets the size and dispatches "resize".
  void resize(int width, int height);
  const ScreenInfo& screen() const { return screen_; }
  double frameRate() const { return loop_.frameRate(); }
  void setFrameRate(double fps) { loop_.setFrameRate(fps); }

  bool fullScreen() const { return fullScreen_; }
  // Records the wish and tells the backend's handler, if any.
  void requestFullScreen(bool on);
  void setFullScreenHandler(std::function<void(bool)> handler) {
    fullScreenHandler_ = std::move(handler);
  }
  // Opens an address in the device's browser (the backend decides how; every request is kept).
  void openUrl(const std::string& url);
  void setUrlOpener(std::function<void(const std::string&)> opener) {
    urlOpener_ = std::move(opener);
  }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  // ----- input, in stage pixels
  void pointerDown(Point p);
  void pointerMove(Point p);
  void pointerUp(Point p);
  // The last pointer position, and whether the pointer is pressed.
  Point pointerPosition() const { return pointer_; }
  bool pointerPressed() const { return pressedNow_; }
  void key(const std::string& name);  // keyDown then keyUp to the focus (or the stage)
  void textInput(const std::string& text);
  // The node with the keyboard focus (if it still exists and is on this stage), or null.
  Node* focus() const;
  // Moves the focus ("focusOut" to the old node, "focusIn" to the new); null clears it.
  void setFocus(const Node::Ptr& node);
  void setFocus(Node* node);

  // Runs one display frame's tree work: clip playheads move (frame scripts run), then enterFrame
  // goes to the listening nodes, hidden ones too, in depth-first order. Nodes and clips that join
  // during it wait for the next frame. Costs a walk of the subtrees that have frame work only;
  // allocates nothing in the steady state.
  void frame();
  // Set whenever something on the stage changed since the last clearDirty(); backends present
  // only dirty frames.
  bool dirty() const { return dirty_; }
  void markDirty() { dirty_ = true; }
  void clearDirty() { dirty_ = false; }

 private:
  friend struct TreeEvents;
  std::vector<NodeRef>& acquireScratch();
  void releaseScratch();
  Node& targetAt(Point p);
  void updateOver(Node& target);
  void sendPointer(Node& target, std::string_view type, bool bubbles);
  void collectFrameWork(Node& node);

  Loop& loop_;
  ScreenInfo screen_;
  int width_;
  int height_;
  bool fullScreen_ = false;
  bool dirty_ = true;
  std::function<void(bool)> fullScreenHandler_;
  std::function<void(const std::string&)> urlOpener_;
  std::vector<std::string> openedUrls_;
  Point pointer_;
  bool pressedNow_ = false;
  NodeRef focus_;
  NodeRef pressed_;
  NodeRef over_;
  // Lists borrowed by nested tree changes; stable addresses so a borrowed list never moves.
  std::vector<std::unique_ptr<std::vector<NodeRef>>> scratch_;
  std::size_t scratchUsed_ = 0;
  std::vector<NodeRef> frameClips_;
  std::vector<NodeRef> frameListeners_;
  TaskId frameHook_;
};

}  // namespace quintara::runtime
