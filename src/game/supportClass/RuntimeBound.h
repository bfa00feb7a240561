#pragma once
// Holds an object made for the runtime of the moment (an extension context, a loop source's
// owner) inside a singleton that lives to the end of the process. Once that runtime is gone the
// object is never touched again, not even destroyed, because its destructor could reach the
// dead runtime's services; at process exit that costs nothing. Event thread only.

#include <memory>
#include <utility>
#include <vector>

#include "runtime/EventDispatcher.h"

namespace quintara::game {

template <class T>
class RuntimeBound {
 public:
  RuntimeBound() = default;
  RuntimeBound(const RuntimeBound&) = delete;
  RuntimeBound& operator=(const RuntimeBound&) = delete;
  ~RuntimeBound() { release(); }

  // The object while the runtime it was made for exists, else null.
  std::shared_ptr<T> get() const { return alive_.alive() ? value_ : nullptr; }
  // `runtimeAlive`: a token that dies with the runtime (its stage's).
  void reset(std::shared_ptr<T> value, runtime::EventDispatcher::LifeToken runtimeAlive) {
    release();
    value_ = std::move(value);
    alive_ = std::move(runtimeAlive);
  }
  void reset() { release(); }

 private:
  void release() {
    if (value_ && !alive_.alive()) {
      // Deliberately kept: see above. The list is never destroyed either, and stays reachable,
      // so that a leak checker sees what is kept on purpose as kept rather than lost.
      static auto* const kept = new std::vector<std::shared_ptr<void>>();
      kept->push_back(std::move(value_));
    }
    value_.reset();
  }

  std::shared_ptr<T> value_;
  runtime::EventDispatcher::LifeToken alive_;
};

}  // namespace quintara::game
