#pragma once
// SDL2_mixer, loaded when the first audio output opens rather than linked: its codecs pull some
// fourteen more libraries (fluidsynth, jack, readline, …) into every process, whose symbols the
// dynamic loader binds at start-up (about 8 ms), headless runs included, which never play a
// sample. Loaded once and kept for the process (a library that may have started threads or
// registered types is not safely unloaded). Event thread only.

#include <SDL_mixer.h>

#include <string>

namespace quintara::backend {

struct MixerLibrary {
  decltype(&Mix_OpenAudio) openAudio = nullptr;
  decltype(&Mix_CloseAudio) closeAudio = nullptr;
  decltype(&Mix_QuerySpec) querySpec = nullptr;
  decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
  decltype(&Mix_FreeChunk) freeChunk = nullptr;
  decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
  decltype(&Mix_HaltChannel) haltChannel = nullptr;
  decltype(&Mix_Playing) playing = nullptr;
  decltype(&Mix_Volume) volume = nullptr;

  // The library with every function found, or null with the reason in `error`.
  static const MixerLibrary* load(std::string& error);
};

}  // namespace quintara::backend
