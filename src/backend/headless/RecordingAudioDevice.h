#pragma once
// The audio device of a headless run: plays nothing, keeps every start. A play holds its channel
// for its length times its play count on the given clock (virtual time included), so a run with
// few channels can find none free, as a device would. It keeps the latest `kSoundStartsKept`
// starts, with indices counted since it was made, as the runtime's sound-start log does.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/AudioDevice.h"
#include "runtime/BoundedLog.h"
#include "runtime/Clock.h"
#include "runtime/SoundStartLog.h"

namespace quintara::backend {

struct SoundStart {
  std::size_t index = 0;  // from 0, in the order started
  std::string id;
  double volume = 0;      // as started; later changes do not show here
  int loops = 1;          // the play count as given
  std::int64_t atMs = 0;  // the clock's time of the start
  int channel = -1;
};

class RecordingAudioDevice final : public runtime::AudioDevice {
 public:
  // The clock must outlive the device.
  explicit RecordingAudioDevice(const runtime::Clock& clock, int channels = 32,
                                std::size_t kept = runtime::kSoundStartsKept);

  // Fewer channels than now: plays on the dropped ones go on; new ones get the first `channels`.
  void setChannelCount(int channels);

  // The kept starts, oldest first, and those since an index (the kept ones among them).
  const std::deque<SoundStart>& starts() const { return starts_.records(); }
  std::vector<SoundStart> startsSince(std::size_t index) const { return starts_.since(index); }
  std::size_t startCount() const { return starts_.count(); }
  // The volume the channel plays at now (0 for an idle channel).
  double channelVolume(int channel) const;

  bool load(const std::string& id, const runtime::PcmBuffer& pcm) override;
  std::optional<int> play(const std::string& id, int plays, double volume) override;
  void setVolume(int channel, double volume) override;
  void stop(int channel) override;
  bool playing(int channel) const override;
  int channelCount() const override { return channelCount_; }

 private:
  struct Slot {
    bool active = false;
    runtime::Micros endsAt = 0;  // meaningless when `forever`
    bool forever = false;
    double volume = 0;
    std::string id;
  };
  const Slot* slot(int channel) const;

  const runtime::Clock& clock_;
  int channelCount_;
  std::map<std::string, runtime::Micros> lengths_;  // one play of each sound
  std::vector<Slot> slots_;
  runtime::BoundedLog<SoundStart> starts_;
};

}  // namespace quintara::backend
