/*
 * Turns raw input and loop frames into events on the node tree, with the stage as its root.
 * Pointer calls find the node under the point, update the hover state, then send their own events;
 * key and text input go to the focused node, or to the stage without one. A frame first advances
 * clips, then sends ENTER_FRAME. Listeners may change the tree at any step, so nodes are
 * remembered as NodeRef, locked during dispatch and checked for still being on this stage.
 */
#include "runtime/Stage.h"

#include "runtime/Clip.h"

namespace quintara::runtime {

Stage::Stage(Loop& loop, ScreenInfo screen)
    : loop_(loop),
      screen_(std::move(screen)),
      width_(screen_.landscapeWidth()),
      height_(screen_.landscapeHeight()) {
  setName("stage");
  stage_ = this;
  frameHook_ = loop_.addFrameHook([this](Micros) { frame(); }, [this] { return hasFrameWork(); });
}

Stage::~Stage() {
  // The hook's functions capture this, so they must leave the loop with the stage.
  loop_.removeFrameHook(frameHook_);
}

void Stage::resize(int width, int height) {
  if (width == width_ && height == height_) {
    return;
  }
  width_ = width;
  height_ = height;
  markDirty();
  dispatch(Event::RESIZE);
}

void Stage::requestFullScreen(bool on) {
  fullScreen_ = on;
  if (fullScreenHandler_) {
    fullScreenHandler_(on);
  }
}

void Stage::openUrl(const std::string& url) {
  openedUrls_.push_back(url);
  if (urlOpener_) {
    urlOpener_(url);
  }
}

// ----- pointer

Node& Stage::targetAt(Point p) {
  Node* target = hitIn(globalToLocal(p)).target;
  // A miss falls back to the stage, so callers have a target for any point.
  return target != nullptr ? *target : *this;
}

void Stage::sendPointer(Node& target, std::string_view type, bool bubbles) {
  const NodeRef ref(&target);
  // The lock keeps the node alive while its listeners run, even if one removes it from the tree.
  // The event takes its position from pointer_, which callers set first.
  const auto keep = ref.lock();
  PointerEvent event{std::string(type), pointer_.x, pointer_.y, bubbles};
  target.dispatchEvent(event);
}

namespace {

// The node and its ancestors, nearest first.
std::vector<NodeRef> chainOf(Node* node) {
  std::vector<NodeRef> chain;
  for (Node* n = node; n != nullptr; n = n->parent()) {
    chain.emplace_back(n);
  }
  return chain;
}

bool holds(const std::vector<NodeRef>& chain, const NodeRef& ref) {
  for (const NodeRef& r : chain) {
    // Two dead references both give null and would otherwise count as the same node.
    if (r.get() != nullptr && r.get() == ref.get()) {
      return true;
    }
  }
  return false;
}

}  // namespace

void Stage::updateOver(Node& target) {
  Node* const old = over_.get();
  if (old == &target) {
    return;
  }
  // Stored before any event goes out, so a listener that triggers another update compares with the
  // new target.
  over_ = NodeRef(&target);
  // Hover changes are rare next to frames; the chains may allocate.
  const std::vector<NodeRef> left = chainOf(old != nullptr && old->stage() == this ? old : nullptr);
  const std::vector<NodeRef> entered = chainOf(&target);
  if (old != nullptr && old->stage() == this) {
    sendPointer(*old, PointerEvent::MOUSE_OUT, true);
  }
  // Only ancestors not shared by both chains hear roll events. Moving from one button to another
  // in the same panel sends ROLL_OUT to the first and ROLL_OVER to the second, and neither to the
  // panel.
  for (const NodeRef& ref : left) {
    Node* n = ref.get();
    if (n != nullptr && n->stage() == this && !holds(entered, ref)) {
      sendPointer(*n, PointerEvent::ROLL_OUT, false);
    }
  }
  if (target.stage() == this) {
    sendPointer(target, PointerEvent::MOUSE_OVER, true);
  }
  // Walked backwards, so the outermost newly entered node hears first.
  for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
    Node* n = it->get();
    if (n != nullptr && n->stage() == this && !holds(left, *it)) {
      sendPointer(*n, PointerEvent::ROLL_OVER, false);
    }
  }
}

void Stage::pointerDown(Point p) {
  pointer_ = p;
  pressedNow_ = true;
  Node& target = targetAt(p);
  const NodeRef targetRef(&target);
  const auto keep = targetRef.lock();
  updateOver(target);
  if (!targetRef) {
    return;
  }
  Node* focusable = &target;
  // Climbs to the nearest focusable node; with none it ends on null, and the press clears the
  // focus.
  while (focusable != nullptr && !focusable->focusable()) {
    focusable = focusable->parent();
  }
  setFocus(focusable);
  pressed_ = targetRef;
  if (targetRef && target.stage() == this) {
    sendPointer(target, PointerEvent::MOUSE_DOWN, true);
  }
  if (targetRef && target.stage() == this) {
    sendPointer(target, PointerEvent::TOUCH_BEGIN, true);
  }
}

void Stage::pointerMove(Point p) {
  pointer_ = p;
  Node& target = targetAt(p);
  const NodeRef targetRef(&target);
  const auto keep = targetRef.lock();
  updateOver(target);
  if (targetRef && target.stage() == this) {
    sendPointer(target, PointerEvent::MOUSE_MOVE, true);
  }
}

void Stage::pointerUp(Point p) {
  pointer_ = p;
  pressedNow_ = false;
  // Taken and cleared before events go out, so the press is used up whatever the listeners do.
  const NodeRef pressed = pressed_;
  pressed_ = NodeRef();
  Node& target = targetAt(p);
  const NodeRef targetRef(&target);
  const auto keep = targetRef.lock();
  updateOver(target);
  if (targetRef && target.stage() == this) {
    sendPointer(target, PointerEvent::MOUSE_UP, true);
  }
  if (targetRef && target.stage() == this) {
    sendPointer(target, PointerEvent::TOUCH_END, true);
  }
  // Pressing one node and releasing over another gives the second MOUSE_UP and TOUCH_END, but no
  // CLICK.
  if (targetRef && target.stage() == this && pressed.get() == &target) {
    sendPointer(target, PointerEvent::CLICK, true);
  }
}

// ----- keys and focus

Node* Stage::focus() const {
  Node* node = focus_.get();
  // A focused node that left the stage counts as no focus, yet focus_ still names it, so it has
  // the focus again if it returns.
  return node != nullptr && node->stage() == this ? node : nullptr;
}

void Stage::setFocus(const Node::Ptr& node) {
  setFocus(node.get());
}

void Stage::setFocus(Node* node) {
  Node* const old = focus();
  if (old == node) {
    // With both null, focus_ may still name a node off the stage; this forgets it.
    focus_ = NodeRef(node);
    return;
  }
  focus_ = NodeRef(node);
  if (old != nullptr) {
    const NodeRef ref(old);
    const auto keep = ref.lock();
    Event out{std::string(Event::FOCUS_OUT)};
    old->EventDispatcher::dispatchEvent(out);
  }
  // A FOCUS_OUT listener may have moved the focus on; FOCUS_IN is sent only if this node still
  // holds it.
  if (Node* now = focus_.get(); now != nullptr && now == node) {
    const auto keep = focus_.lock();
    Event in{std::string(Event::FOCUS_IN)};
    now->EventDispatcher::dispatchEvent(in);
  }
}

void Stage::key(const std::string& name) {
  Node* down = focus() != nullptr ? focus() : this;
  {
    const NodeRef ref(down);
    const auto keep = ref.lock();
    KeyEvent event{std::string(KeyEvent::KEY_DOWN), name};
    down->dispatchEvent(event);
  }
  // Looked up again: if a KEY_DOWN listener moved the focus, KEY_UP goes to the new node.
  Node* up = focus() != nullptr ? focus() : this;
  const NodeRef ref(up);
  const auto keep = ref.lock();
  KeyEvent event{std::string(KeyEvent::KEY_UP), name};
  up->dispatchEvent(event);
}

void Stage::textInput(const std::string& text) {
  Node* target = focus() != nullptr ? focus() : this;
  const NodeRef ref(target);
  const auto keep = ref.lock();
  TextEvent event{std::string(TextEvent::TEXT_INPUT), text};
  target->dispatchEvent(event);
}

// ----- frames

void Stage::collectFrameWork(Node& node) {
  if (node.hasOwnFrameWork(kPlaysFrames)) {
    frameClips_.emplace_back(&node);
  }
  if (node.hasOwnFrameWork(kListensForFrames)) {
    frameListeners_.emplace_back(&node);
  }
  // Subtrees without work are passed over; the order of the rest stays depth-first.
  for (const Node::Ptr& child : node.children()) {
    if (child->frameWork_ > 0) {
      collectFrameWork(*child);
    }
  }
}

void Stage::frame() {
  // Snapshots first: scripts and listeners may change the tree while the frame runs.
  frameClips_.clear();
  frameListeners_.clear();
  collectFrameWork(*this);
  for (const NodeRef& ref : frameClips_) {
    Node* node = ref.get();
    // An earlier script in this frame may have removed or destroyed the node. Nodes added
    // meanwhile are not in the snapshot and wait for the next frame.
    if (node != nullptr && node->stage() == this) {
      const auto keep = ref.lock();
      // The cast relies on kPlaysFrames being set on Clip nodes only.
      static_cast<Clip*>(node)->advancePlayhead();
    }
  }
  for (const NodeRef& ref : frameListeners_) {
    Node* node = ref.get();
    if (node != nullptr && node->stage() == this) {
      const auto keep = ref.lock();
      Event event{std::string(Event::ENTER_FRAME)};
      node->EventDispatcher::dispatchEvent(event);
    }
  }
  // Drop the handles so the snapshots keep nothing alive between frames.
  frameClips_.clear();
  frameListeners_.clear();
}

std::vector<NodeRef>& Stage::acquireScratch() {
  if (scratchUsed_ == scratch_.size()) {
    // Lists are handed out like a stack: a nested user gets the next one. Each is held by pointer,
    // so growing scratch_ leaves references already given out valid.
    scratch_.push_back(std::make_unique<std::vector<NodeRef>>());
  }
  std::vector<NodeRef>& list = *scratch_[scratchUsed_++];
  list.clear();
  return list;
}

void Stage::releaseScratch() {
  // Releases the most recently acquired list, so calls must pair up in reverse order. Clearing it
  // drops the node handles.
  scratch_[--scratchUsed_]->clear();
}

}  // namespace quintara::runtime
