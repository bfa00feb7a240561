#pragma once
// Codec between the library's values (TypedObject, Value, User, Room, Buddy) and the wire
// messages of proto/quintara.proto. Shared by the client and the server.
//
// Encoding never fails. Decoding checks what protobuf cannot: a Value with no kind, a
// null_value that is false, an Entry (or Variable) without a value and a repeated key in one
// object make the whole message malformed; the decoder then returns nothing and, when asked,
// says why. Longs stay 64-bit integers. Cost: linear in the message's size, one pass copying
// every string; nothing scans the keys decoded before.
//
// Bounds of one frame, checked while decoding, so that a frame costs little whatever a peer
// puts in it: at most kMaxEntriesPerFrame entries (every entry of an object, every variable of
// a user or buddy, every buddy and every object of an object array counts one) and objects
// nested at most kMaxNesting deep. The game stays far below both: its densest message, a buddy
// list filling a whole 1 MiB frame, holds under 60,000 entries, the longest feed the server's
// settings allow holds 7,000, and nothing nests deeper than three (a pay line in a spin result
// in an answer). Decode every part of one frame with the same DecodeBudget.

#include <cstddef>
#include <optional>
#include <string>

#include "net/Entities.h"
#include "net/TypedObject.h"
#include "quintara.pb.h"

namespace quintara::net::codec {

void encode(const Value& value, wire::Value* out);
void encode(const TypedObject& object, wire::TypedObject* out);
void encode(const Variable& variable, wire::Variable* out);
void encode(const User& user, wire::User* out);
void encode(const Room& room, wire::Room* out);
void encode(const Buddy& buddy, wire::Buddy* out);

wire::Value toWire(const Value& value);
wire::TypedObject toWire(const TypedObject& object);

inline constexpr std::size_t kMaxEntriesPerFrame = 65536;
inline constexpr int kMaxNesting = 16;

// What the decoding of one frame has used of its bounds.
class DecodeBudget {
 public:
  // False, and nothing taken, when fewer than `count` entries are left.
  bool take(std::size_t count) {
    if (count > left_)
      return false;
    left_ -= count;
    return true;
  }
  std::size_t left() const { return left_; }

 private:
  std::size_t left_ = kMaxEntriesPerFrame;
};

// Each returns nothing for a malformed message; `error` (optional) receives a one-line reason
// naming the offending key, e.g. `malformed value at "a.b": no kind` (long keys shortened).
// `budget` is the frame's; without one the message is bounded as a frame of its own.
std::optional<Value> decode(const wire::Value& in, std::string* error = nullptr,
                            DecodeBudget* budget = nullptr);
std::optional<TypedObject> decode(const wire::TypedObject& in, std::string* error = nullptr,
                                  DecodeBudget* budget = nullptr);
std::optional<Variable> decode(const wire::Variable& in, std::string* error = nullptr,
                               DecodeBudget* budget = nullptr);
std::optional<User> decode(const wire::User& in, std::string* error = nullptr,
                           DecodeBudget* budget = nullptr);
std::optional<Room> decode(const wire::Room& in, std::string* error = nullptr,
                           DecodeBudget* budget = nullptr);
std::optional<Buddy> decode(const wire::Buddy& in, std::string* error = nullptr,
                            DecodeBudget* budget = nullptr);

}  // namespace quintara::net::codec
