#include "net/Codec.h"

#include <unordered_set>

namespace quintara::net::codec {

namespace {

void encodeInts(const IntArray& values, wire::IntArray* out) {
  out->mutable_values()->Reserve(static_cast<int>(values.size()));
  for (auto v : values)
    out->add_values(v);
}

void setError(std::string* error, const std::string& path, const char* what) {
  if (error)
    *error = "malformed value at \"" + path + "\": " + what;
}

std::string childPath(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

std::string indexPath(const std::string& path, int index) {
  return path + "[" + std::to_string(index) + "]";
}

IntArray decodeInts(const wire::IntArray& in) {
  return IntArray(in.values().begin(), in.values().end());
}

std::optional<TypedObject> decodeObject(const wire::TypedObject& in, const std::string& path,
                                        std::string* error);

std::optional<Value> decodeValue(const wire::Value& in, const std::string& path,
                                 std::string* error) {
  using K = wire::Value::KindCase;
  switch (in.kind_case()) {
    case K::KIND_NOT_SET:
      setError(error, path, "no kind");
      return std::nullopt;
    case K::kNullValue:
      if (!in.null_value()) {
        setError(error, path, "null_value is false");
        return std::nullopt;
      }
      return Value::null();
    case K::kBoolValue:
      return Value::ofBool(in.bool_value());
    case K::kIntValue:
      return Value::ofInt(in.int_value());
    case K::kLongValue:
      return Value::ofLong(in.long_value());
    case K::kDoubleValue:
      return Value::ofDouble(in.double_value());
    case K::kStringValue:
      return Value::ofString(in.string_value());
    case K::kIntArray:
      return Value::ofIntArray(decodeInts(in.int_array()));
    case K::kObject: {
      auto object = decodeObject(in.object(), path, error);
      if (!object)
        return std::nullopt;
      return Value::ofObject(std::move(*object));
    }
    case K::kObjectArray: {
      ObjectArray objects;
      objects.reserve(static_cast<std::size_t>(in.object_array().objects_size()));
      for (int i = 0; i < in.object_array().objects_size(); ++i) {
        auto object = decodeObject(in.object_array().objects(i), indexPath(path, i), error);
        if (!object)
          return std::nullopt;
        objects.push_back(std::move(*object));
      }
      return Value::ofObjectArray(std::move(objects));
    }
    case K::kIntArrays: {
      IntArrays arrays;
      arrays.reserve(static_cast<std::size_t>(in.int_arrays().arrays_size()));
      for (const auto& a : in.int_arrays().arrays())
        arrays.push_back(decodeInts(a));
      return Value::ofIntArrays(std::move(arrays));
    }
  }
  setError(error, path, "unknown kind");
  return std::nullopt;
}

std::optional<TypedObject> decodeObject(const wire::TypedObject& in, const std::string& path,
                                        std::string* error) {
  TypedObject out;
  // Small objects (the common case) check for repeats by a linear look-up in `out`.
  constexpr int kLinearLimit = 16;
  std::unordered_set<std::string_view> seen;
  const bool useSet = in.entries_size() > kLinearLimit;
  if (useSet)
    seen.reserve(static_cast<std::size_t>(in.entries_size()));
  for (const auto& entry : in.entries()) {
    const std::string here = childPath(path, entry.key());
    const bool repeated = useSet ? !seen.insert(entry.key()).second : out.contains(entry.key());
    if (repeated) {
      setError(error, here, "repeated key");
      return std::nullopt;
    }
    if (!entry.has_value()) {
      setError(error, here, "entry without value");
      return std::nullopt;
    }
    auto value = decodeValue(entry.value(), here, error);
    if (!value)
      return std::nullopt;
    out.put(entry.key(), std::move(*value));
  }
  return out;
}

bool decodeVariables(const google::protobuf::RepeatedPtrField<wire::Variable>& in, Variables& out,
                     const std::string& path, std::string* error) {
  out.reserve(static_cast<std::size_t>(in.size()));
  for (const auto& v : in) {
    auto variable = decode(v, error);
    if (!variable) {
      if (error)
        *error += " (in " + path + ")";
      return false;
    }
    out.push_back(std::move(*variable));
  }
  return true;
}

}  // namespace

void encode(const Value& value, wire::Value* out) {
  using T = Value::Type;
  switch (value.type()) {
    case T::Null:
      out->set_null_value(true);
      break;
    case T::Bool:
      out->set_bool_value(*value.asBool());
      break;
    case T::Int:
      out->set_int_value(*value.asInt());
      break;
    case T::Long:
      out->set_long_value(*value.asLong());
      break;
    case T::Double:
      out->set_double_value(*value.asDouble());
      break;
    case T::String:
      out->set_string_value(*value.asString());
      break;
    case T::IntArray:
      encodeInts(*value.asIntArray(), out->mutable_int_array());
      break;
    case T::Object:
      encode(*value.asObject(), out->mutable_object());
      break;
    case T::ObjectArray: {
      auto* array = out->mutable_object_array();
      for (const auto& object : *value.asObjectArray())
        encode(object, array->add_objects());
      break;
    }
    case T::IntArrays: {
      auto* arrays = out->mutable_int_arrays();
      for (const auto& ints : *value.asIntArrays())
        encodeInts(ints, arrays->add_arrays());
      break;
    }
  }
}

void encode(const TypedObject& object, wire::TypedObject* out) {
  out->mutable_entries()->Reserve(static_cast<int>(object.size()));
  for (const auto& [key, value] : object.entries()) {
    auto* entry = out->add_entries();
    entry->set_key(key);
    encode(value, entry->mutable_value());
  }
}

void encode(const Variable& variable, wire::Variable* out) {
  out->set_name(variable.name);
  encode(variable.value, out->mutable_value());
}

void encode(const User& user, wire::User* out) {
  out->set_id(user.id);
  out->set_name(user.name);
  for (const auto& v : user.variables)
    encode(v, out->add_variables());
}

void encode(const Room& room, wire::Room* out) {
  out->set_id(room.id);
  out->set_name(room.name);
}

void encode(const Buddy& buddy, wire::Buddy* out) {
  out->set_name(buddy.name);
  out->set_online(buddy.online);
  for (const auto& v : buddy.variables)
    encode(v, out->add_variables());
}

wire::Value toWire(const Value& value) {
  wire::Value out;
  encode(value, &out);
  return out;
}

wire::TypedObject toWire(const TypedObject& object) {
  wire::TypedObject out;
  encode(object, &out);
  return out;
}

std::optional<Value> decode(const wire::Value& in, std::string* error) {
  return decodeValue(in, "", error);
}

std::optional<TypedObject> decode(const wire::TypedObject& in, std::string* error) {
  return decodeObject(in, "", error);
}

std::optional<Variable> decode(const wire::Variable& in, std::string* error) {
  if (!in.has_value()) {
    setError(error, in.name(), "variable without value");
    return std::nullopt;
  }
  auto value = decodeValue(in.value(), in.name(), error);
  if (!value)
    return std::nullopt;
  return Variable{in.name(), std::move(*value)};
}

std::optional<User> decode(const wire::User& in, std::string* error) {
  User out;
  out.id = in.id();
  out.name = in.name();
  if (!decodeVariables(in.variables(), out.variables, "user " + in.name(), error)) {
    return std::nullopt;
  }
  return out;
}

std::optional<Room> decode(const wire::Room& in, std::string* /*error*/) {
  return Room{in.id(), in.name()};
}

std::optional<Buddy> decode(const wire::Buddy& in, std::string* error) {
  Buddy out;
  out.name = in.name();
  out.online = in.online();
  if (!decodeVariables(in.variables(), out.variables, "buddy " + in.name(), error)) {
    return std::nullopt;
  }
  return out;
}

}  // namespace quintara::net::codec
