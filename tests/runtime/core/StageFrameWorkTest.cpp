// The stage's frame finds its work through the counts each node keeps of the frame work in its
// subtree ("enterFrame" listeners and playing clips of several frames): the counts follow
// listeners, clips and tree changes, and the frame runs exactly what a walk of the whole tree
// would, in the same order, hidden nodes included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Clip.h"
#include "tests/support/StageHarness.h"

namespace quintara::runtime {
namespace {

using Strings = std::vector<std::string>;

// Adds the child and returns it with its own type.
template <class T>
std::shared_ptr<T> put(Node& parent, std::shared_ptr<T> child) {
  parent.addChild(child);
  return child;
}

Clip::Ptr clipOf(std::string name, int frames) {
  auto clip = Clip::create(std::move(name));
  for (int i = 0; i < frames; ++i) {
    clip->addFrame(Frame{});
  }
  return clip;
}

class StageFrameWork : public ::testing::Test {
 protected:
  // Logs the node's name on each of its enterFrame dispatches.
  ListenerId listen(Node& node) {
    return node.addEventListener(Event::ENTER_FRAME,
                                 [this, &node](Event&) { log.push_back(node.name()); });
  }
  Node::Ptr add(Node& parent, std::string name) {
    return parent.addChild(Node::create(std::move(name)));
  }
  // The nodes of the chain from `node` up to the stage that report frame work.
  static Strings withWork(const Node& node) {
    Strings names;
    for (const Node* n = &node; n != nullptr; n = n->parent()) {
      if (n->hasFrameWork()) {
        names.push_back(n->name());
      }
    }
    return names;
  }
  Strings frameLog() {
    log.clear();
    h.frame();
    return log;
  }

  testing::StageHarness h;
  Strings log;
};

TEST_F(StageFrameWork, AListenerDeepInASubtreeCountsUpToTheStageUntilItIsRemoved) {
  auto a = add(*h.stage, "a");
  auto b = add(*a, "b");
  auto c = add(*b, "c");
  add(*a, "quiet");
  EXPECT_FALSE(h.stage->hasFrameWork());

  const ListenerId id = listen(*c);
  EXPECT_EQ(withWork(*c), (Strings{"c", "b", "a", "stage"}));
  EXPECT_FALSE(a->childByName("quiet")->hasFrameWork());
  EXPECT_EQ(frameLog(), (Strings{"c"}));

  // Listeners of other types are no frame work; a second enterFrame listener keeps it.
  c->addEventListener(Event::ADDED, [](Event&) {});
  const ListenerId second = c->addEventListener(Event::ENTER_FRAME, [](Event&) {});
  c->removeEventListener(id);
  EXPECT_EQ(withWork(*c), (Strings{"c", "b", "a", "stage"}));
  c->removeEventListener(second);
  EXPECT_EQ(withWork(*c), Strings{});
  EXPECT_EQ(frameLog(), Strings{});

  // Through a subscription and through removing every listener.
  {
    Subscription s = b->subscribe(Event::ENTER_FRAME, [](Event&) {});
    EXPECT_EQ(withWork(*b), (Strings{"b", "a", "stage"}));
  }
  EXPECT_FALSE(h.stage->hasFrameWork());
  listen(*b);
  listen(*c);
  b->removeAllEventListeners();
  EXPECT_EQ(withWork(*c), (Strings{"c", "b", "a", "stage"}));
  EXPECT_EQ(frameLog(), (Strings{"c"}));
  c->removeAllEventListeners();
  EXPECT_FALSE(h.stage->hasFrameWork());
}

TEST_F(StageFrameWork, ASubtreeWithAPlayingClipCarriesItsCountBetweenParents) {
  auto left = add(*h.stage, "left");
  auto right = add(*h.stage, "right");
  auto loose = Node::create("loose");  // off the stage
  auto group = Node::create("group");
  auto clip = put(*group, clipOf("clip", 4));
  listen(*group);
  EXPECT_EQ(withWork(*clip), (Strings{"clip", "group"}));

  left->addChild(group);
  EXPECT_EQ(withWork(*clip), (Strings{"clip", "group", "left", "stage"}));
  EXPECT_EQ(frameLog(), (Strings{"group"}));
  EXPECT_EQ(clip->currentFrame(), 2);

  right->addChild(group);  // moved: out of one count, into the other
  EXPECT_FALSE(left->hasFrameWork());
  EXPECT_EQ(withWork(*clip), (Strings{"clip", "group", "right", "stage"}));
  EXPECT_EQ(frameLog(), (Strings{"group"}));
  EXPECT_EQ(clip->currentFrame(), 3) << "once per frame, neither skipped nor doubled";

  loose->addChild(group);
  EXPECT_FALSE(h.stage->hasFrameWork());
  EXPECT_EQ(withWork(*clip), (Strings{"clip", "group", "loose"}));
  EXPECT_EQ(frameLog(), Strings{});
  EXPECT_EQ(clip->currentFrame(), 3);

  // The whole loose tree joins, and the clip alone leaves the group.
  left->addChild(loose);
  EXPECT_EQ(frameLog(), (Strings{"group"}));
  EXPECT_EQ(clip->currentFrame(), 4);
  right->addChild(clip);
  EXPECT_EQ(withWork(*group), (Strings{"group", "loose", "left", "stage"}));
  EXPECT_EQ(withWork(*clip), (Strings{"clip", "right", "stage"}));
  group->removeAllEventListeners();
  EXPECT_FALSE(left->hasFrameWork());
  EXPECT_EQ(frameLog(), Strings{});
  EXPECT_EQ(clip->currentFrame(), 1);
  clip->removeFromParent();
  EXPECT_FALSE(h.stage->hasFrameWork());
}

TEST_F(StageFrameWork, AClipCountsWhilePlayingWithSeveralFrames) {
  auto holder = add(*h.stage, "holder");
  auto clip = Clip::create("clip");
  holder->addChild(clip);
  EXPECT_FALSE(holder->hasFrameWork()) << "no frames";
  clip->addFrame(Frame{});
  EXPECT_FALSE(holder->hasFrameWork()) << "one frame: nothing to move";
  clip->addFrame(Frame{});
  EXPECT_TRUE(holder->hasFrameWork());

  const struct {
    const char* what;
    void (*change)(Clip&);
    bool plays;
  } changes[] = {
      {"stop", [](Clip& c) { c.stop(); }, false},
      {"play", [](Clip& c) { c.play(); }, true},
      {"gotoAndStop", [](Clip& c) { c.gotoAndStop(2); }, false},
      {"gotoAndPlay", [](Clip& c) { c.gotoAndPlay(1); }, true},
      {"nextFrame", [](Clip& c) { c.nextFrame(); }, false},
      {"gotoAndPlay of an unknown label", [](Clip& c) { c.gotoAndPlay("nope"); }, false},
      {"gotoAndPlay of the current frame", [](Clip& c) { c.gotoAndPlay(2); }, true},
      {"prevFrame", [](Clip& c) { c.prevFrame(); }, false},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.change(*clip);
    EXPECT_EQ(clip->playing(), c.plays);
    EXPECT_EQ(holder->hasFrameWork(), c.plays);
    EXPECT_EQ(h.stage->hasFrameWork(), c.plays);
    const int before = clip->currentFrame();
    h.frame();
    EXPECT_EQ(clip->currentFrame() != before, c.plays);
  }
}

TEST_F(StageFrameWork, AClipStoppedOrStartedDuringAFrameKeepsTheSnapshot) {
  auto first = put(*h.stage, clipOf("first", 3));
  auto second = put(*h.stage, clipOf("second", 3));
  auto third = put(*h.stage, clipOf("third", 3));
  third->stop();
  // Entering frame 2, the first clip stops the second (not moved this frame: it no longer plays)
  // and starts the third (moved from the next frame on).
  first->setFrameScript(2, [&] {
    second->stop();
    third->play();
  });
  h.frame();
  EXPECT_EQ(first->currentFrame(), 2);
  EXPECT_EQ(second->currentFrame(), 1);
  EXPECT_EQ(third->currentFrame(), 1);
  first->stop();
  h.frame();
  EXPECT_EQ(second->currentFrame(), 1);
  EXPECT_EQ(third->currentFrame(), 2);
  third->stop();
  EXPECT_FALSE(h.stage->hasFrameWork());
}

TEST_F(StageFrameWork, ANodeRemovedDuringTheFrameMissesItAndLeavesTheCount) {
  auto a = add(*h.stage, "a");
  auto b = add(*h.stage, "b");
  auto clip = put(*b, clipOf("clip", 3));
  listen(*b);
  a->addEventListener(Event::ENTER_FRAME, [&](Event&) {
    log.push_back("a removes b");
    b->removeFromParent();
  });
  EXPECT_EQ(frameLog(), (Strings{"a removes b"}));
  EXPECT_EQ(clip->currentFrame(), 2) << "clips move before the listeners";
  EXPECT_EQ(withWork(*a), (Strings{"a", "stage"}));
  a->removeAllEventListeners();
  EXPECT_FALSE(h.stage->hasFrameWork()) << "b took its count with it";
  EXPECT_EQ(withWork(*clip), (Strings{"clip", "b"}));

  // A listener that a listener removes before it runs, and one removed and dropped for good.
  auto c = add(*h.stage, "c");
  auto d = add(*h.stage, "d");
  const ListenerId dId = listen(*d);
  c->addEventListener(Event::ENTER_FRAME, [&](Event&) {
    log.push_back("c");
    d->removeEventListener(dId);
  });
  EXPECT_EQ(frameLog(), (Strings{"c"}));
  EXPECT_FALSE(d->hasFrameWork());
  c->removeFromParent();
  c.reset();
  EXPECT_FALSE(h.stage->hasFrameWork());
}

TEST_F(StageFrameWork, AListenerThatRemovesItselfLeavesTheCountAtOnce) {
  auto node = add(*h.stage, "node");
  ListenerId id;
  id = node->addEventListener(Event::ENTER_FRAME, [&](Event&) {
    log.push_back("once");
    node->removeEventListener(id);
    EXPECT_FALSE(h.stage->hasFrameWork()) << "while its dispatch still runs";
  });
  EXPECT_EQ(frameLog(), (Strings{"once"}));
  EXPECT_EQ(frameLog(), Strings{});
}

TEST_F(StageFrameWork, ListenersAddedDuringTheFrameRunFromTheNext) {
  auto a = add(*h.stage, "a");
  auto quiet = add(*h.stage, "quiet");
  auto deep = add(*quiet, "deep");
  bool added = false;
  listen(*a);
  a->addEventListener(Event::ENTER_FRAME, [&](Event&) {
    if (!added) {
      added = true;
      listen(*deep);  // in a subtree that had no work when the frame began
      listen(*a);     // on the node whose dispatch runs
    }
  });
  EXPECT_EQ(frameLog(), (Strings{"a"}));
  EXPECT_EQ(withWork(*deep), (Strings{"deep", "quiet", "stage"}));
  EXPECT_EQ(frameLog(), (Strings{"a", "a", "deep"}));
}

TEST_F(StageFrameWork, HiddenNodesRunTheirWorkInTreeOrder) {
  // stage
  //   one (clip, listens)
  //     hidden (hidden, listens)
  //       inner (clip)
  //     empty
  //   two (zero alpha)
  //     leaf (listens)
  //   three
  //     four (listens)
  auto one = put(*h.stage, clipOf("one", 2));
  auto hidden = add(*one, "hidden");
  hidden->setVisible(false);
  auto inner = put(*hidden, clipOf("inner", 2));
  add(*one, "empty");
  auto two = add(*h.stage, "two");
  two->setAlpha(0);
  auto leaf = add(*two, "leaf");
  auto three = add(*h.stage, "three");
  auto four = add(*three, "four");
  for (Node* node : {four.get(), leaf.get(), hidden.get(), static_cast<Node*>(one.get())}) {
    listen(*node);
  }
  // The clips record their moves in the same log, before any listener.
  one->setFrameScript(2, [&] { log.push_back("one moved"); });
  inner->setFrameScript(2, [&] { log.push_back("inner moved"); });
  EXPECT_EQ(frameLog(), (Strings{"one moved", "inner moved", "one", "hidden", "leaf", "four"}));
  EXPECT_FALSE(one->childByName("empty")->hasFrameWork());
  EXPECT_EQ(frameLog(), (Strings{"one", "hidden", "leaf", "four"}));
}

}  // namespace
}  // namespace quintara::runtime
