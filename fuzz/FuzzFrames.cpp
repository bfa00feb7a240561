// Frame decoder and codec: any bytes, in pieces of any size, into FrameDecoder, and every frame
// it yields through the codec as the client and the server decode it, one budget per frame.
// Property: what decodes encodes to bytes that decode and encode to the very same bytes (bytes,
// so that a NaN is not taken for a difference), and stays within the bounds of one frame.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/QuietProtobuf.h"
#include "net/Codec.h"
#include "net/Framing.h"

namespace {

using namespace quintara;

std::string bytesOf(const google::protobuf::MessageLite& message) {
  std::string out;
  if (!message.SerializeToString(&out)) {
    std::abort();
  }
  return out;
}

// decode(encode(x)) encodes to the same bytes as x, for a decoded value of the library and
// its wire message type.
template <class WireType, class Value>
void checkRoundTrip(const Value& value) {
  WireType first;
  net::codec::encode(value, &first);
  const std::string bytes = bytesOf(first);
  WireType parsed;
  if (!parsed.ParseFromString(bytes)) {
    std::abort();
  }
  const auto again = net::codec::decode(parsed);
  if (!again) {
    std::abort();
  }
  WireType second;
  net::codec::encode(*again, &second);
  if (bytesOf(second) != bytes) {
    std::abort();
  }
}

void decodeFrame(const wire::Frame& frame) {
  net::codec::DecodeBudget budget;
  std::string error;
  const auto object = [&](const wire::TypedObject& in) {
    if (const auto decoded = net::codec::decode(in, &error, &budget)) {
      checkRoundTrip<wire::TypedObject>(*decoded);
    }
  };
  const auto user = [&](const wire::User& in) {
    if (const auto decoded = net::codec::decode(in, &error, &budget)) {
      checkRoundTrip<wire::User>(*decoded);
    }
  };
  switch (frame.body_case()) {
    case wire::Frame::kLoginRequest:
      return object(frame.login_request().params());
    case wire::Frame::kExtensionRequest:
      return object(frame.extension_request().params());
    case wire::Frame::kLoginResult:
      user(frame.login_result().user());
      return object(frame.login_result().data());
    case wire::Frame::kUserVariablesUpdate:
      return user(frame.user_variables_update().user());
    case wire::Frame::kExtensionResponse:
      return object(frame.extension_response().params());
    case wire::Frame::kBuddyListInit:
      for (const auto& in : frame.buddy_list_init().buddies()) {
        if (const auto decoded = net::codec::decode(in, &error, &budget)) {
          checkRoundTrip<wire::Buddy>(*decoded);
        }
      }
      return;
    case wire::Frame::kBuddyUpdate:
      if (const auto decoded = net::codec::decode(frame.buddy_update().buddy(), &error, &budget)) {
        checkRoundTrip<wire::Buddy>(*decoded);
      }
      return;
    default:
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte sets the size of the pieces the rest arrives in.
  if (size == 0) {
    return 0;
  }
  const std::size_t piece = 1 + data[0] % 64 * 37;
  net::FrameDecoder decoder;
  wire::Frame frame;
  for (std::size_t at = 1; at < size; at += piece) {
    decoder.append(data + at, std::min(piece, size - at));
    for (;;) {
      const auto result = decoder.next(frame);
      if (result != net::FrameDecoder::Result::Frame) {
        break;
      }
      decodeFrame(frame);
      // Whatever decoded, the encoder frames it again.
      std::string again;
      if (frame.ByteSizeLong() > 0 && !net::appendFrame(again, frame)) {
        std::abort();
      }
    }
    if (decoder.failed()) {
      break;
    }
  }
  return 0;
}
