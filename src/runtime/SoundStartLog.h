#pragma once
// Keeps every sound start that reached a device, whatever the device (window or headless), so
// that a test can ask what played and when: an AudioDevice that records the starts it forwards
// to the real one. Event thread only; a start costs one record (a string copy).
//
// Only the latest `kSoundStartsKept` starts are kept (about 300 spins of the machine screen, some
// 400 KB at most), so an hour of auto-spin does not grow it without bound. Indices count every
// start since start-up, so a reader asking for the starts since an index keeps its place; one
// that falls more than `kSoundStartsKept` starts behind gets the kept ones, from `firstKept()`.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/AudioDevice.h"
#include "runtime/BoundedLog.h"
#include "runtime/Clock.h"

namespace quintara::runtime {

struct SoundStartRecord {
  std::size_t index = 0;  // from 0, in the order started
  std::string id;
  double volume = 0;      // as started
  int loops = 1;          // the play count as the game gave it
  std::int64_t atMs = 0;  // the clock's time of the start
};

inline constexpr std::size_t kSoundStartsKept = 4096;

class SoundStartLog final : public AudioDevice {
 public:
  // The clock must outlive the log.
  SoundStartLog(std::shared_ptr<AudioDevice> device, const Clock& clock,
                std::size_t kept = kSoundStartsKept);

  // The kept starts, oldest first.
  const std::deque<SoundStartRecord>& starts() const { return starts_.records(); }
  // Every start since start-up, kept or not: the index the next start gets.
  std::size_t count() const { return starts_.count(); }
  std::size_t firstKept() const { return starts_.firstKept(); }
  std::vector<SoundStartRecord> since(std::size_t index) const { return starts_.since(index); }
  AudioDevice& device() const { return *device_; }

  bool load(const std::string& id, const PcmBuffer& pcm) override { return device_->load(id, pcm); }
  // Records the start when the device found a channel for it.
  std::optional<int> play(const std::string& id, int plays, double volume) override;
  void setVolume(int channel, double volume) override { device_->setVolume(channel, volume); }
  void stop(int channel) override { device_->stop(channel); }
  bool playing(int channel) const override { return device_->playing(channel); }
  int channelCount() const override { return device_->channelCount(); }

 private:
  std::shared_ptr<AudioDevice> device_;
  const Clock& clock_;
  BoundedLog<SoundStartRecord> starts_;
};

}  // namespace quintara::runtime
