#pragma once
// Framing of the wire protocol: every message is a 4-byte unsigned big-endian length N, then N
// bytes of one serialized wire::Frame, with 1 <= N <= kMaxFrameSize. Shared by the client and the
// server; no sockets here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "quintara.pb.h"

namespace quintara::net {

inline constexpr std::size_t kFrameHeaderSize = 4;
inline constexpr std::size_t kMaxFrameSize = 1048576;  // 1 MiB

// Appends the length prefix and the serialized frame to `out`. Returns false (and leaves `out`
// as it was) when the serialized frame is empty (no body set) or larger than kMaxFrameSize.
bool appendFrame(std::string& out, const wire::Frame& frame);
// The same as a fresh string, or nothing.
std::optional<std::string> encodeFrame(const wire::Frame& frame);
// Only the 4-byte prefix for a body of `size` bytes (for tests and peers writing raw frames).
std::string frameHeader(std::uint32_t size);

// Incremental decoder: append received bytes as they come, then take complete frames with next()
// until it says NeedMore. A partial frame is kept until the rest arrives. A length outside
// 1..kMaxFrameSize (detected as soon as the 4 prefix bytes are in) or a body that does not parse
// as a Frame is an Error; the decoder then stays failed (the peer closes the connection). It does
// not judge which body is expected: that is the session's business (a Frame without body parses).
// Cost: bytes are copied once into an internal buffer that is compacted as frames are consumed.
class FrameDecoder {
 public:
  enum class Result { Frame, NeedMore, Error };

  void append(const void* data, std::size_t size);
  Result next(wire::Frame& out);

  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  std::size_t buffered() const { return buffer_.size() - offset_; }
  void reset();

 private:
  Result fail(std::string message);

  std::string buffer_;
  std::size_t offset_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace quintara::net
