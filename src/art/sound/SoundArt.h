#pragma once
// The game's sounds, synthesised into PCM by asset name: "SpinSound" (a short
// whoosh), "SpinSoundCommoner" / "SpinSoundNoble" / "SpinSoundRoyal" (the tiers' spins),
// "StopLineSound" (a reel's click), "NormalWinSound" (chimes), "BigWinSound" (a fanfare) and
// "GetBonusSound" (a bonus jingle), and "ButtonClickSound" (a button's short click). 44.1 kHz
// stereo; the same samples on every call.

#include <functional>
#include <map>
#include <string>

#include "runtime/AudioDevice.h"

namespace quintara::art {

std::map<std::string, runtime::PcmBuffer, std::less<>> synthesiseSounds();

}  // namespace quintara::art
