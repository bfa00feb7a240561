#pragma once
// The latest records of a log that would otherwise grow for as long as the program runs (the sound
// starts of an hour of auto-spin). Each record keeps the index it was given when added, counted
// from 0 over the whole run, so a reader that asks for the records since an index it saw keeps
// its place after older records are dropped. Not thread-safe; an add costs one move and, once the
// log is full, one pop from the front.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace quintara::runtime {

// `Record` has a `std::size_t index` member, which `add` sets.
template <typename Record>
class BoundedLog {
 public:
  explicit BoundedLog(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

  void add(Record record) {
    record.index = count_++;
    records_.push_back(std::move(record));
    if (records_.size() > capacity_) {
      records_.pop_front();
    }
  }

  // The kept records, oldest first: the last `capacity()` added.
  const std::deque<Record>& records() const { return records_; }
  // How many were ever added: the index the next one gets.
  std::size_t count() const { return count_; }
  std::size_t capacity() const { return capacity_; }
  // The index of the oldest record kept (`count()` when none is).
  std::size_t firstKept() const { return count_ - records_.size(); }

  // The kept records whose index is `index` or later; those already dropped are left out, which
  // the reader sees as a gap between `index` and the first index returned.
  std::vector<Record> since(std::size_t index) const {
    const std::size_t from = std::max(index, firstKept());
    if (from >= count_) {
      return {};
    }
    return {records_.begin() + static_cast<std::ptrdiff_t>(from - firstKept()), records_.end()};
  }

 private:
  std::size_t capacity_;
  std::size_t count_ = 0;
  std::deque<Record> records_;
};

}  // namespace quintara::runtime
