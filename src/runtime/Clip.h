#pragma once
// A multi-frame clip: frames numbered from 1, optional labels, each frame a set of child
// states (which children are present and their transform). The art builds the frames in code;
// the stage moves the playhead of every playing clip on it once per display frame.
//
// Showing a frame removes the clip's timeline children that the frame does not hold, places the
// frame's children in its order below any child the code added, and applies a child's state
// only when it enters or its state differs from the previous frame's, so code may move a child
// that the timeline keeps still. A clip is on frame 1 from its first addFrame() and plays by
// default. Frame changes allocate nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Node.h"

namespace quintara::runtime {

struct ChildState {
  Node::Ptr child;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
};

struct Frame {
  std::string label;                 // empty: no label
  std::vector<ChildState> children;  // in drawing order
};

class Clip : public Node {
 public:
  using Ptr = std::shared_ptr<Clip>;
  Clip();
  ~Clip() override;
  static Ptr create(std::string name = {});
  std::string className() const override { return "Clip"; }

  // ----- building (the art)
  // Appends a frame and returns its number; the first one is shown at once.
  int addFrame(Frame frame);
  // Throws std::out_of_range outside 1..totalFrames().
  const Frame& frameAt(int number) const;
  // Code run each time the playhead enters that frame (after the frame's children are set), and
  // for the frame the clip is on when it first joins a stage. An empty function removes it.
  // Throws std::out_of_range outside 1..totalFrames().
  void setFrameScript(int number, std::function<void()> script);

  // ----- playing
  int currentFrame() const { return currentFrame_; }
  int totalFrames() const { return static_cast<int>(frames_.size()); }
  // The label of the current frame, or of the nearest labelled frame before it; empty if none.
  const std::string& currentLabel() const;
  // The label of exactly the current frame, or empty.
  const std::string& currentFrameLabel() const;
  // The first frame with that label.
  std::optional<int> frameOfLabel(std::string_view label) const;
  bool playing() const { return playing_; }
  void play();
  void stop();
  // Unknown labels and frames outside 1..totalFrames are ignored (the clip stays where it is,
  // playing or not). Going to the current frame changes only playing.
  void gotoAndStop(int frame);
  void gotoAndStop(std::string_view label);
  void gotoAndPlay(int frame);
  void gotoAndPlay(std::string_view label);
  // One frame on / back and stop; nothing past the ends.
  void nextFrame();
  void prevFrame();
  // Moves a playing clip of several frames one frame on, wrapping after the last (called by the
  // stage once per display frame).
  void advancePlayhead();

 protected:
  void onStageChanged() override;

 private:
  void show(int frame);
  void apply(const ChildState& state);
  bool sameAsBefore(const ChildState& state, int previous) const;
  void runScript(int frame);
  void setPlaying(bool playing);
  // Tells the tree whether the stage has this clip's playhead to move each frame.
  void countFrameWork();

  std::vector<Frame> frames_;
  std::vector<std::function<void()>> scripts_;  // by frame number - 1
  int currentFrame_ = 0;
  bool playing_ = true;
  bool entered_ = false;   // a frame has been entered with its script (or the clip joined a stage)
  int runningScript_ = 0;  // the frame whose script runs, so a script going to it does not loop
  std::uint64_t showCount_ = 0;
};

}  // namespace quintara::runtime
