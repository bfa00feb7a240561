#pragma once
// The root of the display tree. Knows the screen, routes pointer and key input into the tree,
// keeps the keyboard focus, moves the clips on it once per frame and dispatches enterFrame to
// every node on it that listens. Input is dispatched at once, on the event thread.

#include <functional>
#include <string>
#include <vector>

#include "runtime/Loop.h"
#include "runtime/Node.h"

namespace quintara::runtime {

class Clip;

struct ScreenInfo {
  int width = 1280;                 // the device's screen resolution in pixels
  int height = 720;
  std::string cpuArchitecture = "x86";  // the processor architecture name
};

class Stage : public Node {
 public:
  Stage(Loop& loop, ScreenInfo screen);
  ~Stage() override;
  std::string className() const override { return "Stage"; }

  Loop& loop() const { return loop_; }
  int stageWidth() const { return width_; }
  int stageHeight() const { return height_; }
  // A window resize: sets the size and dispatches "resize".
  void resize(int width, int height);
  const ScreenInfo& screen() const { return screen_; }
  double frameRate() const { return loop_.frameRate(); }
  void setFrameRate(double fps) { loop_.setFrameRate(fps); }

  bool fullScreen() const { return fullScreen_; }
  void requestFullScreen(bool on);
  // Opens an address in the device's browser (the backend decides how; headless records it).
  void openUrl(const std::string& url);
  void setUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  // ----- input, in stage pixels
  void pointerDown(Point p);
  void pointerMove(Point p);
  void pointerUp(Point p);
  void key(const std::string& name);  // keyDown then keyUp to the focus (or the stage)
  void textInput(const std::string& text);
  Node* focus() const { return focus_.lock().get(); }
  void setFocus(const Node::Ptr& node);

  // Runs one display frame's tree work: enterFrame to listening nodes, clip playheads.
  void frame();
  // Set whenever something on the stage changed since the last clearDirty(); backends present
  // only dirty frames.
  bool dirty() const { return dirty_; }
  void markDirty() { dirty_ = true; }
  void clearDirty() { dirty_ = false; }

 private:
  Loop& loop_;
  ScreenInfo screen_;
  int width_;
  int height_;
  bool fullScreen_ = false;
  bool dirty_ = true;
  std::function<void(const std::string&)> urlOpener_;
  std::vector<std::string> openedUrls_;
  std::weak_ptr<Node> focus_;
  std::weak_ptr<Node> pressed_;
  std::weak_ptr<Node> over_;
  TaskId frameHook_;
};

}  // namespace quintara::runtime
