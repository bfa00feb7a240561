#pragma once
// A multi-frame clip: frames numbered from 1, optional labels, each frame a set of child
// states (which children are present and their transform). The art builds the frames in code;
// the stage moves the playhead of every playing clip on it once per display frame.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Node.h"

namespace quintara::runtime {

struct ChildState {
  Node::Ptr child;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
};

struct Frame {
  std::string label;                // empty: no label
  std::vector<ChildState> children;  // in drawing order
};

class Clip : public Node {
 public:
  using Ptr = std::shared_ptr<Clip>;
  Clip();
  std::string className() const override { return "Clip"; }

  // ----- building (the art)
  // Appends a frame and returns its number.
  int addFrame(Frame frame);
  Frame& frameAt(int number);
  // Code run each time the playhead enters that frame (after the frame's children are set).
  void setFrameScript(int number, std::function<void()> script);

  // ----- playing
  int currentFrame() const { return currentFrame_; }
  int totalFrames() const { return static_cast<int>(frames_.size()); }
  // The label of the current frame, or of the nearest labelled frame before it; empty if none.
  std::string currentLabel() const;
  // The label of exactly the current frame, or empty.
  std::string currentFrameLabel() const;
  std::optional<int> frameOfLabel(std::string_view label) const;
  bool playing() const { return playing_; }
  void play();
  void stop();
  // Unknown labels and frames outside 1..totalFrames are ignored (the clip stays where it is).
  void gotoAndStop(int frame);
  void gotoAndStop(std::string_view label);
  void gotoAndPlay(int frame);
  void gotoAndPlay(std::string_view label);
  void nextFrame();
  void prevFrame();
  // Moves a playing clip one frame on, wrapping after the last (called by the stage).
  void advancePlayhead();

 protected:
  void onStageChanged() override;

 private:
  void show(int frame);
  std::vector<Frame> frames_;
  std::map<int, std::function<void()>> scripts_;
  int currentFrame_ = 0;
  bool playing_ = true;
};

}  // namespace quintara::runtime
