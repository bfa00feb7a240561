/*
 * Turns frames into length-prefixed bytes and received bytes back into frames. appendFrame()
 * measures the frame, writes the prefix and serializes into the same string. FrameDecoder gathers
 * input in buffer_ and reads at offset_, which moves on by one whole frame at a time. A bad length
 * or an unparsable body goes through fail(), after which input is ignored until reset().
 */
#include "net/Framing.h"

namespace quintara::net {

// Most significant byte first: a size of 300 gives the bytes 0, 0, 1, 44.
std::string frameHeader(std::uint32_t size) {
  std::string header(kFrameHeaderSize, '\0');
  header[0] = static_cast<char>((size >> 24) & 0xFF);
  header[1] = static_cast<char>((size >> 16) & 0xFF);
  header[2] = static_cast<char>((size >> 8) & 0xFF);
  header[3] = static_cast<char>(size & 0xFF);
  return header;
}

bool appendFrame(std::string& out, const wire::Frame& frame) {
  const std::size_t size = frame.ByteSizeLong();
  if (size < 1 || size > kMaxFrameSize)
    return false;
  const std::size_t start = out.size();
  out += frameHeader(static_cast<std::uint32_t>(size));
  out.resize(start + kFrameHeaderSize + size);
  // Uses the sizes cached by ByteSizeLong() above, so the frame must not change in between.
  if (!frame.SerializeWithCachedSizesToArray(
          reinterpret_cast<std::uint8_t*>(out.data() + start + kFrameHeaderSize))) {
    out.resize(start);
    return false;
  }
  return true;
}

std::optional<std::string> encodeFrame(const wire::Frame& frame) {
  std::string out;
  if (!appendFrame(out, frame))
    return std::nullopt;
  return out;
}

void FrameDecoder::append(const void* data, std::size_t size) {
  if (failed_ || size == 0)
    return;
  // Drop consumed bytes before growing, so the buffer holds at most one partial frame plus
  // what arrived with it.
  if (offset_ > 0 && (offset_ == buffer_.size() || offset_ >= buffer_.size() / 2)) {
    // Waiting for half the buffer keeps the moving of leftover bytes rare: with 100 bytes held, an
    // offset of 49 waits and 50 compacts.
    buffer_.erase(0, offset_);
    offset_ = 0;
  }
  buffer_.append(static_cast<const char*>(data), size);
}

FrameDecoder::Result FrameDecoder::next(wire::Frame& out) {
  if (failed_)
    return Result::Error;
  const std::size_t available = buffer_.size() - offset_;
  if (available < kFrameHeaderSize)
    return Result::NeedMore;
  const auto* p = reinterpret_cast<const unsigned char*>(buffer_.data() + offset_);
  const std::uint32_t length = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                               (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
  if (length < 1 || length > kMaxFrameSize) {
    return fail("bad frame length " + std::to_string(length));
  }
  // offset_ has not moved, so the next call reads the same prefix again.
  if (available < kFrameHeaderSize + length)
    return Result::NeedMore;
  out.Clear();
  if (!out.ParseFromArray(buffer_.data() + offset_ + kFrameHeaderSize, static_cast<int>(length))) {
    return fail("frame of " + std::to_string(length) + " bytes does not parse");
  }
  offset_ += kFrameHeaderSize + length;
  if (offset_ == buffer_.size()) {
    buffer_.clear();
    offset_ = 0;
  }
  return Result::Frame;
}

FrameDecoder::Result FrameDecoder::fail(std::string message) {
  failed_ = true;
  error_ = std::move(message);
  buffer_.clear();
  offset_ = 0;
  return Result::Error;
}

void FrameDecoder::reset() {
  buffer_.clear();
  offset_ = 0;
  failed_ = false;
  error_.clear();
}

}  // namespace quintara::net
