/*
 * Checks SoundSystem and its channel handles against a RecordingAudioDevice, which plays nothing
 * aloud but notes each start it grants. Sounds are registered as PCM of a known length, and a
 * virtual clock decides when a play is over, so a test moves time by hand and then asks the
 * handles and the device what is running. The handles and the device are compared because a handle
 * can outlive its play. One case looks at SoundStartLog next to the device's own log, as both
 * number their starts in the same way.
 */
#include "runtime/Sound.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backend/headless/RecordingAudioDevice.h"
#include "runtime/Clock.h"
#include "runtime/SoundStartLog.h"

namespace quintara::runtime {
namespace {

using backend::RecordingAudioDevice;

// Mono PCM of the given length at 1000 frames per second, so a frame is a millisecond.
PcmBuffer pcmOfMs(int ms) {
  PcmBuffer pcm;
  pcm.sampleRate = 1000;
  pcm.channels = 1;
  // One sample per millisecond, as there is one channel: 200 ms give 200 samples.
  pcm.samples.assign(static_cast<std::size_t>(ms), 100);
  return pcm;
}

class SoundTest : public ::testing::Test {
 protected:
  // The channel count is a parameter so that a derived fixture can run the same setup with a
  // single channel.
  explicit SoundTest(int channels = 4)
      : device_(std::make_shared<RecordingAudioDevice>(clock_, channels)), sounds_(device_) {
    EXPECT_TRUE(sounds_.registerSound("spinSound", pcmOfMs(1000)));
    EXPECT_TRUE(sounds_.registerSound("stopLineSound", pcmOfMs(200)));
  }
  // Sets the time since zero; it does not add to the current time.
  void at(std::int64_t ms) { clock_.setNow(millis(ms)); }

  // Members are built in this order: the device needs the clock, and the sound system needs the
  // device.
  VirtualClock clock_;
  std::shared_ptr<RecordingAudioDevice> device_;
  SoundSystem sounds_;
};

TEST_F(SoundTest, EveryStartIsRecordedWithIdVolumeLoopsAndTime) {
  at(40);
  ASSERT_TRUE(sounds_.start("spinSound", 1, 0.5).has_value());
  at(1540);
  ASSERT_TRUE(sounds_.start("stopLineSound", 3, 1.0).has_value());
  // Without further arguments a sound plays once at full volume, as the third expected row shows.
  ASSERT_TRUE(sounds_.start("stopLineSound").has_value());

  const auto& starts = device_->starts();
  ASSERT_EQ(starts.size(), 3u);
  const struct {
    const char* id;
    double volume;
    int loops;
    std::int64_t atMs;
  } expected[] = {
      {"spinSound", 0.5, 1, 40}, {"stopLineSound", 1.0, 3, 1540}, {"stopLineSound", 1.0, 1, 1540}};
  for (std::size_t i = 0; i < starts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(starts[i].index, i);
    EXPECT_EQ(starts[i].id, expected[i].id);
    EXPECT_DOUBLE_EQ(starts[i].volume, expected[i].volume);
    EXPECT_EQ(starts[i].loops, expected[i].loops);
    EXPECT_EQ(starts[i].atMs, expected[i].atMs);
  }
  // Indices start at 0, so of three starts only the last is at or after 2, and none is at or after
  // 3.
  ASSERT_EQ(device_->startsSince(2).size(), 1u);
  EXPECT_EQ(device_->startsSince(2)[0].index, 2u);
  EXPECT_TRUE(device_->startsSince(3).empty());
}

// Both logs of starts keep only the latest ones, with the indices they were given, so a reader
// asking since an index keeps its place and one too far behind sees the gap.
TEST(SoundStartLogs, KeepTheLatestStartsWithTheirIndices) {
  VirtualClock clock;
  // Eight channels and room for three starts, the same room as the log gets, so both must drop the
  // same ones.
  auto device = std::make_shared<RecordingAudioDevice>(clock, 8, 3);
  SoundStartLog log(device, clock, 3);
  ASSERT_TRUE(log.load("stopLineSound", pcmOfMs(10)));
  for (int i = 0; i < 5; ++i) {
    clock.setNow(millis(100 * i));
    ASSERT_TRUE(log.play("stopLineSound", 1, 1.0).has_value());
  }
  ASSERT_EQ(log.starts().size(), 3u);
  ASSERT_EQ(device->starts().size(), 3u);
  EXPECT_EQ(log.count(), 5u);
  EXPECT_EQ(device->startCount(), 5u);
  // Five starts with three kept leave 5 - 3 = 2 as the first index, and start 2 was made at 200
  // ms.
  EXPECT_EQ(log.firstKept(), 2u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(log.starts()[i].index, i + 2);
    EXPECT_EQ(log.starts()[i].atMs, static_cast<std::int64_t>(100 * (i + 2)));
    EXPECT_EQ(device->starts()[i].index, i + 2);
  }

  const struct {
    std::size_t since;
    std::vector<std::size_t> indices;
  } cases[] = {{0, {2, 3, 4}}, {2, {2, 3, 4}}, {3, {3, 4}}, {4, {4}}, {5, {}}, {99, {}}};
  // Asking since 0 gives 2, 3 and 4, where the jump to 2 shows that two starts were lost. Asking
  // since 5, the next index to come, or since 99 gives nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.since);
    std::vector<std::size_t> fromLog;
    for (const auto& s : log.since(c.since)) {
      fromLog.push_back(s.index);
    }
    std::vector<std::size_t> fromDevice;
    for (const auto& s : device->startsSince(c.since)) {
      fromDevice.push_back(s.index);
    }
    EXPECT_EQ(fromLog, c.indices);
    EXPECT_EQ(fromDevice, c.indices);
  }
}

TEST_F(SoundTest, UnknownOrUnplayableSoundsStartNothing) {
  EXPECT_FALSE(sounds_.start("neverRegistered").has_value());
  // A buffer without samples is refused on registration, so starting it later fails just as for an
  // unknown id.
  EXPECT_FALSE(sounds_.registerSound("empty", PcmBuffer{}));
  EXPECT_FALSE(sounds_.hasSound("empty"));
  EXPECT_FALSE(sounds_.start("empty").has_value());
  EXPECT_TRUE(device_->starts().empty());
}

TEST_F(SoundTest, VolumesAreClampedAndChangedOnTheRunningChannel) {
  // Volumes are held between 0 and 1: 2.5 becomes 1.0 before it reaches the device, and -3 below
  // becomes 0.
  auto channel = sounds_.start("spinSound", 1, 2.5);
  ASSERT_TRUE(channel.has_value());
  EXPECT_DOUBLE_EQ(channel->volume(), 1.0);
  EXPECT_DOUBLE_EQ(device_->starts()[0].volume, 1.0);

  const int deviceChannel = device_->starts()[0].channel;
  channel->setVolume(0.25);
  EXPECT_DOUBLE_EQ(channel->volume(), 0.25);
  EXPECT_DOUBLE_EQ(device_->channelVolume(deviceChannel), 0.25);
  const SoundChannel copy = *channel;  // a copy steers the same play
  channel->setVolume(-3);
  EXPECT_DOUBLE_EQ(copy.volume(), 0.0);
  EXPECT_DOUBLE_EQ(device_->channelVolume(deviceChannel), 0.0);
}

class OneChannelSoundTest : public SoundTest {
 protected:
  OneChannelSoundTest() : SoundTest(1) {}
};

TEST_F(OneChannelSoundTest, NoFreeChannelGivesNoneUntilThePlayEnds) {
  auto spin = sounds_.start("spinSound", 2);  // two plays: busy for 2000 ms
  ASSERT_TRUE(spin.has_value());
  // The last busy millisecond: two plays of 1000 ms end at exactly 2000, when the channel is free
  // again.
  at(1999);
  EXPECT_TRUE(spin->playing());
  EXPECT_FALSE(sounds_.start("stopLineSound").has_value());
  EXPECT_EQ(device_->starts().size(), 1u);  // a start that got no channel is not a start

  at(2000);
  EXPECT_FALSE(spin->playing());
  auto stop = sounds_.start("stopLineSound");
  ASSERT_TRUE(stop.has_value());
  // Stopping frees the channel at once, so the next start succeeds without the clock moving.
  stop->stop();
  EXPECT_FALSE(stop->playing());
  EXPECT_TRUE(sounds_.start("spinSound", kLoopForever).has_value());
  // A thousand seconds later the endless play still holds the only channel.
  at(1'000'000);
  EXPECT_FALSE(sounds_.start("stopLineSound").has_value());
}

// The device gives a finished play's channel to the next one; the old handle must not steer it.
TEST_F(OneChannelSoundTest, AHandleOfAFinishedPlayNoLongerReachesItsChannel) {
  auto first = sounds_.start("stopLineSound", 1, 0.8);
  ASSERT_TRUE(first.has_value());
  at(200);
  auto second = sounds_.start("stopLineSound", 1, 0.6);
  ASSERT_TRUE(second.has_value());
  // The rest proves something only if both plays really got the same device channel.
  ASSERT_EQ(device_->starts()[0].channel, device_->starts()[1].channel);

  first->setVolume(0.1);
  first->stop();
  EXPECT_FALSE(first->playing());
  // The old handle still remembers the volume it was given, but the device and the second play
  // stay at 0.6.
  EXPECT_DOUBLE_EQ(first->volume(), 0.1);
  EXPECT_TRUE(second->playing());
  EXPECT_DOUBLE_EQ(second->volume(), 0.6);
  EXPECT_DOUBLE_EQ(device_->channelVolume(device_->starts()[1].channel), 0.6);
}

TEST_F(SoundTest, ReplacingASoundStopsItsPlaysAndStopAllStopsEverything) {
  auto spin = sounds_.start("spinSound");
  auto stop = sounds_.start("stopLineSound");
  ASSERT_TRUE(spin && stop);
  // Registering an id again ends the plays of that id and leaves other sounds alone. The clock
  // stays at 0, so no play here can have stopped by reaching its end.
  ASSERT_TRUE(sounds_.registerSound("spinSound", pcmOfMs(50)));
  EXPECT_FALSE(spin->playing());
  EXPECT_TRUE(stop->playing());
  sounds_.stopAll();
  EXPECT_FALSE(stop->playing());
}

}  // namespace
}  // namespace quintara::runtime
