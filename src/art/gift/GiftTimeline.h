#pragma once
// Builds the gift game's short animations as clip frames: the same children on every frame,
// each with a pose (position, scale, opacity, visibility) interpolated between key poses with
// an easing; frames may carry labels and stop the clip when the playhead enters them. Made
// once per symbol instance; nothing here runs per display frame.

#include <string>
#include <vector>

#include "runtime/Clip.h"

namespace quintara::art {

struct Pose {
  double x = 0;
  double y = 0;
  double scaleX = 1;
  double scaleY = 1;
  double alpha = 1;
  bool visible = true;

  static Pose at(double x, double y, double scale = 1, double alpha = 1) {
    return {x, y, scale, scale, alpha, true};
  }
  // Not shown (and so not part of the clip's bounds).
  static Pose hidden(double x = 0, double y = 0) { return {x, y, 1, 1, 0, false}; }
};

enum class Easing { Linear, Out, OutBack };

class GiftTimeline {
 public:
  using Track = std::vector<Pose>;

  // The pose t (0 to 1) of the way from `from` to `to`; opacity runs linearly and never
  // overshoots; visibility is `to`'s once t > 0.
  static Pose between(const Pose& from, const Pose& to, double t, Easing easing);
  // `frames` poses from `from` to `to`, both included.
  static Track move(const Pose& from, const Pose& to, int frames, Easing easing = Easing::Out);
  static Track hold(const Pose& pose, int frames);
  static Track join(Track first, const Track& second);

  explicit GiftTimeline(std::vector<runtime::Node::Ptr> children);

  // Appends as many frames as the longest track (one track per child, in the children's
  // order; a shorter track keeps its last pose). The first carries `label`. Returns its number.
  int segment(const std::vector<Track>& tracks, std::string label = {});
  int frames() const { return static_cast<int>(frames_.size()); }
  void labelFrame(int frame, std::string label);
  // The clip stops when its playhead enters the frame.
  void stopAt(int frame);
  // Adds the frames and their stops to the clip (built once, on a clip without frames).
  void build(runtime::Clip& clip) const;

 private:
  std::vector<runtime::Node::Ptr> children_;
  std::vector<runtime::Frame> frames_;
  std::vector<int> stops_;
};

}  // namespace quintara::art
