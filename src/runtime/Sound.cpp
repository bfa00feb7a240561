/*
 * Starts registered sounds on device channels and lets handles steer them only while they still
 * own their channel. Each start takes a fresh serial and writes it into the channel's slot; a
 * handle keeps its own copy and compares the two before it touches the device. The slots live in a
 * State that the system owns and handles hold weakly, so a handle may outlive the system.
 */
#include "runtime/Sound.h"

#include <algorithm>

namespace quintara::runtime {
namespace {

double clampVolume(double volume) {
  // NaN becomes silence rather than reaching the device.
  return volume >= 0 ? std::min(volume, 1.0) : 0.0;
}

}  // namespace

// Which play owns each device channel now, and at what volume.
struct SoundChannel::State {
  struct Slot {
    // 0 means that no play owns the channel; nextSerial begins at 1, so no start is given 0.
    std::uint64_t serial = 0;
    double volume = 0;
  };
  explicit State(AudioDevice& d) : device(d) {}
  AudioDevice& device;
  std::uint64_t nextSerial = 1;
  std::vector<Slot> slots;
};

SoundChannel::SoundChannel(std::weak_ptr<State> state, std::string soundId, int channel,
                           std::uint64_t serial, double volume)
    : state_(std::move(state)),
      soundId_(std::move(soundId)),
      channel_(channel),
      serial_(serial),
      volume_(volume) {}

bool SoundChannel::current() const {
  const auto state = state_.lock();
  // Example: a play with serial 5 on channel 2 loses it when serial 6 starts there; the old handle
  // then compares 5 with 6 and is out.
  return state && channel_ >= 0 && static_cast<std::size_t>(channel_) < state->slots.size() &&
         state->slots[static_cast<std::size_t>(channel_)].serial == serial_;
}

double SoundChannel::volume() const {
  if (current()) {
    // The slot's volume is shared, so a copy of the handle sees what another copy set.
    return state_.lock()->slots[static_cast<std::size_t>(channel_)].volume;
  }
  return volume_;
}

void SoundChannel::setVolume(double volume) {
  volume_ = clampVolume(volume);
  // A sound that ended by itself leaves its serial in the slot, so the device must be asked as
  // well.
  if (current() && playing()) {
    const auto state = state_.lock();
    state->slots[static_cast<std::size_t>(channel_)].volume = volume_;
    state->device.setVolume(channel_, volume_);
  }
}

void SoundChannel::stop() {
  if (current()) {
    const auto state = state_.lock();
    state->slots[static_cast<std::size_t>(channel_)].serial = 0;
    state->device.stop(channel_);
  }
}

bool SoundChannel::playing() const {
  return current() && state_.lock()->device.playing(channel_);
}

SoundSystem::SoundSystem(std::shared_ptr<AudioDevice> device)
    : device_(std::move(device)), state_(std::make_shared<SoundChannel::State>(*device_)) {}

SoundSystem::~SoundSystem() {
  stopAll();
}

bool SoundSystem::registerSound(const std::string& id, const PcmBuffer& pcm) {
  if (!device_->load(id, pcm)) {
    // After a failed load the id is unknown, even if an earlier sound was registered under it.
    sounds_.erase(id);
    return false;
  }
  sounds_.insert(id);
  return true;
}

bool SoundSystem::hasSound(std::string_view id) const {
  return sounds_.find(id) != sounds_.end();
}

std::optional<SoundChannel> SoundSystem::start(std::string_view id, int plays, double volume) {
  const auto sound = sounds_.find(id);
  if (sound == sounds_.end()) {
    return std::nullopt;
  }
  volume = clampVolume(volume);
  // The count goes on as given (devices play a count below 1 once), so the start log shows
  // what the game asked for.
  const std::optional<int> channel = device_->play(*sound, plays, volume);
  if (!channel || *channel < 0) {
    return std::nullopt;
  }
  const auto index = static_cast<std::size_t>(*channel);
  // Slots grow on demand: a first start on channel 3 makes four, the other three without an owner.
  if (index >= state_->slots.size()) {
    state_->slots.resize(index + 1);
  }
  const std::uint64_t serial = state_->nextSerial++;
  state_->slots[index] = {serial, volume};
  return SoundChannel(state_, *sound, *channel, serial, volume);
}

void SoundSystem::stopAll() {
  for (std::size_t i = 0; i < state_->slots.size(); ++i) {
    if (state_->slots[i].serial != 0) {
      state_->slots[i].serial = 0;
      device_->stop(static_cast<int>(i));
    }
  }
}

}  // namespace quintara::runtime
