#pragma once
// Test helper: lists the events dispatchers hear, in order, as "label:type" (or "type" without
// a label), optionally with the phase ("label:type@capture", "@target", "@bubble"), so a test
// compares one vector with what it expects. Unsubscribes when destroyed.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/EventDispatcher.h"

namespace quintara::testing {

class EventRecorder {
 public:
  struct Options {
    bool capture = false;    // listen in the capture phase instead
    bool withPhase = false;  // append "@capture", "@target" or "@bubble"
    int priority = 0;
  };

  void listen(runtime::EventDispatcher& dispatcher, std::initializer_list<std::string_view> types,
              std::string label = {}) {
    listen(dispatcher, types, std::move(label), Options{});
  }

  void listen(runtime::EventDispatcher& dispatcher, std::initializer_list<std::string_view> types,
              std::string label, Options options) {
    for (std::string_view type : types) {
      subscriptions_.push_back(dispatcher.subscribe(
          type,
          [this, label, options](runtime::Event& e) {
            std::string entry = label.empty() ? e.type() : label + ":" + e.type();
            if (options.withPhase) {
              entry += phaseName(e.phase());
            }
            events_.push_back(std::move(entry));
          },
          options.capture, options.priority));
    }
  }

  const std::vector<std::string>& events() const { return events_; }
  // The recorded events, forgotten.
  std::vector<std::string> take() {
    std::vector<std::string> out = std::move(events_);
    events_.clear();
    return out;
  }
  void clear() { events_.clear(); }

 private:
  static const char* phaseName(runtime::EventPhase phase) {
    switch (phase) {
      case runtime::EventPhase::Capturing:
        return "@capture";
      case runtime::EventPhase::AtTarget:
        return "@target";
      case runtime::EventPhase::Bubbling:
        return "@bubble";
      case runtime::EventPhase::None:
        break;
    }
    return "@none";
  }

  std::vector<runtime::Subscription> subscriptions_;
  std::vector<std::string> events_;
};

}  // namespace quintara::testing
