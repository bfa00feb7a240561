#pragma once
// A typed key-value object as the game server speaks it: keys keep the order in which they were
// added and occur at most once. Values carry one of the protocol's types; typed getters treat a
// value of another type as absent, so a reader never guesses a conversion.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quintara::net {

class TypedObject;

using IntArray = std::vector<std::int32_t>;
using IntArrays = std::vector<IntArray>;
using ObjectArray = std::vector<TypedObject>;

struct Null {
  bool operator==(const Null&) const = default;
};

// One typed value. Objects are held through shared pointers so that a Value stays cheap to copy
// and the recursive type is complete; copies share nested objects (treat them as immutable).
class Value {
 public:
  enum class Type {
    Null,
    Bool,
    Int,
    Long,
    Double,
    String,
    IntArray,
    Object,
    ObjectArray,
    IntArrays
  };

  Value() : data_(Null{}) {}
  static Value null() { return Value(); }
  static Value ofBool(bool v);
  static Value ofInt(std::int32_t v);
  static Value ofLong(std::int64_t v);
  static Value ofDouble(double v);
  static Value ofString(std::string v);
  static Value ofIntArray(IntArray v);
  static Value ofObject(TypedObject v);
  static Value ofObjectArray(ObjectArray v);
  static Value ofIntArrays(IntArrays v);

  Type type() const;
  bool isNull() const { return type() == Type::Null; }

  // Each returns the value only when it has exactly that type.
  std::optional<bool> asBool() const;
  std::optional<std::int32_t> asInt() const;
  std::optional<std::int64_t> asLong() const;
  std::optional<double> asDouble() const;
  const std::string* asString() const;
  const IntArray* asIntArray() const;
  const TypedObject* asObject() const;
  const ObjectArray* asObjectArray() const;
  const IntArrays* asIntArrays() const;

  // Deep comparison: nested objects compare by content, not by pointer.
  bool operator==(const Value& other) const;

  // A short readable form, e.g. `int 10`, `string "a"`, `object {...}`.
  std::string debugString() const;

 private:
  using Data = std::variant<Null, bool, std::int32_t, std::int64_t, double, std::string, IntArray,
                            std::shared_ptr<const TypedObject>, std::shared_ptr<const ObjectArray>,
                            IntArrays>;
  explicit Value(Data d) : data_(std::move(d)) {}
  Data data_;
};

class TypedObject {
 public:
  using Entry = std::pair<std::string, Value>;

  TypedObject() = default;
  // An object of these entries in this order, or nothing when a key occurs twice (then
  // `repeated`, if given, receives that key). Linear in the number of entries, where building
  // the object with put() would compare every key with all before it.
  static std::optional<TypedObject> fromEntries(std::vector<Entry> entries,
                                                std::string* repeated = nullptr);

  // Setting an existing key replaces its value in place (its position is kept). Linear in the
  // number of entries.
  TypedObject& put(std::string key, Value value);
  TypedObject& putBool(std::string key, bool v) { return put(std::move(key), Value::ofBool(v)); }
  TypedObject& putInt(std::string key, std::int32_t v) {
    return put(std::move(key), Value::ofInt(v));
  }
  TypedObject& putLong(std::string key, std::int64_t v) {
    return put(std::move(key), Value::ofLong(v));
  }
  TypedObject& putDouble(std::string key, double v) {
    return put(std::move(key), Value::ofDouble(v));
  }
  TypedObject& putString(std::string key, std::string v) {
    return put(std::move(key), Value::ofString(std::move(v)));
  }
  TypedObject& putIntArray(std::string key, IntArray v) {
    return put(std::move(key), Value::ofIntArray(std::move(v)));
  }
  TypedObject& putObject(std::string key, TypedObject v) {
    return put(std::move(key), Value::ofObject(std::move(v)));
  }
  TypedObject& putObjectArray(std::string key, ObjectArray v) {
    return put(std::move(key), Value::ofObjectArray(std::move(v)));
  }
  TypedObject& putIntArrays(std::string key, IntArrays v) {
    return put(std::move(key), Value::ofIntArrays(std::move(v)));
  }
  TypedObject& putNull(std::string key) { return put(std::move(key), Value::null()); }

  bool contains(std::string_view key) const { return find(key) != nullptr; }
  const Value* find(std::string_view key) const;
  bool remove(std::string_view key);

  // Typed getters: absent when the key is missing or holds another type.
  std::optional<bool> getBool(std::string_view key) const;
  std::optional<std::int32_t> getInt(std::string_view key) const;
  std::optional<std::int64_t> getLong(std::string_view key) const;
  std::optional<double> getDouble(std::string_view key) const;
  const std::string* getString(std::string_view key) const;
  const IntArray* getIntArray(std::string_view key) const;
  const TypedObject* getObject(std::string_view key) const;
  const ObjectArray* getObjectArray(std::string_view key) const;
  const IntArrays* getIntArrays(std::string_view key) const;

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool operator==(const TypedObject& other) const { return entries_ == other.entries_; }

  // A short readable form for logs and test failure messages, e.g. {"bet": int 10}.
  std::string debugString() const;

 private:
  std::vector<Entry> entries_;
};

// For test failure messages (GoogleTest picks these up).
std::ostream& operator<<(std::ostream& os, const Value& value);
std::ostream& operator<<(std::ostream& os, const TypedObject& object);

}  // namespace quintara::net
