#pragma once
// Counts heap allocations made through operator new while a counter is alive, for the tests and
// benchmarks that keep a per-frame path allocation-free. Linking quintara_allocation_counter
// replaces the global operator new of that binary (AllocationCounter.cpp); counting costs one
// relaxed atomic add per allocation.

namespace quintara::test {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // Allocations since the counter was made.
  long count() const;
};

}  // namespace quintara::test
