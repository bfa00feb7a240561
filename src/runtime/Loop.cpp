#include "runtime/Loop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>

namespace quintara::runtime {

namespace {

constexpr Micros NEVER = std::numeric_limits<Micros>::max();

// Callbacks that may add or remove callbacks while they run: additions wait in `pending` and
// removals are marks, so the running function never moves; both are settled when no run is
// active. Running allocates nothing.
template <class Fn>
class CallbackList {
 public:
  void add(std::uint64_t id, Fn fn) {
    (depth_ > 0 ? pending_ : items_).push_back({id, std::move(fn)});
  }

  void remove(std::uint64_t id) {
    for (auto* list : {&items_, &pending_}) {
      for (Item& item : *list) {
        if (item.id == id && !item.removed) {
          item.removed = true;
          hasRemoved_ = true;
        }
      }
    }
    if (depth_ == 0) {
      settle();
    }
  }

  // Calls `visit` with each live callback, in the order added.
  template <class Visit>
  void each(Visit&& visit) {
    ++depth_;
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (!items_[i].removed) {
        visit(items_[i].fn);
      }
    }
    if (--depth_ == 0) {
      settle();
    }
  }

 private:
  struct Item {
    std::uint64_t id;
    Fn fn;
    bool removed = false;
  };

  void settle() {
    if (hasRemoved_) {
      std::erase_if(items_, [](const Item& i) { return i.removed; });
      std::erase_if(pending_, [](const Item& i) { return i.removed; });
      hasRemoved_ = false;
    }
    for (Item& item : pending_) {
      items_.push_back(std::move(item));
    }
    pending_.clear();
  }

  std::vector<Item> items_;
  std::vector<Item> pending_;
  int depth_ = 0;
  bool hasRemoved_ = false;
};

struct Source {
  std::function<void()> poll;
  Loop::Awaiting awaiting;
  bool awaits() const { return awaiting.isAwaiting && awaiting.wait && awaiting.giveUp; }
};

struct Task {
  Micros at;
  std::uint64_t id;  // also the scheduling order
  std::function<void()> fn;
  bool cancelled = false;
};

// A min-heap on (at, id) through std::push_heap with an inverted comparison.
bool later(const Task& a, const Task& b) {
  return a.at != b.at ? a.at > b.at : a.id > b.id;
}

}  // namespace

struct Loop::Impl {
  std::vector<Task> tasks;  // a heap
  CallbackList<std::function<void(Micros)>> hooks;
  CallbackList<Source> sources;
  std::uint64_t nextId = 1;
  Micros frameOrigin = 0;  // frames are due at frameOrigin + k * interval, k >= 1
  std::uint64_t framesSinceOrigin = 0;

  // Drops cancelled tasks from the top; the time of the first live one, or NEVER.
  Micros nextTaskAt() {
    while (!tasks.empty() && tasks.front().cancelled) {
      std::pop_heap(tasks.begin(), tasks.end(), later);
      tasks.pop_back();
    }
    return tasks.empty() ? NEVER : tasks.front().at;
  }
};

Loop::Loop(Clock& clock, double frameRate)
    : clock_(clock),
      frameRate_(std::clamp(frameRate, 1.0, 1000.0)),
      impl_(std::make_unique<Impl>()) {
  impl_->frameOrigin = clock_.now();
}

Loop::~Loop() = default;

void Loop::setFrameRate(double fps) {
  const double rate = std::clamp(fps, 1.0, 1000.0);
  if (rate == frameRate_) {
    return;
  }
  // Keep the phase of the last frame: the next one is one new interval after it.
  const Micros lastFrame =
      impl_->frameOrigin + static_cast<Micros>(std::llround(
                               static_cast<double>(impl_->framesSinceOrigin) * 1e6 / frameRate_));
  frameRate_ = rate;
  impl_->frameOrigin = lastFrame;
  impl_->framesSinceOrigin = 0;
}

Micros Loop::frameInterval() const {
  return static_cast<Micros>(std::llround(1e6 / frameRate_));
}

Micros Loop::nextFrameAt() const {
  return impl_->frameOrigin +
         static_cast<Micros>(
             std::llround(static_cast<double>(impl_->framesSinceOrigin + 1) * 1e6 / frameRate_));
}

TaskId Loop::schedule(Micros at, std::function<void()> task) {
  if (!task) {
    return {};
  }
  const std::uint64_t id = impl_->nextId++;
  impl_->tasks.push_back({std::max(at, now()), id, std::move(task)});
  std::push_heap(impl_->tasks.begin(), impl_->tasks.end(), later);
  return TaskId{id};
}

void Loop::cancel(TaskId id) {
  if (!id) {
    return;
  }
  for (Task& t : impl_->tasks) {
    if (t.id == id.value) {
      t.cancelled = true;
      t.fn = nullptr;  // what it holds goes now; the entry goes when it reaches the top
      return;
    }
  }
}

std::size_t Loop::pendingTasks() const {
  return static_cast<std::size_t>(std::count_if(impl_->tasks.begin(), impl_->tasks.end(),
                                                [](const Task& t) { return !t.cancelled; }));
}

TaskId Loop::addFrameHook(std::function<void(Micros)> hook) {
  if (!hook) {
    return {};
  }
  const std::uint64_t id = impl_->nextId++;
  impl_->hooks.add(id, std::move(hook));
  return TaskId{id};
}

void Loop::removeFrameHook(TaskId id) {
  impl_->hooks.remove(id.value);
}

TaskId Loop::addSource(std::function<void()> poll, Awaiting awaiting) {
  if (!poll) {
    return {};
  }
  const std::uint64_t id = impl_->nextId++;
  impl_->sources.add(id, Source{std::move(poll), std::move(awaiting)});
  return TaskId{id};
}

void Loop::removeSource(TaskId id) {
  impl_->sources.remove(id.value);
}

void Loop::runFrame(Micros at) {
  ++frameCount_;
  ++impl_->framesSinceOrigin;
  impl_->sources.each([](Source& source) { source.poll(); });
  impl_->hooks.each([at](std::function<void(Micros)>& hook) { hook(at); });
}

void Loop::awaitAnswers() {
  if (networkWait_ == 0) {
    return;
  }
  // The wall clock is read only when something is in flight.
  std::optional<Micros> deadline;
  bool spent = false;
  impl_->sources.each([&](Source& source) {
    // A source reached after the bound was spent keeps its work for the next frame's wait.
    if (spent || !source.awaits()) {
      return;
    }
    while (source.awaiting.isAwaiting()) {
      if (!deadline) {
        deadline = wall_->now() + networkWait_;
      }
      const Micros left = *deadline - wall_->now();
      if (left <= 0) {
        source.awaiting.giveUp();
        spent = true;
        return;
      }
      constexpr Micros LONGEST = millis(std::numeric_limits<int>::max() / 1000);
      source.awaiting.wait(static_cast<int>((std::min(left, LONGEST) + 999) / 1000));
    }
  });
}

bool Loop::runNextDue(Micros until) {
  const Micros taskAt = impl_->nextTaskAt();
  const Micros frameAt = nextFrameAt();
  const Micros next = std::min(taskAt, frameAt);
  if (next > until) {
    return false;
  }
  if (clock_.isVirtual()) {
    static_cast<VirtualClock&>(clock_).setNow(next);
  }
  if (taskAt <= frameAt) {
    std::pop_heap(impl_->tasks.begin(), impl_->tasks.end(), later);
    // Moved out before it runs: the task may schedule or cancel others.
    std::function<void()> fn = std::move(impl_->tasks.back().fn);
    impl_->tasks.pop_back();
    fn();
  } else {
    if (clock_.isVirtual()) {
      awaitAnswers();
    }
    const Micros at = clock_.isVirtual() ? frameAt : clock_.now();
    runFrame(at);
    if (!clock_.isVirtual() && nextFrameAt() <= at) {
      // More than a frame behind (a stall): one frame stands for the missed ones and the
      // rhythm restarts from now. Tickers and tweens measure the real elapsed time anyway.
      impl_->frameOrigin = at;
      impl_->framesSinceOrigin = 0;
    }
  }
  return true;
}

void Loop::realStep(Micros until) {
  while (!quitRequested_ && runNextDue(std::min(until, clock_.now()))) {
  }
  if (quitRequested_) {
    return;
  }
  const Micros current = clock_.now();
  const Micros due = std::min({impl_->nextTaskAt(), nextFrameAt(), until});
  if (due > current) {
    // One sleep up to what is due: the sources are polled by every frame, so waking sooner would
    // only poll them again before the frame that shows what they bring.
    std::this_thread::sleep_for(std::chrono::microseconds(due - current));
    impl_->sources.each([](Source& source) { source.poll(); });
  }
}

void Loop::advance(Micros span) {
  const Micros end = now() + std::max<Micros>(span, 0);
  if (clock_.isVirtual()) {
    while (!quitRequested_ && runNextDue(end)) {
    }
    static_cast<VirtualClock&>(clock_).setNow(end);
    return;
  }
  while (!quitRequested_ && clock_.now() < end) {
    realStep(end);
  }
}

bool Loop::advanceUntil(const std::function<bool()>& done, Micros maxSpan) {
  const Micros end = now() + std::max<Micros>(maxSpan, 0);
  if (done()) {
    return true;
  }
  while (!quitRequested_ && now() < end) {
    const Micros target = std::min(nextFrameAt(), end);
    if (clock_.isVirtual()) {
      while (!quitRequested_ && runNextDue(target)) {
      }
      static_cast<VirtualClock&>(clock_).setNow(target);
    } else {
      const std::uint64_t frames = frameCount_;
      while (!quitRequested_ && frameCount_ == frames && clock_.now() < end) {
        realStep(end);
      }
    }
    if (done()) {
      return true;
    }
  }
  return false;
}

void Loop::run() {
  if (clock_.isVirtual()) {
    return;
  }
  while (!quitRequested_) {
    realStep(NEVER);
  }
}

}  // namespace quintara::runtime
