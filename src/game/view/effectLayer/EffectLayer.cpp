/*
 * Runs numeric texts towards their targets, one step per stage frame. addEffectIncreaseText()
 * records field, target and step at the same index of three parallel vectors and subscribes to the
 * frames if nothing is subscribed yet; onFrame() then advances every entry and erases those that
 * arrive. The current value is not stored but read back from the field's text by numericValue(),
 * so two count-ups on one field add their steps.
 */
#include "game/view/effectLayer/EffectLayer.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "game/supportClass/SupportClass.h"
#include "runtime/Event.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace quintara::game {
namespace {

// Room for a handful of amounts counting at once (balance, last win, big win) without growing.
constexpr std::size_t kExpectedCounts = 8;

}  // namespace

const std::shared_ptr<EffectLayer>& EffectLayer::getInstance() {
  static const std::shared_ptr<EffectLayer> instance = std::make_shared<EffectLayer>(Key{});
  return instance;
}

EffectLayer::EffectLayer(Key) {
  setName("effectLayer");
  texts_.reserve(kExpectedCounts);
  targets_.reserve(kExpectedCounts);
  steps_.reserve(kExpectedCounts);
}

double EffectLayer::numericValue(std::string_view text) {
  // Parsed on a stack buffer: the count-up reads every counted text every frame.
  std::array<char, 64> digits{};
  std::size_t n = 0;
  for (const char c : text) {
    if (c == ',') {
      continue;
    }
    // One place stays free for the terminating zero that strtod needs, so at most 63 characters
    // fit once the commas are gone.
    if (n + 1 >= digits.size()) {
      return 0;  // longer than any amount the game shows
    }
    digits[n++] = c;
  }
  if (n == 0) {
    return 0;
  }
  char* end = nullptr;
  const double value = std::strtod(digits.data(), &end);
  // The whole text must be consumed, so "12 chips" gives 0 and not 12; "inf" and "nan" do parse
  // and are turned down as not finite.
  if (end != digits.data() + n || !std::isfinite(value)) {
    return 0;
  }
  return value;
}

void EffectLayer::addEffectIncreaseText(const std::shared_ptr<runtime::TextField>& field,
                                        double target) {
  if (!field) {
    return;
  }
  runtime::Stage& stage = runtime::Runtime::current().stage();
  const double difference = target - numericValue(field->text());
  const double share = difference / stage.frameRate();
  texts_.push_back(field);
  targets_.push_back(target);
  // From 1000 to 1100 at 30 frames a second the share is 3.33 and the step 4, which arrives after
  // 25 frames. Rounding towards zero could leave a small difference with a step of 0 that never
  // arrives.
  steps_.push_back(difference >= 0 ? std::ceil(share) : std::floor(share));
  if (!frames_.active()) {
    frames_ = stage.subscribe(runtime::Event::ENTER_FRAME, [this](runtime::Event&) { onFrame(); });
  }
}

void EffectLayer::onFrame() {
  // The subscription ends on the first frame that finds nothing left to count; the next count-up
  // makes a new one.
  if (texts_.empty()) {
    frames_.reset();
    return;
  }
  // Backwards, because erasing entry i shifts only the later ones, which this frame has already
  // handled.
  for (std::size_t i = texts_.size(); i-- > 0;) {
    runtime::TextField& field = *texts_[i];
    const double target = targets_[i];
    const double step = steps_[i];
    const double next = numericValue(field.text()) + step;
    const bool arrived = step < 0 ? next <= target : next >= target;
    if (arrived) {
      field.setText(SupportClass::formatNumber(target));
      texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(i));
      targets_.erase(targets_.begin() + static_cast<std::ptrdiff_t>(i));
      steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      field.setText(SupportClass::formatNumber(next));
    }
  }
}

}  // namespace quintara::game
