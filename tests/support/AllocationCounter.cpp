#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int> counters{0};
std::atomic<long> allocations{0};
}  // namespace

// The replaced pair allocates with malloc and frees with free; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (counters.load(std::memory_order_relaxed) > 0) {
    allocations.fetch_add(1, std::memory_order_relaxed);
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace quintara::test {

AllocationCounter::AllocationCounter() {
  allocations.store(0, std::memory_order_relaxed);
  counters.fetch_add(1, std::memory_order_relaxed);
}

AllocationCounter::~AllocationCounter() {
  counters.fetch_sub(1, std::memory_order_relaxed);
}

long AllocationCounter::count() const {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace quintara::test
