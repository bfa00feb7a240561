/*
 * Maintains a tree of display nodes and answers questions about its geometry, hits and events.
 * Parents own their children through shared pointers, while the links back to parent and stage are
 * raw and must be cleared on removal. attach() and removeChildAt() carry the structural changes:
 * they keep child indices, the list of visible children, frame-work counts and stage pointers in
 * step, and run listeners at fixed points between those updates. Since a listener may change the
 * tree again, code that runs after one rechecks parent and stage, and reaches nodes through
 * NodeRef. Changes to look or content end in marking the stage dirty.
 */
#include "runtime/Node.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "runtime/Graphics.h"
#include "runtime/Stage.h"

namespace quintara::runtime {

// ----- NodeRef

NodeRef::NodeRef(Node* node)
    : node_(node), token_(node ? node->lifeToken() : EventDispatcher::LifeToken()) {}

// Also null for a live node that no shared_ptr owns. Callers here therefore take the node itself
// from get() and use this result only to keep it alive.
std::shared_ptr<Node> NodeRef::lock() const {
  Node* node = get();
  return node ? node->weak_from_this().lock() : nullptr;
}

namespace {

// The ancestors of a dispatch target, nearest first. Deep trees spill into the heap; the
// game's trees stay well within the inline part.
class PathBuffer {
 public:
  void push(Node* node) {
    if (size_ < inline_.size()) {
      inline_[size_] = NodeRef(node);
    } else {
      overflow_.emplace_back(node);
    }
    ++size_;
  }
  std::size_t size() const { return size_; }
  const NodeRef& operator[](std::size_t i) const {
    // The first 32 entries sit in the array, so index 33 reads overflow_[1].
    return i < inline_.size() ? inline_[i] : overflow_[i - inline_.size()];
  }

 private:
  std::array<NodeRef, 32> inline_;
  std::vector<NodeRef> overflow_;
  std::size_t size_ = 0;
};

Point stagePointOf(const PointerEvent& e) {
  return {e.stageX(), e.stageY()};
}

}  // namespace

// Sends the tree notifications; a friend of Node and Stage.
struct TreeEvents {
  // Borrows one of the stage's scratch lists for the time of a tree change (tree changes nest
  // when a listener changes the tree again).
  class Lease {
   public:
    explicit Lease(Stage& stage) : stage_(stage), list_(stage.acquireScratch()) {}
    // releaseScratch() is not told which list comes back, so leases must end in the reverse order
    // they began. Holding them as scoped locals ensures that.
    ~Lease() { stage_.releaseScratch(); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    std::vector<NodeRef>& list() { return list_; }

   private:
    Stage& stage_;
    std::vector<NodeRef>& list_;
  };

  // Lists the subtree with parents before children. The list is complete before any listener runs,
  // so later changes to children_ cannot disturb the walk over it.
  static void collect(Node& node, std::vector<NodeRef>& out) {
    out.emplace_back(&node);
    for (const Node::Ptr& child : node.children_) {
      collect(*child, out);
    }
  }

  // Target-only notifications, sent only to nodes that listen (no event is made otherwise).
  static void notify(const std::vector<NodeRef>& nodes, std::string_view type, const Stage* stage) {
    for (const NodeRef& ref : nodes) {
      Node* node = ref.get();
      // Checked again for each node, because a listener called for an earlier one may have
      // destroyed it, moved it off this stage or removed its listener.
      if (node == nullptr || node->stage_ != stage || !node->hasEventListener(type)) {
        continue;
      }
      const auto keep = ref.lock();
      Event event{std::string(type)};
      // The qualified call bypasses Node::dispatchEvent(), which would add the capturing and
      // bubbling phases.
      node->EventDispatcher::dispatchEvent(event);
    }
  }

  static void stageChanged(const std::vector<NodeRef>& nodes, const Stage* stage) {
    for (const NodeRef& ref : nodes) {
      Node* node = ref.get();
      if (node != nullptr && node->stage_ == stage) {
        const auto keep = ref.lock();
        node->onStageChanged();
      }
    }
  }
};

// ----- Node

Node::Node() = default;

Node::~Node() {
  // A dying node has no parent (the parent would hold it): no count above it to keep.
  stopListenerNotices();
  // Children held elsewhere outlive this node, so their raw links to it must go. The stage is
  // cleared without a list, so no removal event or onStageChanged() call comes from here.
  for (const Ptr& child : children_) {
    child->parent_ = nullptr;
    child->indexInParent_ = 0;
    if (child->stage_ != nullptr) {
      child->setStageRecursive(nullptr, nullptr);
    }
  }
}

Node::Ptr Node::create(std::string name) {
  auto node = std::make_shared<Node>();
  node->setName(std::move(name));
  return node;
}

// ----- tree

Node::Ptr Node::addChild(Ptr child) {
  attach(child, children_.size());
  return child;
}

Node::Ptr Node::addChildAt(Ptr child, std::size_t index) {
  attach(child, index);
  return child;
}

void Node::attach(Ptr child, std::size_t index) {
  if (!child) {
    return;
  }
  // contains() is also true for the node itself. A cycle would make the loops that climb parent_
  // run forever.
  if (child->contains(*this)) {
    throw std::invalid_argument("a node cannot be added to itself or to one of its descendants");
  }
  // Adding a child it already has only reorders it: no ADDED or REMOVED event is sent. With three
  // children, addChild() passes index 3, which setChildIndex() clamps to 2.
  if (child->parent_ == this) {
    setChildIndex(*child, index);
    return;
  }
  if (child->parent_ != nullptr) {
    child->parent_->removeChild(*child);
    if (child->parent_ != nullptr) {
      return;  // a removal listener placed it elsewhere; that move stands
    }
  }
  // Clamped only now, because listeners of the removal above may have changed children_. Index 9
  // with four children appends at 4.
  const std::size_t at = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), child);
  child->parent_ = this;
  // Must come before showChild(), whose binary search reads these indices.
  renumberChildren(at, children_.size());
  place(*child);
  if (child->visible_) {
    showChild(*child);
  }
  // The child's count covers its whole subtree, so one addition here brings this node and its
  // ancestors up to date.
  if (child->frameWork_ > 0) {
    addFrameWork(static_cast<std::ptrdiff_t>(child->frameWork_));
  }
  onChildrenChanged();
  markStageDirty();

  // Remembered because the callbacks below may move this node. They are still matched against the
  // stage the child joined.
  Stage* const stage = stage_;
  if (stage == nullptr) {
    Event added{std::string(Event::ADDED), true};
    child->dispatchEvent(added);
    return;
  }
  TreeEvents::Lease lease(*stage);
  // The whole subtree gets its stage before any callback runs, so onStageChanged() and the
  // listeners find the pointers set throughout. The same list then serves ADDED_TO_STAGE, where
  // nodes that have left meanwhile are skipped.
  child->setStageRecursive(stage, &lease.list());
  TreeEvents::stageChanged(lease.list(), stage);
  Event added{std::string(Event::ADDED), true};
  child->dispatchEvent(added);
  TreeEvents::notify(lease.list(), Event::ADDED_TO_STAGE, stage);
}

Node::Ptr Node::removeChild(const Node& child) {
  const auto index = childIndex(child);
  return index ? removeChildAt(*index) : nullptr;
}

Node::Ptr Node::removeChildAt(std::size_t index) {
  if (index >= children_.size()) {
    return nullptr;
  }
  // This reference keeps the child alive through its listeners and after the erase, until the
  // caller takes it. Both removal events go out while it is still attached, so listeners can still
  // read its parent and stage.
  Ptr child = children_[index];
  {
    Event removed{std::string(Event::REMOVED), true};
    child->dispatchEvent(removed);
  }
  Stage* const stage = stage_;
  if (stage != nullptr && child->parent_ == this) {
    TreeEvents::Lease lease(*stage);
    TreeEvents::collect(*child, lease.list());
    TreeEvents::notify(lease.list(), Event::REMOVED_FROM_STAGE, stage);
  }
  // Listeners may have moved the child meanwhile; then it is no longer ours to remove.
  if (child->parent_ != this) {
    return child;
  }
  // Must be read before detaching, since shown() needs the parent chain and the stage.
  const bool wasShown = child->shown();
  if (child->visible_) {
    hideChild(*child);
  }
  // The index is read again because listeners may have added or removed siblings, leaving the
  // argument out of date.
  const std::size_t at = child->indexInParent_;
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
  renumberChildren(at, children_.size());
  child->parent_ = nullptr;
  child->indexInParent_ = 0;
  {
    // The child becomes a root: its clock starts past every placement in its subtree.
    const Node* root = this;
    while (root->parent_ != nullptr) {
      root = root->parent_;
    }
    // A child whose clock is 3, leaving a tree whose clock is 12, goes on from 12. The next
    // placement inside it gets 13, above the stamps it took along.
    child->placementClock_ = std::max(child->placementClock_, root->placementClock_);
  }
  // Only the former ancestors lose the count; the child keeps its own, which attach() adds back
  // later.
  if (child->frameWork_ > 0) {
    addFrameWork(-static_cast<std::ptrdiff_t>(child->frameWork_));
  }
  if (child->stage_ != nullptr) {
    Stage* const oldStage = child->stage_;
    TreeEvents::Lease lease(*oldStage);
    child->setStageRecursive(nullptr, &lease.list());
    TreeEvents::stageChanged(lease.list(), nullptr);
    // The stage is marked directly, as the detached child can no longer reach it.
    if (wasShown) {
      oldStage->markDirty();
    }
  }
  onChildrenChanged();
  return child;
}

void Node::removeChildren() {
  // Bounded by the count at the call, so listeners that add children cannot keep it going.
  for (std::size_t n = children_.size(); n > 0 && !children_.empty(); --n) {
    // Taking the last child leaves no later siblings to shift or renumber.
    removeChildAt(children_.size() - 1);
  }
}

void Node::removeFromParent() {
  if (parent_ != nullptr) {
    parent_->removeChild(*this);
  }
}

std::optional<std::size_t> Node::childIndex(const Node& child) const {
  if (child.parent_ != this) {
    return std::nullopt;
  }
  return child.indexInParent_;
}

// `index` is the final position, counted after the move. Nothing happens for a node that is not a
// child here or is already in place.
void Node::setChildIndex(const Node& child, std::size_t index) {
  const auto from = childIndex(child);
  if (!from || children_.empty()) {
    return;
  }
  const std::size_t to = std::min(index, children_.size() - 1);
  if (to == *from) {
    return;
  }
  Node& moved = *children_[*from];
  // The entry must leave the visible list while its old index still holds, since hideChild()
  // searches by index. It goes back in after the renumbering.
  if (moved.visible_) {
    hideChild(moved);
  }
  const auto begin = children_.begin();
  // Moving D in A B C D from 3 to 1 rotates positions 1 to 3 and gives A D B C. Moving A from 0 to
  // 2 rotates positions 0 to 2 and gives B C A D.
  if (to < *from) {
    std::rotate(begin + static_cast<std::ptrdiff_t>(to), begin + static_cast<std::ptrdiff_t>(*from),
                begin + static_cast<std::ptrdiff_t>(*from) + 1);
  } else {
    std::rotate(begin + static_cast<std::ptrdiff_t>(*from),
                begin + static_cast<std::ptrdiff_t>(*from) + 1,
                begin + static_cast<std::ptrdiff_t>(to) + 1);
  }
  // Only the rotated range moved; the order of the other visible children stays.
  renumberChildren(std::min(to, *from), std::max(to, *from) + 1);
  place(moved);
  if (moved.visible_) {
    showChild(moved);
  }
  markStageDirty();
}

// True for the node itself. Climbing from the candidate costs its depth, not the size of this
// subtree.
bool Node::contains(const Node& node) const {
  for (const Node* n = &node; n != nullptr; n = n->parent_) {
    if (n == this) {
      return true;
    }
  }
  return false;
}

Node::Ptr Node::childByName(std::string_view name) const {
  for (const Ptr& child : children_) {
    if (child->name_ == name) {
      return child;
    }
  }
  return nullptr;
}

// Empty parts are skipped, so "/a//b/" equals "a/b", and an empty path gives null. A name wins
// over an index: "panel/#2" takes the child at index 2 only if panel has no child named "#2".
Node::Ptr Node::findPath(std::string_view path) const {
  const Node* node = this;
  Ptr found;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) {
      continue;
    }
    found = node->childByName(part);
    if (!found && part.size() > 1 && part[0] == '#' &&
        std::all_of(part.begin() + 1, part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      // "#i": the child at index i, as the automation port writes unnamed nodes.
      std::size_t index = 0;
      for (char c : part.substr(1)) {
        index = index * 10 + static_cast<std::size_t>(c - '0');
      }
      if (index < node->children_.size()) {
        found = node->children_[index];
      }
    }
    if (!found) {
      return nullptr;
    }
    node = found.get();
  }
  return found;
}

// Depth first: a match deep under the first child is found before a direct child further on.
Node::Ptr Node::findDescendant(std::string_view name) const {
  for (const Ptr& child : children_) {
    if (child->name_ == name) {
      return child;
    }
    if (Ptr found = child->findDescendant(name)) {
      return found;
    }
  }
  return nullptr;
}

// Stamps the child from a clock kept at the root, so later placements in a tree get higher
// numbers. With the root at 7 and an attached child at 10, both the clock and the stamp become 11.
void Node::place(Node& child) {
  Node* root = this;
  while (root->parent_ != nullptr) {
    root = root->parent_;
  }
  // An attached child brings the clock of the tree it was the root of.
  root->placementClock_ = std::max(root->placementClock_, child.placementClock_) + 1;
  child.placement_ = root->placementClock_;
}

void Node::renumberChildren(std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    children_[i]->indexInParent_ = i;
  }
}

namespace {

// The first of the visible children (in child order) at or after a child index.
std::vector<Node*>::iterator visibleFrom(std::vector<Node*>& visible, std::size_t index) {
  // The search relies on the visible list being sorted by indexInParent(), so renumbering must not
  // change the relative order of the nodes in it.
  return std::lower_bound(visible.begin(), visible.end(), index,
                          [](const Node* n, std::size_t i) { return n->indexInParent() < i; });
}

}  // namespace

void Node::showChild(Node& child) {
  visibleChildren_.insert(visibleFrom(visibleChildren_, child.indexInParent_), &child);
}

void Node::hideChild(const Node& child) {
  const auto at = visibleFrom(visibleChildren_, child.indexInParent_);
  // The comparison makes this a no-op for a child that is not listed.
  if (at != visibleChildren_.end() && *at == &child) {
    visibleChildren_.erase(at);
  }
}

// Runs no callbacks, so children_ cannot change during the recursion. Callers notify afterwards
// from `joined`, which lists parents before children.
void Node::setStageRecursive(Stage* stage, std::vector<NodeRef>* joined) {
  stage_ = stage;
  if (joined != nullptr) {
    joined->emplace_back(this);
  }
  for (const Ptr& child : children_) {
    child->setStageRecursive(stage, joined);
  }
}

// ----- transform and look

bool Node::shown() const {
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    // The negated test also treats a NaN alpha as not shown.
    if (!n->visible_ || !(n->alpha_ > 0)) {
      return false;
    }
  }
  return stage_ != nullptr;
}

void Node::markStageDirty() {
  // A hidden subtree (a spinner that plays on while hidden) draws nothing, so its changes must
  // not make the stage composite a frame.
  if (stage_ != nullptr && !stage_->dirty() && shown()) {
    stage_->markDirty();
  }
}

// Asks the parent whether it is shown, because a node that has just been hidden or made
// transparent fails shown() itself, yet its disappearance needs a new frame.
void Node::markShownChanged() {
  if (parent_ != nullptr) {
    parent_->markStageDirty();
  } else if (stage_ != nullptr) {
    stage_->markDirty();
  }
}

void Node::setX(double v) {
  if (v != x_) {
    x_ = v;
    markStageDirty();
  }
}

void Node::setY(double v) {
  if (v != y_) {
    y_ = v;
    markStageDirty();
  }
}

void Node::setPosition(double x, double y) {
  setX(x);
  setY(y);
}

void Node::setScaleX(double v) {
  if (v != scaleX_) {
    scaleX_ = v;
    markStageDirty();
  }
}

void Node::setScaleY(double v) {
  if (v != scaleY_) {
    scaleY_ = v;
    markStageDirty();
  }
}

void Node::setScale(double v) {
  setScaleX(v);
  setScaleY(v);
}

void Node::setRotation(double degrees) {
  if (degrees != rotation_) {
    rotation_ = degrees;
    markStageDirty();
  }
}

void Node::setAlpha(double v) {
  const double a = std::clamp(v, 0.0, 1.0);
  if (a != alpha_) {
    alpha_ = a;
    markShownChanged();
  }
}

void Node::setVisible(bool v) {
  if (v != visible_) {
    visible_ = v;
    // Bounds and hit tests read only the parent's visible list, so it must follow the flag.
    if (parent_ != nullptr) {
      if (v) {
        parent_->showChild(*this);
      } else {
        parent_->hideChild(*this);
      }
    }
    markShownChanged();
  }
}

// Unlike shown(), this ignores alpha: a fully transparent node still counts as visible.
bool Node::visibleOnStage() const {
  if (stage_ == nullptr) {
    return false;
  }
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    if (!n->visible_) {
      return false;
    }
  }
  return true;
}

void Node::setClipRect(std::optional<Rect> rect) {
  if (rect != clipRect_) {
    clipRect_ = rect;
    markStageDirty();
  }
}

void Node::setClipCornerRadius(double radius) {
  radius = std::max(0.0, radius);
  if (radius != clipCornerRadius_) {
    clipCornerRadius_ = radius;
    markStageDirty();
  }
}

Point Node::mousePosition() const {
  return stage_ != nullptr ? globalToLocal(stage_->pointerPosition()) : Point{};
}

// ----- geometry

Matrix Node::localMatrix() const {
  return Matrix::compose(x_, y_, scaleX_, scaleY_, rotation_);
}

Matrix Node::concatenatedMatrix() const {
  Matrix m = localMatrix();
  // Each parent goes on the left, so a point passes through this node's matrix first and the
  // root's last.
  for (const Node* p = parent_; p != nullptr; p = p->parent_) {
    m = p->localMatrix() * m;
  }
  return m;
}

Point Node::localToGlobal(Point p) const {
  return concatenatedMatrix().apply(p);
}

Point Node::globalToLocal(Point p) const {
  return concatenatedMatrix().inverted().apply(p);
}

Rect Node::contentBounds() const {
  return graphics_ ? graphics_->bounds() : Rect{};
}

// `toSpace` maps this node's coordinates to the wanted space, and each level appends the child's
// matrix on the right. The clip comes last because it limits the children as well as the node's
// own content.
Rect Node::boundsThrough(const Matrix& toSpace) const {
  const Rect own = contentBounds();
  Rect r = own.empty() ? Rect{} : toSpace.apply(own);
  for (const Node* child : visibleChildren_) {
    r = r.united(child->boundsThrough(toSpace * child->localMatrix()));
  }
  if (clipRect_) {
    r = r.intersected(toSpace.apply(*clipRect_));
  }
  return r;
}

// Without a `space` the result is in the root's coordinates.
Rect Node::bounds(const Node* space) const {
  Matrix toSpace = concatenatedMatrix();
  if (space != nullptr) {
    toSpace = space->concatenatedMatrix().inverted() * toSpace;
  }
  return boundsThrough(toSpace);
}

// Measured in the parent's coordinates, so scale and rotation count.
double Node::width() const {
  return boundsThrough(localMatrix()).width;
}

double Node::height() const {
  return boundsThrough(localMatrix()).height;
}

void Node::setWidth(double w) {
  // Measured at scale 1 to find the factor: unrotated content 50 wide set to 200 gets scaleX 4.
  // With no width there is nothing to divide by, and the scale stays.
  const Rect own = boundsThrough(Matrix::compose(0, 0, 1, scaleY_, rotation_));
  if (own.width > 0) {
    setScaleX(w / own.width);
  }
}

void Node::setHeight(double h) {
  const Rect own = boundsThrough(Matrix::compose(0, 0, scaleX_, 1, rotation_));
  if (own.height > 0) {
    setScaleY(h / own.height);
  }
}

// Purely geometric: content counts by its bounding rectangle, and the mouse flags are ignored.
bool Node::hitsArea(Point local) const {
  if (clipRect_ && !clipRect_->contains(local)) {
    return false;
  }
  if (contentBounds().contains(local)) {
    return true;
  }
  for (auto it = visibleChildren_.rbegin(); it != visibleChildren_.rend(); ++it) {
    const Node& child = **it;
    if (child.hitsArea(child.localMatrix().inverted().apply(local))) {
      return true;
    }
  }
  return false;
}

bool Node::hitTestPoint(Point stagePoint) const {
  return hitsArea(globalToLocal(stagePoint));
}

// Returns the node that takes the input and, separately, whether the point lies on this node's
// area. Children are tried from last to first, so the later sibling wins where two overlap.
Node::Hit Node::hitIn(Point local) {
  if (!visible_ || (clipRect_ && !clipRect_->contains(local))) {
    return {};
  }
  bool area = false;
  if (mouseChildren_) {
    // A child that takes no input still counts as this node's area (a label on a button) but
    // does not cover the siblings under it.
    // Hidden children take nothing: only the visible ones are tried.
    for (auto it = visibleChildren_.rbegin(); it != visibleChildren_.rend(); ++it) {
      Node& child = **it;
      const Hit hit = child.hitIn(child.localMatrix().inverted().apply(local));
      if (hit.target != nullptr) {
        return hit;
      }
      area = area || hit.area;
    }
  } else {
    // With mouseChildren_ off, children only enlarge the area and cannot become the target, so the
    // search stops at the first one hit.
    for (auto it = visibleChildren_.rbegin(); it != visibleChildren_.rend() && !area; ++it) {
      const Node& child = **it;
      area = child.hitsArea(child.localMatrix().inverted().apply(local));
    }
  }
  area = area || contentBounds().contains(local);
  // A label with mouseEnabled_ off returns no target but area true; the button holding it then
  // finds itself hit here and becomes the target.
  if (area && mouseEnabled_) {
    return {this, true};
  }
  return {nullptr, area};
}

Node::Ptr Node::hitTarget(Point stagePoint) {
  Node* target = hitIn(globalToLocal(stagePoint)).target;
  return target ? target->weak_from_this().lock() : nullptr;
}

// ----- drawing

Graphics& Node::graphics() {
  if (!graphics_) {
    // The callback may hold a raw `this` because the node owns the Graphics.
    graphics_ = std::make_unique<Graphics>([this] { invalidateContent(); });
  }
  return *graphics_;
}

void Node::drawContent(DrawContext& context) const {
  if (graphics_) {
    graphics_->draw(context);
  }
}

bool Node::hasContent() const {
  return graphics_ && !graphics_->empty();
}

void Node::invalidateContent() {
  // Counted even while the node is hidden, when markStageDirty() does nothing.
  ++contentVersion_;
  markStageDirty();
}

// ----- frame work

void Node::onListenersChanged(std::string_view type) {
  // An empty type is taken as a change that may concern any type, so the current state is asked
  // for afresh.
  if (type.empty() || type == Event::ENTER_FRAME) {
    setOwnFrameWork(kListensForFrames, hasEventListener(Event::ENTER_FRAME));
  }
}

void Node::setOwnFrameWork(std::uint8_t kind, bool on) {
  // Each kind counts once however often it is set; without this return a repeated call would
  // unbalance the counts up to the root.
  if (hasOwnFrameWork(kind) == on) {
    return;
  }
  ownFrameWork_ = static_cast<std::uint8_t>(on ? ownFrameWork_ | kind : ownFrameWork_ & ~kind);
  addFrameWork(on ? 1 : -1);
}

// Keeps frameWork_ equal to the node's own kinds plus its children's totals: one own kind and a
// child with 2 make 3.
void Node::addFrameWork(std::ptrdiff_t delta) {
  for (Node* n = this; n != nullptr; n = n->parent_) {
    n->frameWork_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(n->frameWork_) + delta);
  }
}

// ----- events

bool Node::dispatchEvent(Event& event) {
  resetEvent(event);
  PointerEvent* const pointer = dynamic_cast<PointerEvent*>(&event);
  // Pointer events skip this shortcut, so their local coordinates are set even when nobody
  // listens.
  if (pointer == nullptr) {
    // Most tree changes send events nobody on the path listens to: then no listener can run,
    // and the path need not be taken.
    bool heard = false;
    for (const Node* n = this; n != nullptr && !heard; n = n->parent_) {
      heard = n->hasEventListener(event.type());
    }
    if (!heard) {
      finishEvent(event);
      return true;
    }
  }
  // The route is fixed before any listener runs, so moving nodes during the dispatch does not
  // change who is visited.
  PathBuffer ancestors;
  for (Node* p = parent_; p != nullptr; p = p->parent_) {
    ancestors.push(p);
  }
  const NodeRef self(this);
  // The target stays alive for the whole dispatch (a handler may close its own window).
  const auto keepTarget = self.lock();

  const auto visit = [&](const NodeRef& ref, EventPhase phase) {
    Node* node = ref.get();
    if (node == nullptr) {
      return true;  // destroyed meanwhile: skipped
    }
    const auto keep = ref.lock();
    if (pointer != nullptr) {
      // Computed just before each node's listeners, as an earlier one may have moved something on
      // the way.
      const Point local = node->globalToLocal(stagePointOf(*pointer));
      pointer->setLocal(local.x, local.y);
    }
    setPhase(event, phase, this, node);
    node->invokeListeners(event, phase);
    return !event.propagationStopped();
  };

  bool going = true;
  // From the root down to the parent: the index is lowered inside the body, so the unsigned
  // counter stops at 0 without wrapping.
  for (std::size_t i = ancestors.size(); going && i > 0; --i) {
    going = visit(ancestors[i - 1], EventPhase::Capturing);
  }
  if (going) {
    going = visit(self, EventPhase::AtTarget);
  }
  if (event.bubbles()) {
    for (std::size_t i = 0; going && i < ancestors.size(); ++i) {
      going = visit(ancestors[i], EventPhase::Bubbling);
    }
  }
  // Reached after a stopped dispatch too, so resetEvent() is matched on both ways out.
  finishEvent(event);
  return !event.propagationStopped();
}

}  // namespace quintara::runtime
