/*
 * Turns key poses into clip frames. The static functions make tracks, lists with one pose per
 * frame, and segment() lays one track per child side by side and appends the resulting frames.
 * Frame numbers count from 1 throughout. Labels and stops refer to those numbers, and nothing
 * reaches a clip until build().
 */
#include "art/gift/GiftTimeline.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/Tween.h"

namespace quintara::art {

namespace {

double eased(double t, Easing easing) {
  switch (easing) {
    case Easing::Linear:
      return t;
    case Easing::Out:
      return runtime::ease(runtime::Ease::QuadOut, t);
    case Easing::OutBack:
      return runtime::ease(runtime::Ease::BackOut, t);
  }
  return t;
}

double lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

runtime::ChildState stateOf(const runtime::Node::Ptr& child, const Pose& pose) {
  runtime::ChildState s;
  s.child = child;
  s.x = pose.x;
  s.y = pose.y;
  s.scaleX = pose.scaleX;
  s.scaleY = pose.scaleY;
  s.alpha = pose.alpha;
  s.visible = pose.visible;
  return s;
}

}  // namespace

Pose GiftTimeline::between(const Pose& from, const Pose& to, double t, Easing easing) {
  t = std::clamp(t, 0.0, 1.0);
  // OutBack passes 1 before it settles, so position and scale may go beyond `to`: at e = 1.1 a
  // move from 14 to -4 reaches -5.8.
  const double e = eased(t, easing);
  return {lerp(from.x, to.x, e),
          lerp(from.y, to.y, e),
          lerp(from.scaleX, to.scaleX, e),
          lerp(from.scaleY, to.scaleY, e),
          std::clamp(lerp(from.alpha, to.alpha, t), 0.0, 1.0),
          t > 0 ? to.visible : from.visible};
}

GiftTimeline::Track GiftTimeline::move(const Pose& from, const Pose& to, int frames,
                                       Easing easing) {
  Track poses;
  for (int i = 0; i < frames; ++i) {
    // A single frame shows `to`, which also avoids dividing by zero. With 11 frames t goes up in
    // steps of 0.1.
    const double t = frames > 1 ? static_cast<double>(i) / (frames - 1) : 1.0;
    poses.push_back(between(from, to, t, easing));
  }
  return poses;
}

GiftTimeline::Track GiftTimeline::hold(const Pose& pose, int frames) {
  // A negative count would turn into a huge size in the cast, so it becomes an empty track.
  return Track(static_cast<std::size_t>(std::max(frames, 0)), pose);
}

// Both tracks are kept whole, so a key pose that ends one and starts the other lasts two frames.
GiftTimeline::Track GiftTimeline::join(Track first, const Track& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

GiftTimeline::GiftTimeline(std::vector<runtime::Node::Ptr> children)
    : children_(std::move(children)) {}

int GiftTimeline::segment(const std::vector<Track>& tracks, std::string label) {
  // Starting at 1 means that even a segment without tracks adds a frame.
  std::size_t length = 1;
  for (const Track& track : tracks) {
    length = std::max(length, track.size());
  }
  const int first = frames() + 1;
  for (std::size_t f = 0; f < length; ++f) {
    runtime::Frame frame;
    if (f == 0) {
      frame.label = label;
    }
    for (std::size_t c = 0; c < children_.size(); ++c) {
      // A child with no track, or an empty one, gets the default pose: at the origin, full size
      // and visible.
      Pose pose;
      if (c < tracks.size() && !tracks[c].empty()) {
        pose = tracks[c][std::min(f, tracks[c].size() - 1)];
      }
      frame.children.push_back(stateOf(children_[c], pose));
    }
    frames_.push_back(std::move(frame));
  }
  return first;
}

void GiftTimeline::labelFrame(int frame, std::string label) {
  if (frame < 1 || frame > frames()) {
    throw std::out_of_range("no frame " + std::to_string(frame) + " to label");
  }
  frames_[static_cast<std::size_t>(frame - 1)].label = std::move(label);
}

void GiftTimeline::stopAt(int frame) {
  // Only noted here; build() installs the stop.
  stops_.push_back(frame);
}

void GiftTimeline::build(runtime::Clip& clip) const {
  for (const runtime::Frame& frame : frames_) {
    // Stops use this timeline's own numbers, which match the clip's only if it had no frames
    // before.
    clip.addFrame(frame);
  }
  runtime::Clip* self = &clip;  // the script is the clip's own, so the clip outlives it
  for (int frame : stops_) {
    clip.setFrameScript(frame, [self] { self->stop(); });
  }
}

}  // namespace quintara::art
