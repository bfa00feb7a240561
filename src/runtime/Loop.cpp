#include "runtime/Loop.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

namespace quintara::runtime {

namespace {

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

  // Whether `test` holds for a live callback (pending ones, which run from the next turn, too).
  template <class Test>
  bool any(Test&& test) const {
    for (const auto* list : {&items_, &pending_}) {
      for (const Item& item : *list) {
        if (!item.removed && test(item.fn)) {
          return true;
        }
      }
    }
    return false;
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

struct Hook {
  std::function<void(Micros)> run;
  std::function<bool()> hasWork;  // empty: needs every frame
  bool needsFrame() const { return !hasWork || hasWork(); }
};

struct Source {
  std::function<void()> poll;
  Loop::Awaiting awaiting;
  Loop::Wake wake;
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
  CallbackList<Hook> hooks;
  CallbackList<Source> sources;
  std::vector<pollfd> wakeFds;  // reused by every sleep and virtual frame
  // Virtual clock with a look interval: the sources' descriptors are looked at on the first
  // frame of each advance, then once per interval of wall time (lastLook: the last look's).
  bool lookAtNextFrame = true;
  Micros lastLook = 0;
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

TaskId Loop::addFrameHook(std::function<void(Micros)> hook, std::function<bool()> hasWork) {
  if (!hook) {
    return {};
  }
  const std::uint64_t id = impl_->nextId++;
  impl_->hooks.add(id, Hook{std::move(hook), std::move(hasWork)});
  return TaskId{id};
}

bool Loop::frameHasWork() const {
  return impl_->hooks.any([](const Hook& hook) { return hook.needsFrame(); });
}

Micros Loop::nextWorkAt() const {
  const Micros taskAt = impl_->nextTaskAt();
  return frameHasWork() ? std::min(taskAt, std::max(nextFrameAt(), now())) : taskAt;
}

void Loop::removeFrameHook(TaskId id) {
  impl_->hooks.remove(id.value);
}

TaskId Loop::addSource(std::function<void()> poll, Awaiting awaiting, Wake wake) {
  if (!poll) {
    return {};
  }
  const std::uint64_t id = impl_->nextId++;
  impl_->sources.add(id, Source{std::move(poll), std::move(awaiting), std::move(wake)});
  return TaskId{id};
}

void Loop::removeSource(TaskId id) {
  impl_->sources.remove(id.value);
}

void Loop::runFrame(Micros at) {
  ++frameCount_;
  ++impl_->framesSinceOrigin;
  if (clock_.isVirtual() && lookInterval_ > 0) {
    pollSourcesOnVirtualClock(at);
  } else {
    impl_->sources.each([](Source& source) { source.poll(); });
  }
  impl_->hooks.each([at](Hook& hook) { hook.run(at); });
}

void Loop::pollSourcesOnVirtualClock(Micros at) {
  // Virtual frames run back to back, hundreds in a millisecond of real time, and a source's poll
  // of its socket is a system call each: descriptors are looked at once per look interval.
  const Micros wallNow = wall_->now();
  const bool look = impl_->lookAtNextFrame || wallNow - impl_->lastLook >= lookInterval_;
  if (look) {
    impl_->lookAtNextFrame = false;
    impl_->lastLook = wallNow;
  }
  std::vector<pollfd>& fds = impl_->wakeFds;
  impl_->sources.each([&](Source& source) {
    fds.clear();
    Micros pollBy = NEVER;
    const bool tells = source.wake.prepare && source.wake.prepare(fds, pollBy);
    // Work due by the next frame, or a source that has no descriptor to be woken by.
    if (!tells || fds.empty() || pollBy <= at + frameInterval()) {
      source.poll();
      return;
    }
    if (look && ::poll(fds.data(), fds.size(), 0) > 0) {
      source.poll();
    }
  });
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
  // On the real clock a frame without work is passed over; once one has work again it runs at
  // once if its time has passed.
  const Micros frameAt = clock_.isVirtual() || frameHasWork() ? nextFrameAt() : NEVER;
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
  sleepAndPoll(std::min(nextWorkAt(), until));
}

void Loop::sleepAndPoll(Micros due) {
  std::vector<pollfd>& fds = impl_->wakeFds;
  fds.clear();
  Micros pollBy = NEVER;
  bool blind = false;
  impl_->sources.each([&](Source& source) {
    if (!source.wake.prepare || !source.wake.prepare(fds, pollBy)) {
      blind = true;
    }
  });
  const Micros current = clock_.now();
  if (blind) {
    // As before sources could say what they wait on: polled by every frame's time.
    const Micros frameAt = nextFrameAt();
    pollBy = std::min(pollBy, frameAt > current ? frameAt : current + frameInterval());
  }
  due = std::min(due, pollBy);
  if (due > current) {
    // One sleep up to what is due or until a descriptor is ready; the sources are then polled,
    // and a frame follows when what they brought gave it work.
    timespec wait{};
    const timespec* timeout = nullptr;
    if (due != NEVER) {
      const Micros span = due - current;
      wait.tv_sec = static_cast<std::time_t>(span / 1'000'000);
      wait.tv_nsec = static_cast<long>(span % 1'000'000) * 1000;
      timeout = &wait;
    }
    ::ppoll(fds.data(), fds.size(), timeout, nullptr);
  }
  impl_->sources.each([](Source& source) { source.poll(); });
}

void Loop::advance(Micros span) {
  const Micros end = now() + std::max<Micros>(span, 0);
  impl_->lookAtNextFrame = true;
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
  impl_->lookAtNextFrame = true;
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
      // Frames without work do not run: `done` is still looked at once per frame interval.
      const std::uint64_t frames = frameCount_;
      const Micros by = std::min(end, clock_.now() + frameInterval());
      while (!quitRequested_ && frameCount_ == frames && clock_.now() < by) {
        realStep(by);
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
