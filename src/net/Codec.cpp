/*
 * Translates both ways by recursion: encode() and Decoder mirror each other over the kinds of
 * Value, and an object leads back to values. Every decode() overload except the one for Room
 * builds a Decoder, which draws on a budget and stops at the first failure. The reason is recorded
 * where it occurs, callers add their key or index as they return, and report() joins these steps
 * into one line. Separate decode() calls share one limit only if the caller passes them the same
 * DecodeBudget.
 */
#include "net/Codec.h"

#include <vector>

namespace quintara::net::codec {

namespace {

void encodeInts(const IntArray& values, wire::IntArray* out) {
  out->mutable_values()->Reserve(static_cast<int>(values.size()));
  for (auto v : values)
    out->add_values(v);
}

IntArray decodeInts(const wire::IntArray& in) {
  return IntArray(in.values().begin(), in.values().end());
}

// One decoding: the frame's budget and, after a failure, where it happened. The path is put
// together only on failure, from the innermost step outwards, so a long key costs nothing more
// than its copy into the result.
class Decoder {
 public:
  // budget_ refers either to the caller's budget, which shrinks across calls, or to ownBudget_,
  // which starts full for this Decoder.
  Decoder(std::string* error, DecodeBudget* budget)
      : error_(error), budget_(budget != nullptr ? *budget : ownBudget_) {}

  std::optional<Value> value(const wire::Value& in, int depth);
  std::optional<TypedObject> object(const wire::TypedObject& in, int depth);
  std::optional<Variable> variable(const wire::Variable& in);
  bool variables(const google::protobuf::RepeatedPtrField<wire::Variable>& in, Variables& out);
  bool takeEntries(std::size_t count) {
    if (budget_.take(count))
      return true;
    fail("more than " + std::to_string(kMaxEntriesPerFrame) + " entries in one frame");
    return false;
  }

  // A failure here; its place is added by the callers as they return.
  void fail(std::string what) {
    failed_ = true;
    what_ = std::move(what);
  }
  void atKey(const std::string& key) {
    // Steps are kept only if someone wants the reason, so without an error pointer no path is
    // stored.
    if (error_)
      steps_.push_back({true, shortKey(key)});
  }
  void atIndex(int index) {
    if (error_)
      steps_.push_back({false, "[" + std::to_string(index) + "]"});
  }
  // Writes the reason, when asked for; `suffix` names the entity.
  void report(const std::string& suffix = {}) const;

 private:
  struct Step {
    bool isKey;
    std::string text;
  };
  static std::string shortKey(const std::string& key) {
    constexpr std::size_t kShown = 40;
    // A key of exactly 40 bytes is shown whole; one of 50 shows its first 40 and then "...".
    return key.size() <= kShown ? key : key.substr(0, kShown) + "...";
  }

  std::string* error_;
  DecodeBudget ownBudget_;
  DecodeBudget& budget_;
  bool failed_ = false;
  std::string what_;
  std::vector<Step> steps_;  // innermost first
};

void Decoder::report(const std::string& suffix) const {
  // Does nothing after a success, so the decode() functions can call it without testing the result
  // first.
  if (!error_ || !failed_)
    return;
  std::string path;
  // Steps were pushed innermost first, so the reverse walk reads from the outside in. A dot goes
  // before a key that follows something, never before an index: the steps "b", "[2]", "a" print as
  // a[2].b.
  for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
    if (it->isKey && !path.empty())
      path += '.';
    path += it->text;
  }
  *error_ = "malformed value at \"" + path + "\": " + what_ + suffix;
}

std::optional<Value> Decoder::value(const wire::Value& in, int depth) {
  using K = wire::Value::KindCase;
  switch (in.kind_case()) {
    case K::KIND_NOT_SET:
      fail("no kind");
      return std::nullopt;
    case K::kNullValue:
      if (!in.null_value()) {
        fail("null_value is false");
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
      // The depth counts objects only, so a nested object is one deeper while an array adds no
      // level of its own.
      auto object = this->object(in.object(), depth + 1);
      if (!object)
        return std::nullopt;
      return Value::ofObject(std::move(*object));
    }
    case K::kObjectArray: {
      const auto& objects = in.object_array().objects();
      // Charged before reserve(), so an excessive count fails before memory is set aside for it.
      // Each object's entries are charged separately in object(): an array of 3 objects with 2 int
      // entries each takes 3 + 6 = 9.
      if (!takeEntries(static_cast<std::size_t>(objects.size())))
        return std::nullopt;
      ObjectArray out;
      out.reserve(static_cast<std::size_t>(objects.size()));
      for (int i = 0; i < objects.size(); ++i) {
        auto object = this->object(objects.Get(i), depth + 1);
        if (!object) {
          // The steps inside the object are already recorded; the index comes next, and the caller
          // then adds the key that holds the array.
          atIndex(i);
          return std::nullopt;
        }
        out.push_back(std::move(*object));
      }
      return Value::ofObjectArray(std::move(out));
    }
    case K::kIntArrays: {
      IntArrays arrays;
      arrays.reserve(static_cast<std::size_t>(in.int_arrays().arrays_size()));
      for (const auto& a : in.int_arrays().arrays())
        arrays.push_back(decodeInts(a));
      return Value::ofIntArrays(std::move(arrays));
    }
  }
  // Reached only if kind_case() gives a value outside the cases above. Leaving out a default label
  // lets compilers warn when a new kind has no case.
  fail("unknown kind");
  return std::nullopt;
}

std::optional<TypedObject> Decoder::object(const wire::TypedObject& in, int depth) {
  // The outermost object has depth 1, whether decoded by itself or as a variable's value, so with
  // a limit of 16 the sixteenth level passes and the seventeenth fails. Testing before the
  // recursion also bounds the stack.
  if (depth > kMaxNesting) {
    fail("objects nested deeper than " + std::to_string(kMaxNesting));
    return std::nullopt;
  }
  if (!takeEntries(static_cast<std::size_t>(in.entries_size())))
    return std::nullopt;
  std::vector<TypedObject::Entry> entries;
  entries.reserve(static_cast<std::size_t>(in.entries_size()));
  for (const auto& entry : in.entries()) {
    if (!entry.has_value()) {
      fail("entry without value");
      atKey(entry.key());
      return std::nullopt;
    }
    // Passes this object's own depth on; value() adds one only when it meets another object.
    auto value = this->value(entry.value(), depth);
    if (!value) {
      atKey(entry.key());
      return std::nullopt;
    }
    entries.emplace_back(entry.key(), std::move(*value));
  }
  std::string repeated;
  // An empty result is treated as a repeated key. The key's name is requested only when an error
  // text is wanted.
  auto out = TypedObject::fromEntries(std::move(entries), error_ ? &repeated : nullptr);
  if (!out) {
    fail("repeated key");
    atKey(repeated);
  }
  return out;
}

std::optional<Variable> Decoder::variable(const wire::Variable& in) {
  // A variable takes one entry besides what its value takes: one holding an object with three ints
  // costs 1 + 3 = 4.
  if (!takeEntries(1))
    return std::nullopt;
  if (!in.has_value()) {
    fail("variable without value");
    atKey(in.name());
    return std::nullopt;
  }
  // Depth 0, as no object encloses the value yet.
  auto value = this->value(in.value(), 0);
  if (!value) {
    atKey(in.name());
    return std::nullopt;
  }
  return Variable{in.name(), std::move(*value)};
}

bool Decoder::variables(const google::protobuf::RepeatedPtrField<wire::Variable>& in,
                        Variables& out) {
  out.reserve(static_cast<std::size_t>(in.size()));
  for (const auto& v : in) {
    auto variable = this->variable(v);
    // On failure, out keeps the variables decoded so far; the callers discard the whole user or
    // buddy.
    if (!variable)
      return false;
    out.push_back(std::move(*variable));
  }
  return true;
}

}  // namespace

void encode(const Value& value, wire::Value* out) {
  using T = Value::Type;
  // The accessors' results are dereferenced without a test, so each case must use the accessor
  // that matches its type.
  switch (value.type()) {
    case T::Null:
      // Null travels as a flag set to true; the decoder rejects the same field holding false.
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
      // Writes straight into the nested message, so no temporary object is built and copied.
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

std::optional<Value> decode(const wire::Value& in, std::string* error, DecodeBudget* budget) {
  Decoder decoder(error, budget);
  auto out = decoder.value(in, 0);
  decoder.report();
  return out;
}

std::optional<TypedObject> decode(const wire::TypedObject& in, std::string* error,
                                  DecodeBudget* budget) {
  Decoder decoder(error, budget);
  // Starts at 1 because this object is itself the first level; a value reaches the same number by
  // adding one to 0.
  auto out = decoder.object(in, 1);
  decoder.report();
  return out;
}

std::optional<Variable> decode(const wire::Variable& in, std::string* error, DecodeBudget* budget) {
  Decoder decoder(error, budget);
  auto out = decoder.variable(in);
  decoder.report();
  return out;
}

std::optional<User> decode(const wire::User& in, std::string* error, DecodeBudget* budget) {
  Decoder decoder(error, budget);
  User out;
  out.id = in.id();
  out.name = in.name();
  if (!decoder.variables(in.variables(), out.variables)) {
    // The path starts at the variable's name, so the suffix tells whose variable it was, with the
    // name cut to 40 bytes.
    decoder.report(" (in user " + in.name().substr(0, 40) + ")");
    return std::nullopt;
  }
  return out;
}

// An id and a name need none of the checks, so this overload always returns a room and leaves both
// the error and the budget untouched.
std::optional<Room> decode(const wire::Room& in, std::string* /*error*/, DecodeBudget* /*budget*/) {
  return Room{in.id(), in.name()};
}

std::optional<Buddy> decode(const wire::Buddy& in, std::string* error, DecodeBudget* budget) {
  Decoder decoder(error, budget);
  // The buddy itself takes one entry, so even a list of buddies without variables draws on the
  // budget. A buddy with two int variables takes 1 + 2 = 3.
  if (!decoder.takeEntries(1)) {
    decoder.report();
    return std::nullopt;
  }
  Buddy out;
  out.name = in.name();
  out.online = in.online();
  if (!decoder.variables(in.variables(), out.variables)) {
    decoder.report(" (in buddy " + in.name().substr(0, 40) + ")");
    return std::nullopt;
  }
  return out;
}

}  // namespace quintara::net::codec
