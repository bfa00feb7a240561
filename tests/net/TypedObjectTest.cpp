/*
 * Exercises an ordered map from string keys to typed values: insertion order, lookup by exact
 * type, deep equality, debug text and building from a list of entries. A shared sample holding one
 * entry of each value type feeds the getter and equality tests, so a new value type belongs there
 * too. The remaining tests build small objects of their own.
 */
#include "net/TypedObject.h"

#include <gtest/gtest.h>

namespace quintara::net {
namespace {

// Each key is named after the type of its value, which lets the getter test derive the expected
// result from the key alone. The long is 2 to the power of 40, too large for 32 bits, so a
// narrowed value would show.
TypedObject sample() {
  TypedObject nested;
  nested.putInt("x", 1);
  TypedObject o;
  o.putNull("null")
      .putBool("bool", true)
      .putInt("int", -7)
      .putLong("long", 1LL << 40)
      .putDouble("double", 2.5)
      .putString("string", "text")
      .putIntArray("intArray", {1, 2, 3})
      .putObject("object", nested)
      .putObjectArray("objectArray", {nested, nested})
      .putIntArrays("intArrays", {{1}, {2, 3}});
  return o;
}

TEST(TypedObjectTest, KeepsInsertionOrderAndReplacesInPlace) {
  TypedObject o;
  o.putInt("b", 1).putInt("a", 2).putInt("c", 3);
  // Replacing changes both value and type but keeps the position: the order stays b, a, c, and the
  // old int is no longer found.
  o.putString("a", "now a string");
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o.entries()[0].first, "b");
  EXPECT_EQ(o.entries()[1].first, "a");
  EXPECT_EQ(o.entries()[2].first, "c");
  EXPECT_EQ(*o.getString("a"), "now a string");
  EXPECT_FALSE(o.getInt("a"));
}

TEST(TypedObjectTest, RemoveAndContains) {
  TypedObject o;
  o.putInt("a", 1).putInt("b", 2);
  EXPECT_TRUE(o.remove("a"));
  // The second removal finds nothing and reports false.
  EXPECT_FALSE(o.remove("a"));
  EXPECT_FALSE(o.contains("a"));
  EXPECT_TRUE(o.contains("b"));
  // Later entries move up, so b is now at index 0.
  EXPECT_EQ(o.entries()[0].first, "b");
}

// Every typed getter answers only for its own type: for each key of the sample, exactly the
// getter of that key's type sees a value, and a missing key is absent for every getter.
TEST(TypedObjectTest, TypedGettersTreatOtherTypesAsAbsent) {
  const TypedObject o = sample();
  const std::vector<std::string> keys = {"null",        "bool",      "int",      "long",
                                         "double",      "string",    "intArray", "object",
                                         "objectArray", "intArrays", "missing"};
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(o.getBool(key).has_value(), key == "bool");
    EXPECT_EQ(o.getInt(key).has_value(), key == "int");
    EXPECT_EQ(o.getLong(key).has_value(), key == "long");
    EXPECT_EQ(o.getDouble(key).has_value(), key == "double");
    EXPECT_EQ(o.getString(key) != nullptr, key == "string");
    EXPECT_EQ(o.getIntArray(key) != nullptr, key == "intArray");
    EXPECT_EQ(o.getObject(key) != nullptr, key == "object");
    EXPECT_EQ(o.getObjectArray(key) != nullptr, key == "objectArray");
    EXPECT_EQ(o.getIntArrays(key) != nullptr, key == "intArrays");
    EXPECT_EQ(o.contains(key), key != "missing");
  }
  // A stored null is still an entry: contains and find see it although no typed getter does,
  // unlike the missing key.
  EXPECT_TRUE(o.find("null")->isNull());
  EXPECT_EQ(*o.getLong("long"), 1LL << 40);
  EXPECT_EQ(*o.getInt("int"), -7);
  EXPECT_EQ(*o.getDouble("double"), 2.5);
  EXPECT_EQ(*o.getIntArray("intArray"), (IntArray{1, 2, 3}));
  EXPECT_EQ(*o.getObject("object")->getInt("x"), 1);
  EXPECT_EQ(o.getObjectArray("objectArray")->size(), 2u);
  EXPECT_EQ(*o.getIntArrays("intArrays"), (IntArrays{{1}, {2, 3}}));
}

// The type comes from the factory, not from the argument: the literal 0 gives an int, a long or a
// double, and empty arrays keep their own types.
TEST(TypedObjectTest, ValueTypesMatchTheirFactories) {
  EXPECT_EQ(Value().type(), Value::Type::Null);
  EXPECT_EQ(Value::ofBool(false).type(), Value::Type::Bool);
  EXPECT_EQ(Value::ofInt(0).type(), Value::Type::Int);
  EXPECT_EQ(Value::ofLong(0).type(), Value::Type::Long);
  EXPECT_EQ(Value::ofDouble(0).type(), Value::Type::Double);
  EXPECT_EQ(Value::ofString("").type(), Value::Type::String);
  EXPECT_EQ(Value::ofIntArray({}).type(), Value::Type::IntArray);
  EXPECT_EQ(Value::ofObject({}).type(), Value::Type::Object);
  EXPECT_EQ(Value::ofObjectArray({}).type(), Value::Type::ObjectArray);
  EXPECT_EQ(Value::ofIntArrays({}).type(), Value::Type::IntArrays);
}

TEST(TypedObjectTest, EqualityIsDeepAndTypeAndOrderSensitive) {
  EXPECT_EQ(sample(), sample());  // nested objects are distinct pointers with equal content
  // Equal numbers of different types are different values.
  EXPECT_NE(Value::ofInt(1), Value::ofLong(1));
  EXPECT_NE(Value::ofInt(1), Value::ofDouble(1));
  TypedObject ab, ba;
  ab.putInt("a", 1).putInt("b", 2);
  ba.putInt("b", 2).putInt("a", 1);
  // Same keys and values, but inserted in another order.
  EXPECT_NE(ab, ba);
  TypedObject changed = sample();
  TypedObject nested;
  // Only the x inside the nested object differs, 2 instead of 1, so the comparison has to descend
  // into it.
  nested.putInt("x", 2);
  changed.putObject("object", nested);
  EXPECT_NE(changed, sample());
}

TEST(TypedObjectTest, DebugStringNamesTypes) {
  TypedObject o;
  // The quote inside the string must come out escaped, and numbers carry their type so that int 10
  // and long 10 can be told apart.
  o.putInt("bet", 10).putString("s", "a\"b").putLong("l", 5).putNull("n").putIntArray("i", {1, 2});
  EXPECT_EQ(o.debugString(),
            R"({"bet": int 10, "s": string "a\"b", "l": long 5, "n": null, "i": int[] [1, 2]})");
}

TEST(TypedObjectTest, FromEntriesKeepsTheOrderAndRefusesARepeatedKey) {
  // Few entries are compared directly, many through a hash set: both ways.
  for (const int count : {3, 40}) {
    SCOPED_TRACE(count);
    // Names count down while values count up: for a count of 3 the entries are k3=0, k2=1, k1=2.
    // Sorting by key would therefore break the order check, and k1 always holds count - 1.
    std::vector<TypedObject::Entry> entries;
    for (int i = 0; i < count; ++i)
      entries.emplace_back("k" + std::to_string(count - i), Value::ofInt(i));
    const auto object = TypedObject::fromEntries(entries);
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ(object->entries(), entries);
    EXPECT_EQ(object->getInt("k1"), count - 1);

    // Both counts already contain k2. The new entry has a null value instead of an int, so it is
    // the key alone that causes the refusal.
    entries.emplace_back("k2", Value::null());
    std::string repeated;
    EXPECT_FALSE(TypedObject::fromEntries(entries, &repeated).has_value());
    EXPECT_EQ(repeated, "k2");
  }
}

}  // namespace
}  // namespace quintara::net
