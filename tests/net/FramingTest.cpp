/*
 * Checks the length-prefixed framing of protobuf messages from both ends. The encoder puts a
 * four-byte big-endian length before a serialized body. The decoder takes bytes in chunks of
 * whatever size and hands frames back one at a time. Most tests encode a frame, pass its bytes to
 * append and call next until it wants more, so the two halves check each other. Prefixes and
 * bodies the decoder must reject are put together by hand from frameHeader. A decoder that has
 * failed keeps answering Error until reset.
 */
#include "net/Framing.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintara::net {
namespace {

wire::Frame extensionResponse(const std::string& command) {
  wire::Frame f;
  f.mutable_extension_response()->set_command(command);
  return f;
}

// A frame whose serialized body is exactly `size` bytes.
wire::Frame frameOfSize(std::size_t size) {
  std::size_t text = size;
  for (int i = 0; i < 8; ++i) {
    wire::Frame f = extensionResponse(std::string(text, 'x'));
    const std::size_t got = f.ByteSizeLong();
    if (got == size)
      return f;
    // Corrects the guess by the wrapping seen in this pass: if 8 bytes come on top of the text,
    // the next try is size - 8. A shorter text can need shorter length fields and so change the
    // wrapping, hence the loop.
    text = text + size - got;
  }
  ADD_FAILURE() << "could not build a frame of " << size << " bytes";
  return {};
}

std::vector<wire::Frame> drain(FrameDecoder& d) {
  std::vector<wire::Frame> out;
  wire::Frame f;
  // Stops on NeedMore and on Error alike, so a caller that must tell them apart asks failed()
  // afterwards.
  while (d.next(f) == FrameDecoder::Result::Frame)
    out.push_back(f);
  return out;
}

TEST(FramingTest, PrefixIsBigEndianLength) {
  const auto bytes = encodeFrame(extensionResponse("ping"));
  ASSERT_TRUE(bytes);
  const std::size_t body = extensionResponse("ping").ByteSizeLong();
  ASSERT_EQ(bytes->size(), 4 + body);
  EXPECT_EQ(bytes->substr(0, 4), frameHeader(static_cast<std::uint32_t>(body)));
  // The comparison above takes its expected bytes from frameHeader itself; four different literal
  // bytes pin the order down independently.
  EXPECT_EQ(frameHeader(0x01020304), std::string("\x01\x02\x03\x04", 4));
}

TEST(FramingTest, FrameSplitByteByByteIsKeptUntilComplete) {
  const std::string bytes = *encodeFrame(extensionResponse("spin"));
  FrameDecoder d;
  wire::Frame f;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    d.append(&bytes[i], 1);
    ASSERT_EQ(d.next(f), FrameDecoder::Result::NeedMore) << "after byte " << i;
  }
  d.append(&bytes.back(), 1);
  ASSERT_EQ(d.next(f), FrameDecoder::Result::Frame);
  EXPECT_EQ(f.extension_response().command(), "spin");
  EXPECT_EQ(d.next(f), FrameDecoder::Result::NeedMore);
  EXPECT_EQ(d.buffered(), 0u);
}

TEST(FramingTest, TwoFramesAndAPartOfAThirdInOneChunk) {
  std::string chunk;
  ASSERT_TRUE(appendFrame(chunk, extensionResponse("a")));
  ASSERT_TRUE(appendFrame(chunk, extensionResponse("b")));
  const std::string third = *encodeFrame(extensionResponse("c"));
  // Three bytes are less than the four-byte prefix, so not even the length of the third frame is
  // known yet.
  chunk += third.substr(0, 3);
  FrameDecoder d;
  d.append(chunk.data(), chunk.size());
  auto frames = drain(d);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].extension_response().command(), "a");
  EXPECT_EQ(frames[1].extension_response().command(), "b");
  d.append(third.data() + 3, third.size() - 3);
  frames = drain(d);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].extension_response().command(), "c");
  EXPECT_FALSE(d.failed());
}

struct BadLengthCase {
  const char* name;
  std::uint32_t length;
};

TEST(FramingTest, LengthOutsideRangeIsAnErrorAsSoonAsThePrefixIsIn) {
  // Both ends of the range: 0 is too short, and kMaxFrameSize + 1 is the first length too long. A
  // decoder that waited for the body of the last case would have to buffer almost 4 GiB.
  const std::vector<BadLengthCase> cases = {
      {"zero", 0}, {"1 MiB + 1", kMaxFrameSize + 1}, {"max uint32", 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameDecoder d;
    const std::string header = frameHeader(c.length);
    wire::Frame f;
    d.append(header.data(), 3);
    EXPECT_EQ(d.next(f), FrameDecoder::Result::NeedMore);
    d.append(header.data() + 3, 1);
    EXPECT_EQ(d.next(f), FrameDecoder::Result::Error);
    EXPECT_TRUE(d.failed());
    EXPECT_NE(d.error().find("length"), std::string::npos);
    // Stays failed whatever comes next.
    const std::string good = *encodeFrame(extensionResponse("a"));
    d.append(good.data(), good.size());
    EXPECT_EQ(d.next(f), FrameDecoder::Result::Error);
  }
}

TEST(FramingTest, ExactlyOneMebibyteIsAccepted) {
  const wire::Frame big = frameOfSize(kMaxFrameSize);
  ASSERT_EQ(big.ByteSizeLong(), kMaxFrameSize);
  const auto bytes = encodeFrame(big);
  ASSERT_TRUE(bytes);
  FrameDecoder d;
  d.append(bytes->data(), bytes->size());
  wire::Frame f;
  ASSERT_EQ(d.next(f), FrameDecoder::Result::Frame);
  EXPECT_EQ(f.extension_response().command().size(), big.extension_response().command().size());
}

TEST(FramingTest, EncoderRefusesEmptyAndOversizedFrames) {
  // Text already in the buffer shows that a refused frame leaves the output as it was.
  std::string out = "keep";
  EXPECT_FALSE(appendFrame(out, wire::Frame{}));  // no body: serializes to 0 bytes
  EXPECT_FALSE(appendFrame(out, frameOfSize(kMaxFrameSize + 1)));
  EXPECT_EQ(out, "keep");
  EXPECT_FALSE(encodeFrame(wire::Frame{}).has_value());
}

TEST(FramingTest, BodyThatDoesNotParseIsAnError) {
  // Field 1 (handshake), length-delimited, claims 5 bytes but holds 2.
  const std::string body =
      "\x0a\x05"
      "ab";
  // The prefix gives the true body size, 4, so the framing holds and the error has to come from
  // parsing.
  const std::string bytes = frameHeader(static_cast<std::uint32_t>(body.size())) + body;
  FrameDecoder d;
  d.append(bytes.data(), bytes.size());
  wire::Frame f;
  EXPECT_EQ(d.next(f), FrameDecoder::Result::Error);
  EXPECT_NE(d.error().find("parse"), std::string::npos);
}

TEST(FramingTest, ManyFramesFedInOddChunksAllArriveInOrder) {
  std::string stream;
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(appendFrame(stream, extensionResponse(std::to_string(i))));
  FrameDecoder d;
  std::vector<wire::Frame> frames;
  // The step runs 1, 2, up to 13 and then 1 again (13 % 13 + 1), so cuts fall at shifting places
  // in prefixes and bodies. The min clips the last chunk to what is left.
  for (std::size_t pos = 0, step = 1; pos < stream.size(); pos += step, step = step % 13 + 1) {
    d.append(stream.data() + pos, std::min(step, stream.size() - pos));
    for (auto& f : drain(d))
      frames.push_back(std::move(f));
  }
  ASSERT_EQ(frames.size(), 200u);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(frames[i].extension_response().command(), std::to_string(i));
  EXPECT_EQ(d.buffered(), 0u);
}

TEST(FramingTest, ResetClearsAFailure) {
  FrameDecoder d;
  const std::string bad = frameHeader(0);
  d.append(bad.data(), bad.size());
  wire::Frame f;
  ASSERT_EQ(d.next(f), FrameDecoder::Result::Error);
  d.reset();
  const std::string good = *encodeFrame(extensionResponse("a"));
  d.append(good.data(), good.size());
  EXPECT_EQ(d.next(f), FrameDecoder::Result::Frame);
}

}  // namespace
}  // namespace quintara::net
