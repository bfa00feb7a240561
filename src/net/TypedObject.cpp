/*
 * Implements a tagged value and an ordered collection of named values that can nest in each other.
 * A Value holds one variant alternative, and its readers answer only for exactly that type. A
 * TypedObject keeps its entries in a vector with unique keys, which both bulk construction and
 * put() maintain, and its typed getters combine a key lookup with the matching reader of Value.
 * Equality and debug text recurse through nested objects and arrays.
 */
#include "net/TypedObject.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <unordered_set>

namespace quintara::net {

// Like the other factories, this names the variant alternative explicitly, so that no implicit
// conversion can pick another one, such as a bool ending up as a number.
Value Value::ofBool(bool v) {
  return Value(Data(std::in_place_type<bool>, v));
}
Value Value::ofInt(std::int32_t v) {
  return Value(Data(std::in_place_type<std::int32_t>, v));
}
Value Value::ofLong(std::int64_t v) {
  return Value(Data(std::in_place_type<std::int64_t>, v));
}
Value Value::ofDouble(double v) {
  return Value(Data(std::in_place_type<double>, v));
}
Value Value::ofString(std::string v) {
  return Value(Data(std::in_place_type<std::string>, std::move(v)));
}
Value Value::ofIntArray(IntArray v) {
  return Value(Data(std::in_place_type<IntArray>, std::move(v)));
}
Value Value::ofObject(TypedObject v) {
  // The object moves into a shared constant allocation, so copying the pointer does not copy the
  // tree below it, and holders of the same pointer cannot change it for each other.
  return Value(Data(std::in_place_type<std::shared_ptr<const TypedObject>>,
                    std::make_shared<const TypedObject>(std::move(v))));
}
Value Value::ofObjectArray(ObjectArray v) {
  return Value(Data(std::in_place_type<std::shared_ptr<const ObjectArray>>,
                    std::make_shared<const ObjectArray>(std::move(v))));
}
Value Value::ofIntArrays(IntArrays v) {
  return Value(Data(std::in_place_type<IntArrays>, std::move(v)));
}

// The variant's alternatives are in the order of Type, so the index is the type.
Value::Type Value::type() const {
  // These checks stop the build when a type is added to only one of the two lists, or when Object
  // no longer sits at its alternative's position.
  static_assert(std::variant_size_v<Data> == static_cast<std::size_t>(Type::IntArrays) + 1);
  static_assert(
      std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(Type::Object), Data>,
                     std::shared_ptr<const TypedObject>>);
  return static_cast<Type>(data_.index());
}

// The readers do not convert: a value made by ofInt(5) gives 5 from asInt() but nothing from
// asLong() or asDouble().
std::optional<bool> Value::asBool() const {
  if (auto* v = std::get_if<bool>(&data_))
    return *v;
  return std::nullopt;
}
std::optional<std::int32_t> Value::asInt() const {
  if (auto* v = std::get_if<std::int32_t>(&data_))
    return *v;
  return std::nullopt;
}
std::optional<std::int64_t> Value::asLong() const {
  if (auto* v = std::get_if<std::int64_t>(&data_))
    return *v;
  return std::nullopt;
}
std::optional<double> Value::asDouble() const {
  if (auto* v = std::get_if<double>(&data_))
    return *v;
  return std::nullopt;
}
const std::string* Value::asString() const {
  return std::get_if<std::string>(&data_);
}
const IntArray* Value::asIntArray() const {
  return std::get_if<IntArray>(&data_);
}
// The pointer is borrowed from the shared object, so it must not be used after the last owner of
// that object is gone.
const TypedObject* Value::asObject() const {
  auto* v = std::get_if<std::shared_ptr<const TypedObject>>(&data_);
  return v ? v->get() : nullptr;
}
const ObjectArray* Value::asObjectArray() const {
  auto* v = std::get_if<std::shared_ptr<const ObjectArray>>(&data_);
  return v ? v->get() : nullptr;
}
const IntArrays* Value::asIntArrays() const {
  return std::get_if<IntArrays>(&data_);
}

namespace {

// Compares by content, but takes a shortcut when both pointers name the same object, which avoids
// walking a shared tree.
template <class T>
bool samePointee(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
  if (a == b)
    return true;
  if (!a || !b)
    return false;
  return *a == *b;
}

// Escapes only quotes and backslashes, so a"b becomes "a\"b"; other bytes, line breaks included,
// pass through unchanged.
void appendQuoted(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  out += '"';
}

void appendInts(std::string& out, const IntArray& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i)
      out += ", ";
    out += std::to_string(values[i]);
  }
  out += ']';
}

// Gives the shortest text that reads back as the same double, so 0.1 gives 0.1 and 1.0 gives 1.
// to_chars writes no terminating zero, hence the string is built up to the returned end.
std::string doubleText(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace

bool Value::operator==(const Value& other) const {
  // Values of different types are unequal even when the numbers agree, as with int 1 and long 1.
  // The check also guarantees that the std::get below finds its alternative instead of throwing.
  if (data_.index() != other.data_.index())
    return false;
  return std::visit(
      [&](const auto& mine) -> bool {
        using T = std::decay_t<decltype(mine)>;
        const auto& theirs = std::get<T>(other.data_);
        // The plain comparison of two shared_ptr compares addresses, which would make equal
        // objects that were built separately unequal.
        if constexpr (std::is_same_v<T, std::shared_ptr<const TypedObject>> ||
                      std::is_same_v<T, std::shared_ptr<const ObjectArray>>) {
          return samePointee(mine, theirs);
        } else {
          // Doubles follow the usual rules here: a NaN is unequal even to itself, and 0.0 equals
          // -0.0.
          return mine == theirs;
        }
      },
      data_);
}

std::string Value::debugString() const {
  std::string out;
  // The type prefix keeps values apart that would otherwise print alike, such as int 1 and long 1.
  // In each case the switch has established the type, so the reader's result can be dereferenced
  // unchecked.
  switch (type()) {
    case Type::Null:
      return "null";
    case Type::Bool:
      return *asBool() ? "bool true" : "bool false";
    case Type::Int:
      return "int " + std::to_string(*asInt());
    case Type::Long:
      return "long " + std::to_string(*asLong());
    case Type::Double:
      return "double " + doubleText(*asDouble());
    case Type::String:
      out = "string ";
      appendQuoted(out, *asString());
      return out;
    case Type::IntArray:
      out = "int[] ";
      appendInts(out, *asIntArray());
      return out;
    case Type::Object:
      // Recurses through TypedObject::debugString(), giving for example object {"a": int 1}.
      return "object " + asObject()->debugString();
    case Type::ObjectArray: {
      out = "object[] [";
      const auto& objects = *asObjectArray();
      for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i)
          out += ", ";
        out += objects[i].debugString();
      }
      out += ']';
      return out;
    }
    case Type::IntArrays: {
      // Inner arrays carry no prefix of their own: [1, 2] and [3] print as int[][] [[1, 2], [3]].
      out = "int[][] [";
      const auto& arrays = *asIntArrays();
      for (std::size_t i = 0; i < arrays.size(); ++i) {
        if (i)
          out += ", ";
        appendInts(out, arrays[i]);
      }
      out += ']';
      return out;
    }
  }
  return out;
}

// Takes over the entries in their given order, or refuses them all if a key occurs twice.
// `repeated` then gets the first key found to have occurred before: for a, b, b, a that is b,
// whichever branch below does the search.
std::optional<TypedObject> TypedObject::fromEntries(std::vector<Entry> entries,
                                                    std::string* repeated) {
  // Few keys (the common case) are compared directly; more go through a hash set.
  constexpr std::size_t kDirectLimit = 16;
  const auto report = [&](const std::string& key) {
    if (repeated)
      *repeated = key;
    return std::nullopt;
  };
  // At the limit of 16 entries this takes at most 16 * 15 / 2 = 120 key comparisons and allocates
  // nothing.
  if (entries.size() <= kDirectLimit) {
    for (std::size_t i = 1; i < entries.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (entries[j].first == entries[i].first)
          return report(entries[i].first);
      }
    }
  } else {
    // The views borrow the keys inside `entries`, which must therefore stay untouched until the
    // set is gone; the move comes after this block.
    std::unordered_set<std::string_view> seen;
    seen.reserve(entries.size());
    for (const auto& entry : entries) {
      if (!seen.insert(entry.first).second)
        return report(entry.first);
    }
  }
  TypedObject out;
  out.entries_ = std::move(entries);
  return out;
}

// An existing key keeps its position and only its value changes; a new key goes to the end.
// Putting a into {a, b} therefore leaves the order a, b.
TypedObject& TypedObject::put(std::string key, Value value) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.first == key; });
  if (it != entries_.end()) {
    it->second = std::move(value);
  } else {
    entries_.emplace_back(std::move(key), std::move(value));
  }
  return *this;
}

// Scans linearly, and unique keys make the first match the only one. The pointer refers into the
// entry vector, so a later put() or remove() can invalidate it.
const Value* TypedObject::find(std::string_view key) const {
  for (const auto& e : entries_) {
    if (e.first == key)
      return &e.second;
  }
  return nullptr;
}

bool TypedObject::remove(std::string_view key) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.first == key; });
  if (it == entries_.end())
    return false;
  // Erasing shifts the later entries forward, which preserves their order.
  entries_.erase(it);
  return true;
}

// A missing key and a value of another type both give an empty result here and in the getters
// below; a caller that must tell them apart can use find() and type().
std::optional<bool> TypedObject::getBool(std::string_view key) const {
  auto* v = find(key);
  return v ? v->asBool() : std::nullopt;
}
std::optional<std::int32_t> TypedObject::getInt(std::string_view key) const {
  auto* v = find(key);
  return v ? v->asInt() : std::nullopt;
}
std::optional<std::int64_t> TypedObject::getLong(std::string_view key) const {
  auto* v = find(key);
  return v ? v->asLong() : std::nullopt;
}
std::optional<double> TypedObject::getDouble(std::string_view key) const {
  auto* v = find(key);
  return v ? v->asDouble() : std::nullopt;
}
const std::string* TypedObject::getString(std::string_view key) const {
  auto* v = find(key);
  return v ? v->asString() : nullptr;
}
const IntArray* TypedObject::getIntArray(std::string_view key) const {
  auto* v = find(key);
  return v ? v->asIntArray() : nullptr;
}
const TypedObject* TypedObject::getObject(std::string_view key) const {
  auto* v = find(key);
  return v ? v->asObject() : nullptr;
}
const ObjectArray* TypedObject::getObjectArray(std::string_view key) const {
  auto* v = find(key);
  return v ? v->asObjectArray() : nullptr;
}
const IntArrays* TypedObject::getIntArrays(std::string_view key) const {
  auto* v = find(key);
  return v ? v->asIntArrays() : nullptr;
}

// Prints entries in stored order, so the same keys inserted in another order give different text.
// An empty object gives {}.
std::string TypedObject::debugString() const {
  std::string out = "{";
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i)
      out += ", ";
    appendQuoted(out, entries_[i].first);
    out += ": ";
    out += entries_[i].second.debugString();
  }
  out += '}';
  return out;
}

std::ostream& operator<<(std::ostream& os, const Value& value) {
  return os << value.debugString();
}
std::ostream& operator<<(std::ostream& os, const TypedObject& object) {
  return os << object.debugString();
}

}  // namespace quintara::net
