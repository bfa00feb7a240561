/*
 * Resolves the mixer's functions at run time, on the first call to load(), and keeps the outcome
 * in function statics. Later calls return the same pointer or the same failure text without trying
 * again.
 */
#include "backend/sdl/MixerLibrary.h"

#include <SDL.h>

#include <optional>

namespace quintara::backend {
namespace {

constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";

template <class F>
bool find(void* library, const char* name, F& function) {
  // F is deduced from the field passed in, so the cast takes the type that the SDL_mixer header
  // declares for that function.
  function = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  return function != nullptr;
}

}  // namespace

const MixerLibrary* MixerLibrary::load(std::string& error) {
  static std::optional<MixerLibrary> loaded;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (void* library = SDL_LoadObject(kSoname)) {
      MixerLibrary m;
      // The table is filled in a local and published only when complete, so callers need not check
      // single pointers. The first missing name ends the chain, and its SDL error is read before
      // the library is unloaded.
      if (find(library, "Mix_OpenAudio", m.openAudio) &&
          find(library, "Mix_CloseAudio", m.closeAudio) &&
          find(library, "Mix_QuerySpec", m.querySpec) &&
          find(library, "Mix_AllocateChannels", m.allocateChannels) &&
          find(library, "Mix_QuickLoad_RAW", m.quickLoadRaw) &&
          find(library, "Mix_FreeChunk", m.freeChunk) &&
          find(library, "Mix_PlayChannelTimed", m.playChannelTimed) &&
          find(library, "Mix_HaltChannel", m.haltChannel) &&
          find(library, "Mix_Playing", m.playing) && find(library, "Mix_Volume", m.volume)) {
        loaded = m;
      } else {
        failure = std::string(kSoname) + " lacks a function: " + SDL_GetError();
        SDL_UnloadObject(library);
      }
    } else {
      failure = std::string("cannot load ") + kSoname + ": " + SDL_GetError();
    }
  }
  if (!loaded) {
    error = failure;
    return nullptr;
  }
  return &*loaded;
}

}  // namespace quintara::backend
