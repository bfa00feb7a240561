#pragma once
// Reels on a test runtime: the real art, the stop sound registered, and a clock stepped so that
// the fixed-step ticker's steps fall on known instants.

#include <cstdint>
#include <string>

#include "game/sound/SoundLib.h"
#include "game/sound/SoundManager.h"
#include "runtime/Runtime.h"
#include "tests/game/support/GameHarness.h"

namespace quintara::game::testing {

class ReelHarness {
 public:
  ReelHarness() {
    runtime::PcmBuffer click;
    click.samples.assign(2 * 441 * 5, 0);  // 50 ms
    SoundManager::getInstance().registerSound(std::string(SoundLib::STOP_LINE_SOUND),
                                              {"StopLineSound", click});
  }

  // Switches the display to that rate and runs its first frame, so that later frames fall on
  // whole intervals from now.
  void useFrameRate(double fps) {
    h.stage().setFrameRate(fps);
    h.loop().advance(h.loop().nextFrameAt() - h.loop().now());
  }
  void advanceMs(std::int64_t ms) { h.loop().advance(runtime::millis(ms)); }
  std::int64_t nowMs() const { return h.runtime().loop().nowMs(); }

  // Stop sounds started so far, and the volume of the last one.
  int stopSounds() const {
    int count = 0;
    for (const auto& start : h.runtime().soundStarts().starts()) {
      count += start.id == SoundLib::STOP_LINE_SOUND ? 1 : 0;
    }
    return count;
  }

  mutable GameHarness h;
};

}  // namespace quintara::game::testing
