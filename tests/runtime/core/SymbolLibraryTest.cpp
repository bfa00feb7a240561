/*
 * Checks a library that builds node trees from symbol names, while the classes of the nodes come
 * from separately registered behaviours. The fixture registers symbol factories that ask for a
 * behaviour by name and get a plain node or clip when none is registered. Once a tree is built,
 * onBuilt runs once on each node, children before their parent. The logging classes write a line
 * from onBuilt into a shared list, so the tests can compare order and state.
 */
#include "runtime/SymbolLibrary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Clip.h"

namespace quintara::runtime {
namespace {

using Strings = std::vector<std::string>;

// Stands for game classes that the game layer registers.
class LoggingButton : public Clip {
 public:
  explicit LoggingButton(Strings& log) : log_(log) {}
  std::string className() const override { return "LoggingButton"; }

 protected:
  // The frame count is read when the hook runs, so the logged number tells whether the factory had
  // already added the frames.
  void onBuilt() override {
    log_.push_back(name() + " built with " + std::to_string(totalFrames()) + " frames");
  }

 private:
  // Held by reference, not owned: the list must outlive the button.
  Strings& log_;
};

class LoggingWindow : public Node {
 public:
  explicit LoggingWindow(Strings& log) : log_(log) {}

 protected:
  // Says "button" only if a child of that name is already attached and has the game class; a plain
  // clip would give "missing".
  void onBuilt() override {
    log_.push_back(name() + " built, closeButton=" +
                   (childAs<LoggingButton>("closeButton") ? "button" : "missing"));
  }

 private:
  Strings& log_;
};

class SymbolLibraryFixture : public ::testing::Test {
 protected:
  SymbolLibraryFixture() {
    // The art's side: knows behaviour names, never the classes.
    lib.registerSymbol("_CloseButton", [](SymbolLibrary& l) -> Node::Ptr {
      auto button = l.make<Clip>("MobileButton");
      button->addFrame(Frame{});
      button->addFrame(Frame{"over", {}});
      button->addFrame(Frame{"disable", {}});
      return button;
    });
    lib.registerSymbol("_AlertWindow", [](SymbolLibrary& l) {
      Node::Ptr window = l.makeNode("AlertWindow", [] { return Node::create(); });
      // Made through the library, so this button is finished here, still under its symbol name,
      // before the next line renames it.
      auto close = l.create("_CloseButton");
      close->setName("closeButton");
      window->addChild(close);
      // Made directly and not as a symbol, so it is finished only with the window, when its name
      // and its single frame are in place.
      auto inline_button = l.make<Clip>("MobileButton");
      inline_button->setName("okButton");
      inline_button->addFrame(Frame{});
      window->addChild(inline_button);
      window->addChild(Node::create("notice"));
      return window;
    });
  }

  SymbolLibrary lib;
  Strings log;
};

TEST_F(SymbolLibraryFixture, CreatesFreshInstancesNamedAfterTheSymbol) {
  auto first = lib.create("_AlertWindow");
  auto second = lib.create("_AlertWindow");
  ASSERT_TRUE(first);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->name(), "_AlertWindow");
  EXPECT_EQ(first->childByName("closeButton")->className(), "Clip") << "fallback: a plain clip";
  EXPECT_EQ(lib.create("zNoSuchSymbol"), nullptr);
  EXPECT_TRUE(lib.hasSymbol("_CloseButton"));
  // Sorted by name: _CloseButton was registered first but comes second.
  EXPECT_EQ(lib.symbolNames(), (Strings{"_AlertWindow", "_CloseButton"}));
  EXPECT_EQ(lib.createAs<Clip>("_AlertWindow"), nullptr) << "not a clip";
}

TEST_F(SymbolLibraryFixture, BehavioursMakeGameClassesAndOnBuiltRunsOnceChildrenFirst) {
  // Registered after the symbols that use it, which works because a factory looks its behaviour up
  // on each creation.
  lib.registerBehaviour("MobileButton", [this] { return std::make_shared<LoggingButton>(log); });
  lib.registerBehaviour("AlertWindow", [this] { return std::make_shared<LoggingWindow>(log); });
  auto window = lib.create("_AlertWindow");
  EXPECT_EQ(window->childByName("okButton")->className(), "LoggingButton");
  // The nested symbol finished when it was made (then renamed by its parent's factory).
  EXPECT_EQ(log, (Strings{"_CloseButton built with 3 frames", "okButton built with 1 frames",
                          "_AlertWindow built, closeButton=button"}));
}

TEST_F(SymbolLibraryFixture, ABehaviourOfTheWrongKindIsAClearError) {
  // The factory asks for a clip but this behaviour makes a plain node, so the mismatch must
  // surface as an error that names the behaviour.
  lib.registerBehaviour("MobileButton", [] { return Node::create(); });
  try {
    lib.create("_CloseButton");
    FAIL() << "expected an error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("MobileButton"), std::string::npos);
  }
}

TEST(SymbolLibrary, FinishBuildReachesChildrenOfFramesNotShown) {
  Strings log;
  auto clip = Clip::create("host");
  auto hidden = std::make_shared<LoggingButton>(log);
  hidden->setName("onFrameTwo");
  clip->addFrame(Frame{});
  clip->addFrame(Frame{"", {ChildState{hidden}}});
  SymbolLibrary::finishBuild(*clip);
  // The second call must add nothing: the log still holds one line.
  SymbolLibrary::finishBuild(*clip);
  EXPECT_EQ(log, (Strings{"onFrameTwo built with 0 frames"}));
}

}  // namespace
}  // namespace quintara::runtime
