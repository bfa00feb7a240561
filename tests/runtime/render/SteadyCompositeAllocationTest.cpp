// Counts every heap allocation of the process, Cairo's and pixman's included, by standing in for
// the C allocator (through its hooks under the address sanitizer, which owns it): a steady frame
// of a spinning machine must allocate nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

#include "runtime/Compositor.h"
#include "runtime/FrameBuffer.h"
#include "runtime/Graphics.h"
#include "runtime/Node.h"
#include "runtime/TextField.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUINTARA_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUINTARA_SANITIZED_ALLOCATOR 1
#endif
#endif

namespace {
// Atomic so the compiler cannot assume the built-in allocator leaves them alone.
std::atomic<bool> counting = false;
std::atomic<std::size_t> allocations = 0;

void countOne() {
  if (counting.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
  }
}
}  // namespace

#ifdef QUINTARA_SANITIZED_ALLOCATOR
// The address sanitizer owns the C allocator and must not be stood in for; its hooks see every
// allocation instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace {
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void*, std::size_t) { countOne(); }, [](const volatile void*) {});
}  // namespace
#else
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);

void* malloc(std::size_t size) noexcept {
  countOne();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  countOne();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) noexcept {
  countOne();
  return __libc_realloc(pointer, size);
}
}
#endif

namespace quintara::runtime {
namespace {

Node::Ptr symbol(double y, std::uint32_t rgb) {
  auto cell = Node::create("symbol");
  cell->setY(y);
  cell->graphics().beginGradientFill(
      Gradient::linear({0, 0}, {0, 157}, {{0, rgb, 1}, {1, 0x202020, 1}}));
  cell->graphics().drawRoundRect(0, 0, 154, 157, 12);
  auto label = TextField::create("value");
  label->setAutoSize(TextAutoSize::Center);
  label->setText("x5");
  label->setPosition(60, 60);
  cell->addChild(label);
  return cell;
}

TEST(SteadyComposite, SpinningReelsAllocateNothingPerFrame) {
  FrameBuffer frame(1280, 720);
  Compositor compositor;
  auto root = Node::create("stage");
  auto machine = root->addChild(Node::create("machine"));
  machine->setScale(1.125);
  auto background = machine->addChild(Node::create("background"));
  background->graphics().beginFill(0x301020);
  background->graphics().drawRect(0, 0, 1138, 640);
  std::vector<Node::Ptr> strips;
  for (int column = 0; column < 5; ++column) {
    auto window = machine->addChild(Node::create("column"));
    window->setPosition(72 + 165 * column, 65);
    window->setClipRect(Rect{0, 0, 154, 471});
    auto strip = window->addChild(Node::create("strip"));
    for (int row = 0; row < 4; ++row) {
      strip->addChild(symbol(157.0 * row, 0x806000u + 0x10u * static_cast<unsigned>(row)));
    }
    strips.push_back(strip);
  }
  auto win = TextField::create("lastWinTxt");
  machine->addChild(win);
  win->setText("12,345");
  win->setAlpha(0.8);

  auto step = [&](int frameNumber) {
    for (std::size_t i = 0; i < strips.size(); ++i) {
      strips[i]->setY(-157.0 +
                      static_cast<double>((frameNumber * 23 + 31 * static_cast<int>(i)) % 157));
    }
    win->setAlpha(0.5 + 0.05 * (frameNumber % 10));
    compositor.render(*root, frame);
  };
  // One whole turn of the strips shows every symbol once, so all of them are cached.
  for (int f = 0; f < 160; ++f) {
    step(f);
  }
  counting = true;
  allocations = 0;
  std::uint64_t rasterised = 0;
  for (int f = 160; f < 190; ++f) {
    step(f);
    rasterised += compositor.lastFrame().rasterised;
  }
  counting = false;
  EXPECT_EQ(allocations.load(), 0u);
  EXPECT_EQ(rasterised, 0u);
  EXPECT_GE(compositor.lastFrame().nodesDrawn, 20u);
}

}  // namespace
}  // namespace quintara::runtime
