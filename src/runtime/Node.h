#pragma once
// The display tree. A node has a name, a parent, children in order, a transform (position,
// scale, rotation), alpha, visibility, an optional clip rectangle and input flags. Children are
// owned by their parent through shared pointers; a removed node lives on while someone holds it.
// Nodes are made with std::make_shared (or Node::create) and are used on the event thread only.
//
// Events sent to a node travel the path from the root (the stage) down to it (capture), at it
// (target) and back up (bubble, when the event bubbles). The path is taken before the dispatch
// starts and held with weak handles, so a listener may remove or destroy any node of it; a
// destroyed node is skipped, a removed one still gets the event. Dispatch allocates nothing.
//
// Tree events: "added" (bubbles) goes to a child when it gets a parent, "removed" (bubbles) before
// it leaves one; "addedToStage" / "removedFromStage" go to every node of the subtree that joins
// or leaves the stage (to each node alone, no capture or bubble), the added ones after the tree
// is linked, the removed ones while it still is.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/EventDispatcher.h"
#include "runtime/Geometry.h"

namespace quintara::runtime {

class Stage;
class Clip;
class Graphics;
class DrawContext;
class RasterCache;
class SymbolLibrary;
class Node;

// Refers to a node without owning it and tells whether it still exists; works for nodes that
// are not held by shared pointers (a stage made on the stack) too. Copying allocates nothing.
class NodeRef {
 public:
  NodeRef() = default;
  explicit NodeRef(Node* node);
  // The node, or null when it has been destroyed (or none was given).
  Node* get() const { return token_.alive() ? node_ : nullptr; }
  // The node kept alive for the caller's scope when it is held by shared pointers; null when it
  // is gone or not shared (then use get()).
  std::shared_ptr<Node> lock() const;
  explicit operator bool() const { return get() != nullptr; }
  bool refersTo(const Node* node) const { return node_ == node && node != nullptr; }

 private:
  Node* node_ = nullptr;
  EventDispatcher::LifeToken token_;
};

class Node : public EventDispatcher, public std::enable_shared_from_this<Node> {
 public:
  using Ptr = std::shared_ptr<Node>;

  Node();
  ~Node() override;

  static Ptr create(std::string name = {});

  // The C++ class name reported by the automation port ("Node", "TextField", "Clip", ...).
  virtual std::string className() const { return "Node"; }
  // Whether a button-like node is enabled; none for nodes that are not buttons. The automation
  // port reports it as "enabled".
  virtual std::optional<bool> enabledState() const { return std::nullopt; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // ----- tree
  Node* parent() const { return parent_; }
  // The stage this node is on, or null.
  Stage* stage() const { return stage_; }
  bool onStage() const { return stage_ != nullptr; }
  // The clip whose frames place this node, if any (it may be off the clip between its frames).
  const Clip* timeline() const { return timeline_; }
  // Adding a node that has another parent moves it (removed there first); adding a child again
  // only moves it to the index, without events. Adding a node to itself or to one of its
  // descendants throws std::invalid_argument. Returns the child.
  Ptr addChild(Ptr child);
  Ptr addChildAt(Ptr child, std::size_t index);  // index clamped to numChildren()
  // Returns the removed child (null if it was not a child / the index is out of range).
  Ptr removeChild(const Node& child);
  Ptr removeChildAt(std::size_t index);
  void removeChildren();
  // Removes this node from its parent, if any.
  void removeFromParent();
  std::size_t numChildren() const { return children_.size(); }
  const Ptr& childAt(std::size_t index) const { return children_.at(index); }
  const std::vector<Ptr>& children() const { return children_; }
  // The children that are visible themselves, in child order: what drawing, hit tests and
  // bounds look at, so a long list with only a few rows shown costs only those few.
  const std::vector<Node*>& visibleChildren() const { return visibleChildren_; }
  std::optional<std::size_t> childIndex(const Node& child) const;
  // The index among the parent's children (0 without a parent).
  std::size_t indexInParent() const { return indexInParent_; }
  // Moves a child to the index (clamped), without events.
  void setChildIndex(const Node& child, std::size_t index);
  bool contains(const Node& node) const;  // this node or a descendant
  // The first direct child of that name, or null.
  Ptr childByName(std::string_view name) const;
  // A plain path of names below this node ("panel/closeButton"), or null.
  Ptr findPath(std::string_view path) const;
  // The first node of that name in depth-first order below this node, or null.
  Ptr findDescendant(std::string_view name) const;
  template <class T>
  std::shared_ptr<T> childAs(std::string_view name) const {
    return std::dynamic_pointer_cast<T>(childByName(name));
  }

  // ----- transform and look
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y);
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void setScaleX(double v);
  void setScaleY(double v);
  void setScale(double v);
  double rotation() const { return rotation_; }  // degrees
  void setRotation(double degrees);
  double alpha() const { return alpha_; }
  void setAlpha(double v);  // clamped to 0..1
  bool visible() const { return visible_; }
  void setVisible(bool v);
  // Visible itself and through all ancestors, and on the stage.
  bool visibleOnStage() const;

  // A clip rectangle (mask) in local coordinates: nothing of the node or its children shows, or
  // takes input, outside it.
  const std::optional<Rect>& clipRect() const { return clipRect_; }
  void setClipRect(std::optional<Rect> rect);
  // Rounds the clip rectangle's corners for drawing (a picture cut to a rounded frame); input
  // and bounds keep the plain rectangle. Survives setClipRect. A rounded clip draws through
  // Cairo rather than the blit fast path.
  double clipCornerRadius() const { return clipCornerRadius_; }
  void setClipCornerRadius(double radius);

  // ----- input
  // Whether the node itself can be the target of pointer events, and whether its children can.
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool v) { mouseEnabled_ = v; }
  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool v) { mouseChildren_ = v; }
  // Shows a hand cursor over the node in a window.
  bool buttonMode() const { return buttonMode_; }
  void setButtonMode(bool v) { buttonMode_ = v; }
  // Whether a press on the node gives it the keyboard focus (input text fields).
  virtual bool focusable() const { return false; }
  // The last pointer position in local coordinates (origin when off the stage).
  Point mousePosition() const;

  // ----- geometry
  Matrix localMatrix() const;
  // Local to stage coordinates (the stage's own transform included); up to the root when the
  // node is not on a stage.
  Matrix concatenatedMatrix() const;
  Point localToGlobal(Point p) const;
  Point globalToLocal(Point p) const;
  // Bounds of the node's own drawing in local coordinates (empty when it draws nothing).
  virtual Rect contentBounds() const;
  // Bounds of the node and its visible children in the coordinate space of `space` (null: the
  // stage's); clip rectangles cut them. Costs a walk of the visible part of the subtree.
  Rect bounds(const Node* space = nullptr) const;
  // The size of the bounds in the parent's space (after this node's scale and rotation).
  double width() const;
  double height() const;
  // Scale the node so that width() / height() become that (no effect on an empty node).
  void setWidth(double w);
  void setHeight(double h);
  // Whether a stage point falls on the node's bounds or a visible descendant's, within clip
  // rectangles (ignores input flags and the node's own visibility).
  bool hitTestPoint(Point stagePoint) const;
  // The deepest node under a stage point that takes input, honouring visibility, clip
  // rectangles, mouseEnabled and mouseChildren; a node whose children take no input is the
  // target for hits on them. Topmost (last) children first. Null when nothing takes the point.
  Ptr hitTarget(Point stagePoint);

  // ----- drawing
  // The node's vector drawing, made on first use. Every change through it invalidates the
  // raster cache.
  Graphics& graphics();
  const Graphics* graphicsIfAny() const { return graphics_.get(); }
  // Draws the node's own content (not its children) in local coordinates. Subclasses with other
  // content (text, pictures) override it together with contentBounds() and hasContent().
  virtual void drawContent(DrawContext& context) const;
  virtual bool hasContent() const;
  // Marks the node's raster stale; the compositor redraws it before the next frame.
  void invalidateContent();
  std::uint64_t contentVersion() const { return contentVersion_; }
  // The compositor's cache of this node's raster (owned here so it goes with the node).
  RasterCache* rasterCache() const { return rasterCache_.get(); }
  void setRasterCache(std::shared_ptr<RasterCache> cache) { rasterCache_ = std::move(cache); }
  // When the node last took its place in the drawing order (added, or moved among its
  // siblings), on a clock kept by the root of its tree: a later placement anywhere in the tree
  // is always a larger number, so the compositor sees reordering by the largest placement on a
  // node's path from the root.
  std::uint64_t placement() const { return placement_; }

  // ----- events
  bool dispatchEvent(Event& event) override;

  // ----- frame work
  // Whether the node or a descendant has work in every display frame: an "enterFrame" listener
  // or a playing clip of several frames, shown or hidden. The stage's frame looks only into
  // subtrees that have some, so its cost follows the work, not the size of the tree.
  bool hasFrameWork() const { return frameWork_ > 0; }

 protected:
  void onListenersChanged(std::string_view type) final;
  // Called when the node joins a stage (after the tree is linked, before the added-to-stage
  // events go out) or leaves one (after the removed-from-stage events, once unlinked).
  virtual void onStageChanged() {}
  // Called after a child was added or removed.
  virtual void onChildrenChanged() {}
  // Called once, when the symbol library has built the symbol this node belongs to (its
  // children and frames are all there): a game class reads its named children here.
  virtual void onBuilt() {}
  // Tells the stage that something visible changed; nothing when the node is hidden (itself or
  // through an ancestor, by visibility or zero alpha). Walks up to the root unless the stage is
  // already dirty.
  void markStageDirty();

 private:
  friend class Stage;
  friend class Clip;
  friend class SymbolLibrary;
  friend struct TreeEvents;
  void setStageRecursive(Stage* stage, std::vector<NodeRef>* joined);
  // On the stage, and it and its ancestors are visible with some alpha: its pixels can show.
  bool shown() const;
  // After the node's own visibility or alpha changed: marks the stage when its parent shows.
  void markShownChanged();
  void attach(Ptr child, std::size_t index);
  // Gives `child` a new placement from the clock of this node's root.
  void place(Node& child);
  // Sets the children's indexes in [from, to) after they moved.
  void renumberChildren(std::size_t from, std::size_t to);
  // Keep visibleChildren_ in step with a child's visibility; the child's index must be current.
  void showChild(Node& child);
  void hideChild(const Node& child);
  struct Hit {
    Node* target = nullptr;  // the node that takes the point
    bool area = false;       // the point is on a visible drawing of the subtree
  };
  Hit hitIn(Point local);
  bool hitsArea(Point local) const;
  Rect boundsThrough(const Matrix& toSpace) const;
  // Kinds of frame work a node has itself.
  static constexpr std::uint8_t kListensForFrames = 1;
  static constexpr std::uint8_t kPlaysFrames = 2;
  bool hasOwnFrameWork(std::uint8_t kind) const { return (ownFrameWork_ & kind) != 0; }
  void setOwnFrameWork(std::uint8_t kind, bool on);
  // Adds to the counts of this node and of its ancestors.
  void addFrameWork(std::ptrdiff_t delta);

  std::string name_;
  Node* parent_ = nullptr;
  Stage* stage_ = nullptr;
  std::vector<Ptr> children_;
  std::vector<Node*> visibleChildren_;  // children with visible_ set, in child order
  std::size_t indexInParent_ = 0;
  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
  bool visible_ = true;
  bool mouseEnabled_ = true;
  bool mouseChildren_ = true;
  bool buttonMode_ = false;
  bool built_ = false;              // onBuilt has run
  const Clip* timeline_ = nullptr;  // the clip whose frames place this node, if any
  std::uint64_t timelineMark_ = 0;  // the clip's last frame change that placed it
  std::uint8_t ownFrameWork_ = 0;   // kinds of frame work of this node itself
  // Frame work of the subtree: one per kind per node, this node included.
  std::size_t frameWork_ = 0;
  std::optional<Rect> clipRect_;
  double clipCornerRadius_ = 0;
  std::unique_ptr<Graphics> graphics_;
  std::uint64_t contentVersion_ = 1;
  std::uint64_t placement_ = 0;
  // For the root of a tree: no placement in the tree is larger (handed over on removal).
  std::uint64_t placementClock_ = 0;
  std::shared_ptr<RasterCache> rasterCache_;
};

}  // namespace quintara::runtime
