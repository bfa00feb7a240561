#pragma once
// Named events. A dispatcher delivers an event to the listeners of its type; display nodes add
// the capture, target and bubble phases along their parent chain (see Node).

#include <string>
#include <string_view>

namespace quintara::runtime {

class EventDispatcher;

enum class EventPhase { None, Capturing, AtTarget, Bubbling };

class Event {
 public:
  // Names of the events the runtime itself dispatches.
  static constexpr std::string_view ADDED = "added";
  static constexpr std::string_view REMOVED = "removed";
  static constexpr std::string_view ADDED_TO_STAGE = "addedToStage";
  static constexpr std::string_view REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr std::string_view ENTER_FRAME = "enterFrame";
  static constexpr std::string_view COMPLETE = "complete";
  static constexpr std::string_view CHANGE = "change";
  static constexpr std::string_view RESIZE = "resize";
  static constexpr std::string_view ACTIVATE = "activate";
  static constexpr std::string_view DEACTIVATE = "deactivate";
  static constexpr std::string_view FOCUS_IN = "focusIn";
  static constexpr std::string_view FOCUS_OUT = "focusOut";

  explicit Event(std::string type, bool bubbles = false)
      : type_(std::move(type)), bubbles_(bubbles) {}
  virtual ~Event() = default;
  Event(const Event&) = default;
  Event& operator=(const Event&) = default;

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  EventPhase phase() const { return phase_; }
  // The dispatcher the event was sent to, and the one whose listeners run now. Valid only
  // during the dispatch.
  EventDispatcher* target() const { return target_; }
  EventDispatcher* currentTarget() const { return currentTarget_; }

  // Stops the event after the listeners of the current dispatcher have run.
  void stopPropagation() { stopped_ = true; }
  // Stops the event at once: no further listener runs, not even on the current dispatcher.
  void stopImmediatePropagation() { stopped_ = stoppedImmediately_ = true; }
  bool propagationStopped() const { return stopped_; }
  bool immediatePropagationStopped() const { return stoppedImmediately_; }

  template <class T>
  T* as() {
    return dynamic_cast<T*>(this);
  }
  template <class T>
  const T* as() const {
    return dynamic_cast<const T*>(this);
  }

 private:
  friend class EventDispatcher;
  std::string type_;
  bool bubbles_;
  EventPhase phase_ = EventPhase::None;
  EventDispatcher* target_ = nullptr;
  EventDispatcher* currentTarget_ = nullptr;
  bool stopped_ = false;
  bool stoppedImmediately_ = false;
};

// Pointer (mouse or touch) events; they bubble. Coordinates are stage pixels; localX/localY are
// relative to the current target and are filled in as the event travels.
class PointerEvent : public Event {
 public:
  static constexpr std::string_view MOUSE_DOWN = "mouseDown";
  static constexpr std::string_view MOUSE_UP = "mouseUp";
  static constexpr std::string_view MOUSE_MOVE = "mouseMove";
  static constexpr std::string_view CLICK = "click";
  static constexpr std::string_view MOUSE_OVER = "mouseOver";
  static constexpr std::string_view MOUSE_OUT = "mouseOut";
  static constexpr std::string_view ROLL_OVER = "rollOver";
  static constexpr std::string_view ROLL_OUT = "rollOut";
  // Sent with every press and release as well (after mouseDown / mouseUp), so code written for
  // touch devices runs with a mouse.
  static constexpr std::string_view TOUCH_BEGIN = "touchBegin";
  static constexpr std::string_view TOUCH_END = "touchEnd";

  PointerEvent(std::string type, double stageX, double stageY, bool bubbles = true)
      : Event(std::move(type), bubbles), stageX_(stageX), stageY_(stageY) {}

  double stageX() const { return stageX_; }
  double stageY() const { return stageY_; }
  double localX() const { return localX_; }
  double localY() const { return localY_; }
  void setLocal(double x, double y) {
    localX_ = x;
    localY_ = y;
  }

 private:
  double stageX_;
  double stageY_;
  double localX_ = 0;
  double localY_ = 0;
};

// Key events go to the node with the keyboard focus, or the stage; they bubble.
class KeyEvent : public Event {
 public:
  static constexpr std::string_view KEY_DOWN = "keyDown";
  static constexpr std::string_view KEY_UP = "keyUp";
  // Key names: "Enter", "Back", "Escape", "Backspace", "Tab", or one typed character.
  KeyEvent(std::string type, std::string key)
      : Event(std::move(type), true), key_(std::move(key)) {}
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// Text typed into an input field ("textInput" before it is applied, then "change").
class TextEvent : public Event {
 public:
  static constexpr std::string_view TEXT_INPUT = "textInput";
  TextEvent(std::string type, std::string text)
      : Event(std::move(type), true), text_(std::move(text)) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class TimerEvent : public Event {
 public:
  static constexpr std::string_view TIMER = "timer";
  static constexpr std::string_view TIMER_COMPLETE = "timerComplete";
  using Event::Event;
};

// A status report of a native extension (see NativeExtension).
class StatusEvent : public Event {
 public:
  static constexpr std::string_view STATUS = "status";
  StatusEvent(std::string code, std::string level)
      : Event(std::string(STATUS)), code_(std::move(code)), level_(std::move(level)) {}
  const std::string& code() const { return code_; }
  const std::string& level() const { return level_; }

 private:
  std::string code_;
  std::string level_;
};

}  // namespace quintara::runtime
