#pragma once
// The mob game's sounds, synthesised into PCM by asset name: "MobThemeMusic" (a bouncy
// 16-second chiptune), "HitMob" (the whack of a touch on a mob), "MobHitted1" (an ordinary mob's
// squeak), "MobHitted2" (a golden mob's squeak in a shower of coins). 44.1 kHz stereo; the same
// samples on every call; about 30 ms of work, most of it the theme.

#include <functional>
#include <map>
#include <string>

#include "runtime/AudioDevice.h"

namespace quintara::art {

std::map<std::string, runtime::PcmBuffer, std::less<>> synthesiseMobSounds();

}  // namespace quintara::art
