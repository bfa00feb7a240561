/*
 * Plays sounds through SDL_mixer. open() builds a device and runs start(), which loads the mixer,
 * starts SDL audio, opens the output and allocates channels; the destructor undoes whatever part
 * of that was reached. load() converts samples to the format the output really has, and play()
 * puts the result on the lowest free channel.
 */
#include "backend/sdl/SdlAudioDevice.h"

#include "backend/sdl/MixerLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quintara::backend {
namespace {

int mixerVolume(double volume) {
  // Maps 0..1 to the mixer's 0..128 and clamps what lies outside: 0.3 gives 38.4, rounded to 38.
  return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// alsa-lib prints lines of its own on standard error when the machine has no sound card, before
// SDL gives up on it and says why in one line; while the output opens, those lines are dropped.
// alsa-lib is the library SDL's ALSA driver loads, so its handler is the one that matters.
class QuietAlsa {
 public:
  QuietAlsa() : library_(SDL_LoadObject("libasound.so.2")) {
    if (library_) {
      setHandler_ =
          reinterpret_cast<SetHandler>(SDL_LoadFunction(library_, "snd_lib_error_set_handler"));
    }
    if (setHandler_) {
      setHandler_(dropAlsaMessage);
    }
    // A failed load or lookup above leaves an SDL error behind; clearing it keeps it out of
    // messages built later from SDL_GetError().
    SDL_ClearError();
  }
  ~QuietAlsa() {
    // The handler is reset while the library is still held, since setHandler_ points into it.
    if (setHandler_) {
      setHandler_(nullptr);  // alsa-lib's own handler again
    }
    if (library_) {
      SDL_UnloadObject(library_);
    }
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  void* library_;
  SetHandler setHandler_ = nullptr;
};

}  // namespace

SdlAudioDevice::Sound::~Sound() {
  // This body runs before the members are destroyed, so the chunk is gone before the bytes it
  // points to.
  if (chunk) {
    mixer->freeChunk(chunk);  // halts the channels playing it first
  }
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(int channels, std::string* error) {
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
  std::string why;
  if (device->start(std::max(channels, 1), why)) {
    return device;
  }
  // The failed device is destroyed on return, which releases what start() had already opened.
  if (error) {
    *error = why;
  }
  return nullptr;
}

bool SdlAudioDevice::start(int channels, std::string& error) {
  mixer_ = MixerLibrary::load(error);
  if (!mixer_) {
    return false;
  }
  // Lives until start() returns, so it covers both the subsystem start and the opening of the
  // output.
  const QuietAlsa quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio does not start: ") + SDL_GetError();
    return false;
  }
  // Set as soon as the step succeeds, as mixerOpen_ is below, so that a later failure in start()
  // is still cleaned up by the destructor.
  audioStarted_ = true;
  if (mixer_->openAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = std::string("cannot open the audio output: ") + SDL_GetError();
    return false;
  }
  mixerOpen_ = true;
  // The output may differ from the format asked for, so the real one is read back for load() to
  // convert to.
  if (mixer_->querySpec(&frequency_, &format_, &outputChannels_) == 0) {
    error = std::string("the audio output has no format: ") + SDL_GetError();
    return false;
  }
  // Keeps the number the mixer reports, which is the bound for every channel check in this class.
  channels_ = mixer_->allocateChannels(channels);
  return true;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (mixerOpen_) {
    mixer_->haltChannel(-1);
  }
  // Chunks are freed through the mixer, so the sounds must go before it is closed.
  sounds_.clear();
  if (mixerOpen_) {
    mixer_->closeAudio();
  }
  if (audioStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool SdlAudioDevice::load(const std::string& id, const runtime::PcmBuffer& pcm) {
  // The old sound goes first, so a load that then fails leaves the id without any sound.
  sounds_.erase(id);
  if (pcm.channels <= 0 || pcm.sampleRate <= 0 || pcm.frames() == 0) {
    return false;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(pcm.channels), pcm.sampleRate,
                        format_, static_cast<Uint8>(outputChannels_), frequency_) < 0) {
    return false;
  }
  // Two bytes per 16-bit sample: 1000 stereo frames take 1000 * 2 * 2 = 4000 bytes.
  const std::size_t inBytes = pcm.frames() * static_cast<std::size_t>(pcm.channels) * 2;
  auto sound = std::make_unique<Sound>();
  sound->mixer = mixer_;
  // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
  // times the input; it is cut to the final length afterwards.
  sound->bytes.resize(inBytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(sound->bytes.data(), pcm.samples.data(), inBytes);
  cvt.buf = sound->bytes.data();
  cvt.len = static_cast<int>(inBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    return false;
  }
  const std::size_t outBytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : inBytes;
  sound->bytes.resize(outBytes);
  // The mixer does not copy these bytes: the chunk points into the buffer, which must not be
  // resized or freed while the chunk exists.
  sound->chunk = mixer_->quickLoadRaw(sound->bytes.data(), static_cast<Uint32>(outBytes));
  if (!sound->chunk) {
    return false;
  }
  sounds_[id] = std::move(sound);
  return true;
}

std::optional<int> SdlAudioDevice::play(const std::string& id, int plays, double volume) {
  const auto it = sounds_.find(id);
  if (it == sounds_.end()) {
    return std::nullopt;
  }
  // Choosing the channel here lets its volume be set before a single sample plays.
  for (int channel = 0; channel < channels_; ++channel) {
    if (mixer_->playing(channel) != 0) {
      continue;
    }
    mixer_->volume(channel, mixerVolume(volume));
    // The mixer counts repeats after the first play, so 3 plays become 2 and 1 becomes 0; anything
    // below 1 that is not kLoopForever plays once, and -1 repeats without end.
    const int loops = plays == runtime::kLoopForever ? -1 : std::max(plays, 1) - 1;
    const int started = mixer_->playChannelTimed(channel, it->second->chunk, loops, -1);
    if (started < 0) {
      return std::nullopt;
    }
    return started;
  }
  return std::nullopt;
}

void SdlAudioDevice::setVolume(int channel, double volume) {
  if (channel >= 0 && channel < channels_) {
    mixer_->volume(channel, mixerVolume(volume));
  }
}

void SdlAudioDevice::stop(int channel) {
  if (channel >= 0 && channel < channels_) {
    mixer_->haltChannel(channel);
  }
}

bool SdlAudioDevice::playing(int channel) const {
  return channel >= 0 && channel < channels_ && mixer_->playing(channel) != 0;
}

double SdlAudioDevice::volume(int channel) const {
  if (channel < 0 || channel >= channels_) {
    return 0;
  }
  // A volume of -1 asks the mixer for the current value without changing it; 64 of 128 reads back
  // as 0.5.
  return static_cast<double>(mixer_->volume(channel, -1)) / MIX_MAX_VOLUME;
}

}  // namespace quintara::backend
