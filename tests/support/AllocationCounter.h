#pragma once
// Counts heap allocations made through operator new while a counter is alive, for the game tests
// that keep a per-frame path allocation-free. game_tests replaces the global operator new once
// (AllocationCounter.cpp); counting costs one relaxed atomic add per allocation.

namespace quintara::game::testing {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // Allocations since the counter was made.
  long count() const;
};

}  // namespace quintara::game::testing
