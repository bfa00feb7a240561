#pragma once
// The background track of the lobby and the machine, synthesised into PCM under the asset name
// "BackgroundMusic" (about 60 ms of work, so the game makes it when it first plays): eight bars of
// a quiet lounge loop (a I-vi-ii-V walk with a soft bass, chord stabs, a bell line and light
// ticks), 19.2 s at 100 beats a minute, made to loop without a seam (the tails of the last notes
// are folded onto its start). Its loudest sample is at most kMusicPeak of full scale, well under
// the game's sounds. 44.1 kHz stereo; the same samples on every call.

#include <functional>
#include <map>
#include <string>

#include "runtime/AudioDevice.h"

namespace quintara::art {

inline constexpr double kMusicPeak = 0.3;

std::map<std::string, runtime::PcmBuffer, std::less<>> synthesiseMusic();

}  // namespace quintara::art
