/*
 * Plays a list of frames by rearranging child nodes. The jumps, the single steps and the per-frame
 * advance all end in show(), which swaps the children, applies their states and then runs the
 * frame's script. Children point back to the clip through timeline_, which separates them from
 * those added by code. Listeners and scripts may move the playhead or destroy the clip in the
 * middle of a call, so show() and runScript() check a life token before going on.
 */
#include "runtime/Clip.h"

#include <stdexcept>

namespace quintara::runtime {

namespace {

const std::string& noLabel() {
  static const std::string empty;
  return empty;
}

}  // namespace

Clip::Clip() = default;

// Children are shared and may outlive the clip, so their back pointers are cleared, except where
// another clip has since claimed the child.
Clip::~Clip() {
  for (const Frame& frame : frames_) {
    for (const ChildState& state : frame.children) {
      if (state.child && state.child->timeline_ == this) {
        state.child->timeline_ = nullptr;
      }
    }
  }
}

Clip::Ptr Clip::create(std::string name) {
  auto clip = std::make_shared<Clip>();
  clip->setName(std::move(name));
  return clip;
}

int Clip::addFrame(Frame frame) {
  for (const ChildState& state : frame.children) {
    if (state.child) {
      state.child->timeline_ = this;
    }
  }
  frames_.push_back(std::move(frame));
  // Grows together with frames_, so that number - 1 indexes both.
  scripts_.emplace_back();
  countFrameWork();
  const int number = totalFrames();
  if (number == 1) {
    show(1);
    entered_ = false;  // built, not entered: frame 1's script runs when the clip joins a stage
  }
  return number;
}

const Frame& Clip::frameAt(int number) const {
  if (number < 1 || number > totalFrames()) {
    throw std::out_of_range("no frame " + std::to_string(number) + " in clip '" + name() + "'");
  }
  return frames_[static_cast<std::size_t>(number - 1)];
}

void Clip::setFrameScript(int number, std::function<void()> script) {
  if (number < 1 || number > totalFrames()) {
    throw std::out_of_range("no frame " + std::to_string(number) + " in clip '" + name() + "'");
  }
  scripts_[static_cast<std::size_t>(number - 1)] = std::move(script);
}

const std::string& Clip::currentLabel() const {
  // With labels on frames 1 and 5 only, frame 4 reports the label of 1 and frame 7 that of 5.
  for (int n = currentFrame_; n >= 1; --n) {
    const std::string& label = frames_[static_cast<std::size_t>(n - 1)].label;
    if (!label.empty()) {
      return label;
    }
  }
  return noLabel();
}

const std::string& Clip::currentFrameLabel() const {
  if (currentFrame_ < 1) {
    return noLabel();
  }
  return frames_[static_cast<std::size_t>(currentFrame_ - 1)].label;
}

std::optional<int> Clip::frameOfLabel(std::string_view label) const {
  // Unlabelled frames store an empty label, so without this test an empty query would match the
  // first of them.
  if (label.empty()) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    if (frames_[i].label == label) {
      return static_cast<int>(i + 1);
    }
  }
  return std::nullopt;
}

void Clip::play() {
  setPlaying(true);
}

void Clip::stop() {
  setPlaying(false);
}

void Clip::setPlaying(bool playing) {
  playing_ = playing;
  countFrameWork();
}

// Must run after each change of playing_ or of the frame count; a clip with one frame has no
// playhead to move, even while playing.
void Clip::countFrameWork() {
  setOwnFrameWork(kPlaysFrames, playing_ && totalFrames() > 1);
}

void Clip::gotoAndStop(int frame) {
  if (frame < 1 || frame > totalFrames()) {
    return;
  }
  // Stopped before show(), so a frame script that calls play() has the last word.
  setPlaying(false);
  if (frame != currentFrame_) {
    show(frame);
  }
}

void Clip::gotoAndStop(std::string_view label) {
  if (const auto frame = frameOfLabel(label)) {
    gotoAndStop(*frame);
  }
}

void Clip::gotoAndPlay(int frame) {
  if (frame < 1 || frame > totalFrames()) {
    return;
  }
  // Playing first: the frame's script may stop the clip again.
  setPlaying(true);
  if (frame != currentFrame_) {
    show(frame);
  }
}

void Clip::gotoAndPlay(std::string_view label) {
  if (const auto frame = frameOfLabel(label)) {
    gotoAndPlay(*frame);
  }
}

void Clip::nextFrame() {
  setPlaying(false);
  if (currentFrame_ < totalFrames()) {
    show(currentFrame_ + 1);
  }
}

void Clip::prevFrame() {
  setPlaying(false);
  if (currentFrame_ > 1) {
    show(currentFrame_ - 1);
  }
}

void Clip::advancePlayhead() {
  if (!playing_ || totalFrames() <= 1) {
    return;
  }
  show(currentFrame_ >= totalFrames() ? 1 : currentFrame_ + 1);
}

void Clip::onStageChanged() {
  if (onStage() && !entered_ && currentFrame_ >= 1) {
    // Set before the script runs, so a stage change caused by the script does not start it again.
    entered_ = true;
    runScript(currentFrame_);
  }
}

void Clip::apply(const ChildState& state) {
  Node& child = *state.child;
  child.setPosition(state.x, state.y);
  child.setScaleX(state.scaleX);
  child.setScaleY(state.scaleY);
  child.setRotation(state.rotation);
  child.setAlpha(state.alpha);
  child.setVisible(state.visible);
}

// Compares the two frames' stored states, not the child's live transform. If frames 1 and 2 both
// hold x = 10 and code moved the child to 40, it stays at 40 on frame 2.
bool Clip::sameAsBefore(const ChildState& state, int previous) const {
  if (previous < 1 || previous > totalFrames()) {
    return false;
  }
  for (const ChildState& before : frames_[static_cast<std::size_t>(previous - 1)].children) {
    if (before.child == state.child) {
      return before.x == state.x && before.y == state.y && before.scaleX == state.scaleX &&
             before.scaleY == state.scaleY && before.rotation == state.rotation &&
             before.alpha == state.alpha && before.visible == state.visible;
    }
  }
  return false;
}

void Clip::show(int number) {
  const int previous = currentFrame_;
  currentFrame_ = number;
  entered_ = true;
  // A fresh mark for each call: a timeline child still carrying an older one is not in this frame,
  // which spares a search through the frame's list.
  const std::uint64_t mark = ++showCount_;
  const auto index = static_cast<std::size_t>(number - 1);
  for (const ChildState& state : frames_[index].children) {
    if (state.child) {
      state.child->timeline_ = this;
      state.child->timelineMark_ = mark;
    }
  }
  // Timeline children this frame does not hold leave (children the code added stay).
  for (std::size_t i = children().size(); i-- > 0;) {
    // Going backwards keeps the lower indices valid after a removal; the bound is tested again in
    // case the list shrank by more than one.
    if (i < children().size()) {
      const Node& child = *children()[i];
      if (child.timeline_ == this && child.timelineMark_ != mark) {
        removeChildAt(i);
      }
    }
  }
  const LifeToken token = lifeToken();
  // Counts the children placed so far, skipping null entries: a frame of A, null, B puts A at 0
  // and B at 1, and pushes children added by code above them.
  std::size_t slot = 0;
  // Indexed, not iterated: tree listeners run while children are added.
  for (std::size_t k = 0; k < frames_[index].children.size(); ++k) {
    const ChildState& state = frames_[index].children[k];
    if (!state.child) {
      continue;
    }
    Node& child = *state.child;
    const bool present = child.parent() == this;
    if (!present) {
      addChildAt(state.child, slot);
      // The token comes first, because currentFrame_ must not be read once the clip is gone.
      if (!token.alive() || currentFrame_ != number) {
        return;  // a listener destroyed the clip or moved its playhead
      }
    } else if (childIndex(child) != slot) {
      setChildIndex(child, slot);
    }
    if (!present || !sameAsBefore(state, previous)) {
      apply(state);
    }
    ++slot;
  }
  markStageDirty();
  runScript(number);
}

void Clip::runScript(int number) {
  const auto index = static_cast<std::size_t>(number - 1);
  // A script on frame 3 that steps to an unscripted frame 4 and back is not started a second time
  // within itself.
  if (index >= scripts_.size() || !scripts_[index] || runningScript_ == number) {
    return;
  }
  const int outer = runningScript_;
  runningScript_ = number;
  const LifeToken token = lifeToken();
  scripts_[index]();
  // The script may have destroyed the clip; otherwise the outer number returns, as scripts can
  // nest when one moves the playhead to another scripted frame.
  if (token.alive()) {
    runningScript_ = outer;
  }
}

}  // namespace quintara::runtime
