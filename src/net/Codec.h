#pragma once
// Codec between the library's values (TypedObject, Value, User, Room, Buddy) and the wire
// messages of proto/quintara.proto. Shared by the client and the server.
//
// Encoding never fails. Decoding checks what protobuf cannot: a Value with no kind, a
// null_value that is false, an Entry (or Variable) without a value and a repeated key in one
// object make the whole message malformed; the decoder then returns nothing and, when asked,
// says why. Longs stay 64-bit integers. Cost: one pass over the message, copying every string.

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

// Each returns nothing for a malformed message; `error` (optional) receives a one-line reason
// naming the offending key, e.g. `malformed value at "a.b": no kind`.
std::optional<Value> decode(const wire::Value& in, std::string* error = nullptr);
std::optional<TypedObject> decode(const wire::TypedObject& in, std::string* error = nullptr);
std::optional<Variable> decode(const wire::Variable& in, std::string* error = nullptr);
std::optional<User> decode(const wire::User& in, std::string* error = nullptr);
std::optional<Room> decode(const wire::Room& in, std::string* error = nullptr);
std::optional<Buddy> decode(const wire::Buddy& in, std::string* error = nullptr);

}  // namespace quintara::net::codec
