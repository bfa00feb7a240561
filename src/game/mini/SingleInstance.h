#pragma once
// The bonus games' program-wide services: reached through getInstance(), which makes the one
// instance on first use and keeps it for the run, and refusing a second construction with an
// error naming the class, so that code building its own copy fails at once. Event thread only.

#include <memory>
#include <stdexcept>

namespace quintara::game {

template <class T>
class SingleInstance {
 public:
  static T& getInstance() {
    if (current() == nullptr) {
      kept() = std::make_unique<T>();
    }
    return *current();
  }

  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 protected:
  // Throws std::logic_error(refusal) while an instance exists.
  explicit SingleInstance(const char* refusal) {
    if (current() != nullptr) {
      throw std::logic_error(refusal);
    }
    current() = static_cast<T*>(this);
  }
  ~SingleInstance() {
    if (current() == static_cast<T*>(this)) {
      current() = nullptr;
    }
  }

 private:
  static T*& current() {
    static T* instance = nullptr;
    return instance;
  }
  static std::unique_ptr<T>& kept() {
    static std::unique_ptr<T> instance;
    return instance;
  }
};

}  // namespace quintara::game
