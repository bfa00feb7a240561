/*
 * Scrolls a stack of rows by moving one content node inside a clipped viewport. Its position along
 * the axis runs from 0 at the start down to view length minus content length at the end, so it is
 * never meant to be positive. A press records where the content was grabbed and starts the frame
 * step and the sampler; the release turns the samples into a speed, and the frame step then spends
 * that speed against the friction. Every step also updates the thumb and the range topIndex_ to
 * bottomIndex_, which the culling methods extend row by row from the last known range.
 */
#include "game/view/ScrollView/ScrollViewVaro.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/model/MainData.h"
#include "game/view/scrollBar/ScrollBarVaro.h"
#include "runtime/Event.h"
#include "runtime/Runtime.h"
#include "runtime/Stage.h"
#include "runtime/Timer.h"
#include "runtime/Tween.h"

namespace quintara::game {

using runtime::Event;
using runtime::EventPhase;
using runtime::Node;
using runtime::PointerEvent;
using runtime::Subscription;
using runtime::TimerEvent;

namespace {

// A release measures from the third sample from the end, so with regular ticks the speed covers
// about the last 50 to 75 ms of the drag.
constexpr double SAMPLE_MS = 25;
constexpr double CULL_MARGIN = 100;
// Must equal the initial value of bottomIndex_ in the header. Being negative it fails exists(), so
// cullBottom() does nothing while the index is unset.
constexpr int UNSET = -100;
constexpr double BAR_INSET = 5;
constexpr double BAR_EDGE_GAP = 2;
constexpr double BAR_FADE_SECONDS = 1;
// Pointer travel on the screen, and content travel, beyond which a release ends a drag rather
// than a tap (vertical lists; horizontal ones go by content travel of HORIZONTAL_TAP_LIMIT).
constexpr double TAP_LIMIT = 10;
constexpr double HORIZONTAL_TAP_LIMIT = 3;
// Speeds up to this many units per frame are taken for a finger that stopped before lifting.
constexpr double MIN_FLING_SPEED = 10;
// Release speeds are pixels per second over this.
constexpr double SPEED_DIVISOR = 30;
// The release listening runs before every other listener on the stage.
constexpr int FIRST = std::numeric_limits<int>::max();

}  // namespace

struct ScrollViewVaro::Impl {
  explicit Impl(ScrollViewVaro& view) : self(view) {}

  // The pointer is kept in stage coordinates along the list's axis, the same measure onRelease()
  // compares it with.
  struct Sample {
    double pointer;
    runtime::Micros time;
  };

  ScrollViewVaro& self;

  // The viewport's size is taken once in setData(); a later resize of the container does not reach
  // these fields.
  double viewWidth = 0;
  double viewHeight = 0;
  double distance = 0;
  // The bar's moving part. A horizontal bar is the same bar rotated, so the thumb's y and height
  // run along the bar for both axes.
  runtime::Node::Ptr thumb;
  double trackLength = 0;  // L: the thumb's full length
  double thumbStart = 0;

  std::vector<Sample> samples;
  std::unique_ptr<runtime::Timer> sampler;
  Subscription samplerTick;

  // dragging and dragMode are set together by a press and cleared by the release. dragging makes
  // the content follow the finger, while dragMode keeps step() from applying speed. A list that is
  // moving with dragMode off is therefore in a fling.
  bool dragging = false;
  bool dragMode = false;
  bool farMove = false;
  // Set when a press catches a fling or a release is kept from the rows, and cleared when the
  // movement stops. While set, a release is kept however short the drag was.
  bool recentMotion = false;
  double grabOffset = 0;
  double pressContent = 0;
  double pressPointer = 0;
  // Start of the measured span when the drag was too short for three samples.
  runtime::Micros pressTime = 0;
  double leftmost = 0;  // horizontal lists: the lowest content x of the current drag

  Subscription press;
  Subscription frame;
  // The next release, screen-wide: in the stage's capture phase, and at the stage itself for a
  // release over nothing.
  Subscription releaseCapture;
  Subscription releaseAtStage;
  // A release kept from the rows takes its touchEnd and click with it; the next press ends that.
  std::vector<Subscription> swallow;
  runtime::TweenHandle fade;

  // ----- the list's axis
  bool vertical() const { return self.isScrollVertical; }
  double viewLength() const { return vertical() ? viewHeight : viewWidth; }
  double along(const Node& node) const { return vertical() ? node.y() : node.x(); }
  double along(runtime::Point p) const { return vertical() ? p.y : p.x; }
  void setAlong(Node& node, double v) const {
    if (vertical()) {
      node.setY(v);
    } else {
      node.setX(v);
    }
  }
  double rowLength(const Node& row) const { return vertical() ? row.height() : row.width(); }
  double contentPos() const { return along(*self.content_); }
  void setContentPos(double v) const { setAlong(*self.content_, v); }

  static runtime::Loop& loop() { return runtime::Runtime::current().loop(); }
  static runtime::Micros now() { return loop().now(); }
  double screenPointer() const {
    const runtime::Stage* stage = self.stage();
    return stage != nullptr ? along(stage->pointerPosition()) : 0;
  }
  // Read in the view's own coordinates. A fixed offset between view and content does no harm,
  // because grabOffset already holds the reading at the press and only the difference counts.
  double localPointer() const { return along(self.mousePosition()); }

  // The gap also follows the last row: rows of 40 and 60 with a distance of 5 give 110, matching
  // how addRow() grows the length.
  double sumOfRows() const {
    double total = 0;
    for (const Node::Ptr& row : self.rowArray_) {
      total += rowLength(*row) + distance;
    }
    return total;
  }

  // The thumb's length along the bar.
  double thumbLength() const { return thumb->height(); }

  // ----- the sampler
  void startSampler() {
    // Old samples are dropped so that a new drag's speed is never measured from an earlier one.
    // The timer itself is made once and reused.
    stopSampler();
    samples.clear();
    if (!sampler) {
      sampler = std::make_unique<runtime::Timer>(loop(), SAMPLE_MS);
      samplerTick = sampler->subscribe(TimerEvent::TIMER, [this](Event&) {
        samples.push_back({screenPointer(), now()});
      });
    }
    sampler->reset();
    sampler->start();
  }
  void stopSampler() {
    if (sampler) {
      sampler->stop();
    }
  }

  // ----- the frame step
  void startFrameStep() {
    // A press during a fling finds the step already subscribed; a second subscription would move
    // the content twice per frame.
    if (!frame.active()) {
      frame = self.subscribe(Event::ENTER_FRAME, [this](Event&) { step(); });
    }
    self.isMoving_ = true;
    fade.kill();
    self.bar_->setAlpha(1);
    self.bar_->setVisible(true);
  }
  void stopFrameStep() {
    frame.reset();
    self.isMoving_ = false;
    recentMotion = false;
    fadeBar();
  }
  void fadeBar() {
    fade.kill();
    // The callback holds the bar weakly and does nothing if it is gone. Alpha returns to 1 once
    // the bar is hidden, so that the next showing starts opaque.
    const std::weak_ptr<ScrollBarVaro> weakBar = self.bar_;
    fade = runtime::Runtime::current().tweener().to(self.bar_, {{runtime::TweenProperty::Alpha, 0}},
                                                    BAR_FADE_SECONDS, runtime::Ease::Linear,
                                                    [weakBar] {
                                                      if (const auto bar = weakBar.lock()) {
                                                        bar->setVisible(false);
                                                        bar->setAlpha(1);
                                                      }
                                                    });
  }
  // Off the stage nothing moves: the bar goes at once rather than by a fade.
  void halt() {
    // The press listener is left in place, so the list can be dragged again once it is back on a
    // stage.
    frame.reset();
    self.isMoving_ = false;
    recentMotion = false;
    dragging = false;
    dragMode = false;
    self.speed_ = 0;
    stopSampler();
    stopReleaseListening();
    swallow.clear();
    fade.kill();
    // The stage can change before setData() has made the bar.
    if (self.bar_) {
      self.bar_->setVisible(false);
      self.bar_->setAlpha(1);
    }
  }

  void step() {
    const double length = self.contentLength_;
    const double lowest = vertical() ? viewLength() - length : leftmost;
    if (dragging) {
      const double target = localPointer() + grabOffset;
      // std::clamp needs its lower bound not to exceed the upper one, so a positive lowest, as
      // when the content is shorter than the view, is brought down to 0.
      setContentPos(std::clamp(target, std::min(lowest, 0.0), 0.0));
      // Stays set for the rest of the drag even if the finger comes back. It also catches a finger
      // that travels while the content is held at an end.
      if (std::abs(screenPointer() - pressPointer) > TAP_LIMIT) {
        farMove = true;
      }
    }
    if (dragMode) {
      // A finger can turn round within one drag, so both ends of the range are checked.
      cullBottom();
      cullTop();
    } else {
      // With a view of 400 and content of 1000 the end is -600. At -590 with a speed of -15 the
      // next place would be -605, so the content is set to -600 and stops there.
      const double end = viewLength() - length;
      const double next = contentPos() + self.speed_;
      if (next < end) {
        setContentPos(end);
        stopFrameStep();
        cullBottom();
      } else if (next > 0) {
        setContentPos(0);
        stopFrameStep();
        cullTop();
      } else {
        setContentPos(next);
        // Kept from before the friction is taken off, as it also decides below which end of the
        // range to check. The move has already been made, so a speed no greater than the friction
        // ends the fling after this step instead of turning it back.
        const double speed = self.speed_;
        if (speed == 0 || std::abs(speed) <= std::abs(self.friction_)) {
          stopFrameStep();
        } else {
          self.speed_ -= self.friction_;
        }
        if (speed < 0) {
          cullBottom();
        } else {
          cullTop();
        }
      }
    }
    moveThumb();
  }

  void moveThumb() const {
    // An empty list has length 0 and would divide by zero. With content at -300 of 1000 and a
    // track of 200, the thumb sits 60 below its start; placeContent() does the reverse.
    if (self.contentLength_ > 0) {
      thumb->setY(-contentPos() / self.contentLength_ * trackLength + thumbStart);
    }
  }

  // ----- culling
  int rowCount() const { return static_cast<int>(self.rowArray_.size()); }
  bool exists(int i) const { return i >= 0 && i < rowCount(); }
  Node& row(int i) const { return *self.rowArray_[static_cast<std::size_t>(i)]; }
  // Measured from the viewport's start, so a negative value lies before the visible area.
  double rowTop(int i) const { return contentPos() + along(row(i)); }
  double rowBottom(int i) const { return rowTop(i) + rowLength(row(i)); }

  // Extends the shown range downwards while the last shown row starts within the limit, so one row
  // beyond the limit may be shown. With a view of 400 the limit is 500: a bottom row starting at
  // 500 still reveals the next one. Each row revealed hides at most one at the top, and the last
  // row of the list is never hidden there.
  void cullBottom() {
    int& top = self.topIndex_;
    int& bottom = self.bottomIndex_;
    const double limit = viewLength() + CULL_MARGIN;
    if (!exists(bottom) || !exists(bottom + 1) || rowTop(bottom) > limit) {
      return;
    }
    do {
      ++bottom;
      row(bottom).setVisible(true);
      if (exists(top) && exists(top + 1) && rowBottom(top) < -CULL_MARGIN) {
        row(top).setVisible(false);
        ++top;
      }
      if (!exists(bottom) || !exists(bottom + 1)) {
        break;
      }
    } while (rowTop(bottom) <= limit);
  }

  // Mirror of cullBottom() for content moving towards its start. A top row ending exactly at -100
  // still reveals the row before it, and each row revealed hides at most one at the bottom.
  void cullTop() {
    int& top = self.topIndex_;
    int& bottom = self.bottomIndex_;
    const double limit = viewLength() + CULL_MARGIN;
    if (!exists(top) || !exists(top - 1) || rowBottom(top) < -CULL_MARGIN) {
      return;
    }
    do {
      --top;
      row(top).setVisible(true);
      if (exists(bottom) && exists(bottom - 1) && rowTop(bottom) > limit) {
        row(bottom).setVisible(false);
        --bottom;
      }
      if (!exists(top) || !exists(top - 1)) {
        break;
      }
    } while (rowBottom(top) >= -CULL_MARGIN);
  }

  // ----- press and release
  void onPress(const Event& event) {
    runtime::Stage* const stage = self.stage();
    if (stage == nullptr) {
      return;
    }
    farMove = false;
    // Listening starts even when the content fits the view; onRelease() then just drops both
    // listeners, since nothing is being dragged.
    listenForRelease(*stage);
    if (!(self.contentLength_ > viewLength())) {
      return;
    }
    // A press that catches a moving list keeps its release from the rows.
    if (self.isMoving_ && !dragMode) {
      // Has to be decided before dragMode is set below, which would make a caught fling look like
      // a drag.
      recentMotion = true;
    }
    startSampler();
    dragging = true;
    const auto* pointer = event.as<PointerEvent>();
    const double screen = pointer != nullptr
                              ? along(runtime::Point{pointer->stageX(), pointer->stageY()})
                              : screenPointer();
    // Content at -120 with the pointer at 200 gives -320; when the pointer reaches 180 the target
    // is -140, so the grabbed spot stays under the finger.
    grabOffset = contentPos() - localPointer();
    pressContent = contentPos();
    pressPointer = screen;
    pressTime = now();
    if (!vertical()) {
      const double t = thumbLength();
      // The content x at which the thumb reaches the end of its track. It relies on placeContent()
      // having sized the thumb for the present content: for a track of 200, a thumb of 80, a start
      // of 0 and a length of 1000 it is -600.
      leftmost = -(trackLength - t - thumbStart) / trackLength * self.contentLength_;
    }
    dragMode = true;
    self.speed_ = 0;
    startFrameStep();
  }

  void listenForRelease(runtime::Stage& stage) {
    // onRelease() drops both subscriptions, so one release is not handled twice.
    releaseCapture = stage.subscribe(
        PointerEvent::MOUSE_UP, [this](Event& e) { onRelease(e); }, true, FIRST);
    releaseAtStage = stage.subscribe(
        PointerEvent::MOUSE_UP,
        [this](Event& e) {
          // This listener also hears releases that bubble up from nodes, which the capture
          // listener has already had.
          if (e.phase() == EventPhase::AtTarget) {
            onRelease(e);
          }
        },
        false, FIRST);
  }
  void stopReleaseListening() {
    releaseCapture.reset();
    releaseAtStage.reset();
  }

  // Ends the drag but leaves the frame step running: with dragMode cleared, the next step() moves
  // by the speed set here, or stops at once and fades the bar if it is 0.
  void onRelease(Event& event) {
    if (!self.onStage()) {
      return;
    }
    stopReleaseListening();
    if (!dragging) {
      return;
    }
    dragging = false;
    stopSampler();

    const double pointer = screenPointer();
    double from = pressPointer;
    runtime::Micros fromTime = pressTime;
    if (samples.size() >= 3) {
      const Sample& s = samples[samples.size() - 3];
      from = s.pointer;
      fromTime = s.time;
    }
    // Whole microseconds apart, so equal spans give equal speeds.
    const double seconds = static_cast<double>(now() - fromTime) / 1e6;
    // A release at the instant of its press has no speed to measure.
    double speed = seconds > 0 ? (pointer - from) / seconds / SPEED_DIVISOR : 0;
    // 90 pixels in 0.06 s are 1500 per second, which gives a speed of 50; 300 per second gives
    // exactly 10 and counts as no fling.
    if (std::abs(speed) <= MIN_FLING_SPEED) {
      speed = 0;
    }
    self.speed_ = speed;
    const double friction = displayHeight() / 1000.0;
    // The friction takes the sign of the speed, so subtracting it in step() shrinks the speed in
    // either direction. A display 800 high gives 0.8 per frame: 12, 11.2, 10.4 and so on.
    self.friction_ = speed < 0 ? -friction : friction;
    dragMode = false;

    const double moved = std::abs(contentPos() - pressContent);
    const bool keep = vertical() ? moved > TAP_LIMIT || recentMotion || farMove
                                 : moved >= HORIZONTAL_TAP_LIMIT || recentMotion;
    if (keep) {
      // Runs ahead of the rows' own listeners, so they never see this release.
      event.stopImmediatePropagation();
      recentMotion = true;
      swallowRestOfRelease();
    }
  }

  // The runtime follows a release with touchEnd (and click on the pressed node); they belong to
  // the release that was kept from the rows.
  void swallowRestOfRelease() {
    runtime::Stage* const stage = self.stage();
    if (stage == nullptr) {
      return;
    }
    swallow.clear();
    const auto stop = [](Event& e) { e.stopImmediatePropagation(); };
    const auto stopAtStage = [](Event& e) {
      if (e.phase() == EventPhase::AtTarget) {
        e.stopImmediatePropagation();
      }
    };
    for (std::string_view type : {PointerEvent::TOUCH_END, PointerEvent::CLICK}) {
      // Two listeners per type, as for the release: the capture phase covers events on nodes below
      // the stage, the other covers events on the stage itself.
      swallow.push_back(stage->subscribe(type, stop, true, FIRST));
      swallow.push_back(stage->subscribe(type, stopAtStage, false, FIRST));
    }
    // No click comes without a press first: the next press, anywhere, ends the swallowing.
    const auto end = [this](Event&) { swallow.clear(); };
    swallow.push_back(stage->subscribe(PointerEvent::MOUSE_DOWN, end, true, FIRST));
    swallow.push_back(stage->subscribe(PointerEvent::MOUSE_DOWN, end, false, FIRST));
  }

  // The display's height in pixels, as the shell measured it (the device's screen before that).
  double displayHeight() const {
    if (const auto measured = MainData::getInstance().realStageHeight) {
      return *measured;
    }
    const runtime::Stage* stage = self.stage();
    return stage != nullptr ? stage->screen().height : 0;
  }

  // ----- the scroll state
  void placeContent() {
    // The thumb's place is the starting point here and the content follows it, which is how a
    // position survives removeAll(false). With a view of 400, content of 1000 and a track of 200
    // the thumb becomes 80 long, and 60 below its start puts the content at -300.
    const double length = self.contentLength_;
    if (length > viewLength()) {
      const double t = viewLength() / length * trackLength;
      // A thumb that grows because the content got shorter could pass the end of its track. With a
      // start of 0, a thumb at 150 growing from 40 to 80 on a track of 200 is first moved to 120.
      if (t > thumbLength() && thumb->y() + t > thumbStart + trackLength) {
        thumb->setY(thumbStart + trackLength - t);
      }
      thumb->setHeight(t);
      setContentPos(-(thumb->y() - thumbStart) / trackLength * length);
    } else {
      setContentPos(0);
    }
    // The next press shows it again through startFrameStep().
    self.bar_->setVisible(false);
  }
};

ScrollViewVaro::ScrollViewVaro() : impl_(std::make_unique<Impl>(*this)) {}

// Defined here because the unique_ptr needs the complete Impl to delete it.
ScrollViewVaro::~ScrollViewVaro() = default;

void ScrollViewVaro::setData(const runtime::Node::Ptr& container, double distance) {
  Impl& d = *impl_;
  d.distance = distance;
  viewport_ = container;
  d.viewWidth = container->width();
  d.viewHeight = container->height();
  container->setClipRect(runtime::Rect{0, 0, d.viewWidth, d.viewHeight});

  content_ = Node::create("content");
  container->addChild(content_);

  d.samples.clear();
  d.press = subscribe(PointerEvent::MOUSE_DOWN, [this](Event& e) { impl_->onPress(e); });

  addChild(container);

  bar_ = std::make_shared<ScrollBarVaro>();
  bar_->setVisible(false);
  if (isScrollVertical) {
    bar_->setHeight(d.viewHeight - 2 * BAR_INSET);
    bar_->setPosition(container->x() + d.viewWidth - bar_->getWidth() - BAR_EDGE_GAP,
                      container->y() + BAR_INSET);
  } else {
    bar_->setHeight(d.viewWidth - 2 * BAR_INSET);
    bar_->setPosition(container->x() + BAR_INSET, container->y() + BAR_INSET);
    bar_->setRotation(-90);
  }
  // The thumb is measured after the bar has its height and before placeContent() first shortens
  // it, so this is its full length, the base of all later thumb sizes.
  d.thumb = bar_->scrollChild;
  d.trackLength = d.thumb->height();
  d.thumbStart = d.thumb->y();
  addChild(bar_);
}

void ScrollViewVaro::addRow(const runtime::Node::Ptr& item) {
  Impl& d = *impl_;
  auto row = Node::create();
  row->addChild(item);
  item->setPosition(0, 0);
  content_->addChild(row);
  // The row starts where the content ended so far, the gap after the previous row included.
  d.setAlong(*row, contentLength_);
  if (d.along(*row) > d.viewLength() + CULL_MARGIN) {
    row->setVisible(false);
    if (bottomIndex_ == UNSET) {
      // The new row is not in rowArray_ yet, so size minus one is the row before it. With a view
      // of 400 and rows of 100, row 6 starts at 600, past the limit of 500, and the index becomes
      // 5. This assumes content at its start; elsewhere recheckTopAndBottom() is needed.
      bottomIndex_ = static_cast<int>(rowArray_.size()) - 1;
    }
  }
  rowArray_.push_back(row);
  // The rows before were measured when the length was last summed; callers that change a row
  // call updateScroll, which sums them all again.
  contentLength_ += d.rowLength(*row) + d.distance;
  if (isResetScroll) {
    d.placeContent();
  }
}

void ScrollViewVaro::updateScroll() {
  Impl& d = *impl_;
  // Only the length is summed again; the rows keep the places addRow() gave them.
  if (!rowArray_.empty()) {
    contentLength_ = d.sumOfRows();
  }
  d.placeContent();
}

// Walks all rows instead of stepping from the old range. With rows of 100, a view of 400 and
// content at -500, row 2 is the last to end before -100, so the top index is 1; row 11 is the
// first to start past 500, so the bottom index is 10.
void ScrollViewVaro::recheckTopAndBottom() {
  Impl& d = *impl_;
  if (rowArray_.empty()) {
    return;
  }
  const int count = static_cast<int>(rowArray_.size());
  const double limit = d.viewLength() + CULL_MARGIN;
  bottomIndex_ = UNSET;
  // The range is found afresh: a top index left from an earlier position would hide rows that
  // are in view now.
  topIndex_ = 0;
  for (int i = 1; i < count; ++i) {
    if (d.rowTop(i) > limit) {
      if (bottomIndex_ == UNSET) {
        bottomIndex_ = i - 1;
      }
    } else if (d.rowBottom(i) < -CULL_MARGIN) {
      topIndex_ = i - 1;
    }
  }
  // No row starts past the limit, so the range reaches the last row.
  if (bottomIndex_ == UNSET) {
    bottomIndex_ = count - 1;
  }
  for (int i = 0; i < count; ++i) {
    d.row(i).setVisible(i >= topIndex_ && i <= bottomIndex_);
  }
}

std::vector<runtime::Node::Ptr> ScrollViewVaro::removeAll(bool resetScroll) {
  Impl& d = *impl_;
  std::vector<runtime::Node::Ptr> items;
  items.reserve(rowArray_.size());
  // From the last row: each removal then leaves the other rows where they are.
  for (auto it = rowArray_.rbegin(); it != rowArray_.rend(); ++it) {
    const Node::Ptr& row = *it;
    content_->removeChild(*row);
    // A row whose item was taken out elsewhere adds nothing, so the result can be shorter than the
    // list.
    if (row->numChildren() > 0) {
      Node::Ptr item = row->childAt(0);
      row->removeChild(*item);
      items.push_back(std::move(item));
    }
  }
  std::reverse(items.begin(), items.end());
  speed_ = 0;
  // Stopping starts the bar's fade, so an idle list is left alone.
  if (d.frame.active()) {
    d.stopFrameStep();
  }
  contentLength_ = 0;
  bottomIndex_ = UNSET;
  topIndex_ = 0;
  content_->setPosition(0, 0);
  isResetScroll = resetScroll;
  // Cleared before updateScroll(), which would otherwise sum the old rows again. Without a reset
  // the thumb keeps its place, and a later updateScroll() finds the position from it.
  rowArray_.clear();
  if (resetScroll) {
    d.thumb->setY(d.thumbStart);
    d.thumb->setHeight(d.trackLength);
    updateScroll();
  }
  return items;
}

void ScrollViewVaro::onStageChanged() {
  // Coming back on stage needs nothing: the list stays at rest until the next press.
  if (!onStage()) {
    impl_->halt();
  }
}

}  // namespace quintara::game
