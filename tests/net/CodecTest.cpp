/*
 * Checks the codec that turns typed objects, users, buddies and rooms into protobuf messages and
 * back. Good values go through toWire or encode and then decode, and have to come back equal in
 * type, value and key order. Bad messages are built directly on the wire types, and decode has to
 * return an empty optional with an error that says what was wrong or where. A DecodeBudget passed
 * to several decode calls makes them share one frame's limit on entries.
 */
#include "net/Codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

namespace quintara::net {
namespace {

// Encode, serialize, parse, decode: what a peer would see.
TypedObject roundTrip(const TypedObject& in) {
  std::string bytes;
  // EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
  // that returns an object.
  EXPECT_TRUE(codec::toWire(in).SerializeToString(&bytes));
  wire::TypedObject parsed;
  EXPECT_TRUE(parsed.ParseFromString(bytes));
  std::string error;
  auto out = codec::decode(parsed, &error);
  EXPECT_TRUE(out.has_value()) << error;
  // After a failed decode the caller gets an empty object, so the test goes on and reports its own
  // mismatch as well.
  return out.value_or(TypedObject{});
}

struct ValueCase {
  const char* name;
  Value value;
};

TEST(CodecTest, EveryValueTypeRoundTrips) {
  // Reused below as a nested object and as an array element, so nested content is compared as
  // well.
  TypedObject inner;
  inner.putString("k", "v").putInt("n", 3);
  const std::vector<ValueCase> cases = {
      {"null", Value::null()},
      {"bool true", Value::ofBool(true)},
      {"bool false", Value::ofBool(false)},
      {"int min", Value::ofInt(std::numeric_limits<std::int32_t>::min())},
      {"int max", Value::ofInt(std::numeric_limits<std::int32_t>::max())},
      {"int zero", Value::ofInt(0)},
      {"long min", Value::ofLong(std::numeric_limits<std::int64_t>::min())},
      {"long max", Value::ofLong(std::numeric_limits<std::int64_t>::max())},
      {"long beyond double precision", Value::ofLong((1LL << 53) + 1)},
      {"double", Value::ofDouble(-1234.5625)},
      {"double zero", Value::ofDouble(0.0)},
      {"double infinity", Value::ofDouble(std::numeric_limits<double>::infinity())},
      {"string", Value::ofString("h\xC3\xA9llo")},
      {"empty string", Value::ofString("")},
      {"int array", Value::ofIntArray({-1, 0, 1, 1 << 30})},
      {"empty int array", Value::ofIntArray({})},
      {"object", Value::ofObject(inner)},
      {"empty object", Value::ofObject({})},
      {"object array", Value::ofObjectArray({inner, TypedObject{}, inner})},
      {"int arrays", Value::ofIntArrays({{1, 2}, {}, {3}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TypedObject o;
    o.put("v", c.value);
    const TypedObject back = roundTrip(o);
    // Has to be an ASSERT, since the next lines dereference the result.
    ASSERT_NE(back.find("v"), nullptr);
    // The type is compared separately, so an int that came back as a long is reported as exactly
    // that.
    EXPECT_EQ(back.find("v")->type(), c.value.type());
    EXPECT_EQ(*back.find("v"), c.value);
  }
}

TEST(CodecTest, LongStaysSixtyFourBit) {
  TypedObject o;
  o.putLong("chips", 9007199254740993LL);  // 2^53 + 1, not representable in a double
  // Read and compared within one expression, because roundTrip returns a temporary that is gone
  // afterwards.
  EXPECT_EQ(*roundTrip(o).getLong("chips"), 9007199254740993LL);
}

TEST(CodecTest, KeyOrderSurvives) {
  TypedObject o;
  // The keys are deliberately out of alphabetical order: a sorted map would give a, command, m,
  // nested, z instead of z, a, m, command, nested.
  o.putInt("z", 1).putInt("a", 2).putInt("m", 3).putString("command", "spin");
  TypedObject nested;
  nested.putBool("y", true).putBool("b", false);
  o.putObject("nested", nested);
  const TypedObject back = roundTrip(o);
  EXPECT_EQ(back, o);
  std::vector<std::string> keys;
  for (const auto& e : back.entries())
    keys.push_back(e.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m", "command", "nested"}));
  std::vector<std::string> nestedKeys;
  for (const auto& e : back.getObject("nested")->entries())
    nestedKeys.push_back(e.first);
  EXPECT_EQ(nestedKeys, (std::vector<std::string>{"y", "b"}));
}

TEST(CodecTest, EncodingUsesTheProtocolFields) {
  TypedObject o;
  // The long is 2, which would fit in an int. The kind on the wire follows the put method used,
  // not the size of the number.
  o.putInt("i", 1).putLong("l", 2).putNull("n");
  const wire::TypedObject w = codec::toWire(o);
  ASSERT_EQ(w.entries_size(), 3);
  EXPECT_EQ(w.entries(0).value().kind_case(), wire::Value::kIntValue);
  EXPECT_EQ(w.entries(1).value().kind_case(), wire::Value::kLongValue);
  EXPECT_EQ(w.entries(2).value().kind_case(), wire::Value::kNullValue);
  // Null travels as null_value set to true; the same field set to false is rejected as malformed
  // further down.
  EXPECT_TRUE(w.entries(2).value().null_value());
}

struct MalformedCase {
  const char* name;
  // Fills the wire object directly, since these shapes have to reach decode without passing
  // through toWire.
  std::function<void(wire::TypedObject&)> build;
  // Text the error must contain: either the reason or the path to the bad entry, such as
  // "outer.inner" or "list[1].x".
  const char* reasonFragment;
};

TEST(CodecTest, MalformedObjectsAreRejected) {
  const std::vector<MalformedCase> cases = {
      {"value with no kind",
       [](wire::TypedObject& o) {
         auto* e = o.add_entries();
         e->set_key("a");
         // Calling mutable_value makes the value present while leaving its kind unset, which is a
         // different error from an entry that has no value at all.
         e->mutable_value();
       },
       "no kind"},
      {"false null",
       [](wire::TypedObject& o) {
         auto* e = o.add_entries();
         e->set_key("a");
         e->mutable_value()->set_null_value(false);
       },
       "null_value is false"},
      {"repeated key",
       [](wire::TypedObject& o) {
         for (int i = 0; i < 2; ++i) {
           auto* e = o.add_entries();
           e->set_key("a");
           e->mutable_value()->set_int_value(i);
         }
       },
       "repeated key"},
      {"repeated key among many (hashed check)",
       [](wire::TypedObject& o) {
         for (int i = 0; i < 40; ++i) {
           auto* e = o.add_entries();
           // The last of the 40 entries repeats the key made at i = 3, so the first 39 keys are
           // distinct and the clash shows up only at the end.
           e->set_key(i == 39 ? "k3" : "k" + std::to_string(i));
           e->mutable_value()->set_int_value(i);
         }
       },
       "repeated key"},
      {"entry without value", [](wire::TypedObject& o) { o.add_entries()->set_key("a"); },
       "entry without value"},
      {"no kind nested in an object",
       [](wire::TypedObject& o) {
         auto* e = o.add_entries();
         e->set_key("outer");
         auto* inner = e->mutable_value()->mutable_object()->add_entries();
         inner->set_key("inner");
         inner->mutable_value();
       },
       "outer.inner"},
      {"repeated key inside an object array",
       [](wire::TypedObject& o) {
         auto* e = o.add_entries();
         e->set_key("list");
         auto* arr = e->mutable_value()->mutable_object_array();
         // An empty first object, so that the fault sits in the second one and the path must carry
         // index 1.
         arr->add_objects();
         auto* second = arr->add_objects();
         for (int i = 0; i < 2; ++i) {
           auto* x = second->add_entries();
           x->set_key("x");
           x->mutable_value()->set_bool_value(true);
         }
       },
       "list[1].x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wire::TypedObject w;
    c.build(w);
    // Through bytes, as a peer would send it.
    wire::TypedObject parsed;
    // Parsing has to succeed: these messages are valid protobuf, and it is decode that must turn
    // them down.
    ASSERT_TRUE(parsed.ParseFromString(w.SerializeAsString()));
    std::string error;
    EXPECT_FALSE(codec::decode(parsed, &error).has_value());
    EXPECT_NE(error.find(c.reasonFragment), std::string::npos) << error;
    EXPECT_FALSE(codec::decode(parsed).has_value());  // also without asking why
  }
}

// An object holding `entries` int entries, keys "k0", "k1", ...
wire::TypedObject wideObject(int entries) {
  wire::TypedObject o;
  for (int i = 0; i < entries; ++i) {
    auto* e = o.add_entries();
    // Distinct keys, so a wide object can fail for its size but not for a repeated key.
    e->set_key("k" + std::to_string(i));
    e->mutable_value()->set_int_value(i);
  }
  return o;
}

// Objects nested `depth` deep (the outer one counts as one), through objects or object arrays.
wire::TypedObject deepObject(int depth, bool throughArrays) {
  wire::TypedObject outer;
  wire::TypedObject* level = &outer;
  // Starts at 1 because the outer object is the first level: depth 1 adds no nesting, depth 3 adds
  // two objects under "d". The innermost one gets the leaf.
  for (int d = 1; d < depth; ++d) {
    auto* e = level->add_entries();
    e->set_key("d");
    level = throughArrays ? e->mutable_value()->mutable_object_array()->add_objects()
                          : e->mutable_value()->mutable_object();
  }
  level->add_entries()->set_key("leaf");
  level->mutable_entries(0)->mutable_value()->set_bool_value(true);
  return outer;
}

TEST(CodecTest, AMessageOverTheBoundsOfOneFrameIsMalformed) {
  struct Case {
    const char* name;
    wire::TypedObject object;
    bool accepted;
    const char* reasonFragment;
  };
  // Taken from the codec's own constant, so the cases move with the bound.
  const int most = static_cast<int>(codec::kMaxEntriesPerFrame);
  // Holds as many empty objects as the bound allows entries; the "list" entry that carries them is
  // one more and takes the total over.
  wire::TypedObject manyInArrays;
  auto* list = manyInArrays.add_entries();
  list->set_key("list");
  for (int i = 0; i < most; ++i) {
    list->mutable_value()->mutable_object_array()->add_objects();
  }
  const Case cases[] = {
      {"entries at the bound", wideObject(most), true, ""},
      {"one entry over", wideObject(most + 1), false, "entries"},
      {"objects of an object array count too", manyInArrays, false, "entries"},
      {"nesting at the bound", deepObject(codec::kMaxNesting, false), true, ""},
      {"one level deeper", deepObject(codec::kMaxNesting + 1, false), false, "nested deeper"},
      {"one level deeper through object arrays", deepObject(codec::kMaxNesting + 1, true), false,
       "nested deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wire::TypedObject parsed;
    ASSERT_TRUE(parsed.ParseFromString(c.object.SerializeAsString()));
    std::string error;
    EXPECT_EQ(codec::decode(parsed, &error).has_value(), c.accepted) << error;
    // For the accepted cases the fragment is empty, and searching for an empty string succeeds at
    // position 0, so this line checks only the refused ones.
    EXPECT_NE(error.find(c.reasonFragment), std::string::npos) << error;
  }
}

TEST(CodecTest, TheBoundsHoldForAllPartsOfOneFrameTogether) {
  // The two halves must exceed the bound together, which needs an even bound: with 1000 they are
  // 500 and 501, 1001 in all. With 1001 they would still be 500 and 501 and would just fit.
  const int half = static_cast<int>(codec::kMaxEntriesPerFrame / 2);
  const wire::TypedObject first = wideObject(half);
  const wire::TypedObject second = wideObject(half + 1);
  // Both calls get the same budget, so what the first object uses up is missing for the second.
  codec::DecodeBudget frame;
  EXPECT_TRUE(codec::decode(first, nullptr, &frame).has_value());
  std::string error;
  EXPECT_FALSE(codec::decode(second, &error, &frame).has_value());
  EXPECT_NE(error.find("entries"), std::string::npos) << error;
  // Each message alone, with a budget of its own, is within the bound.
  EXPECT_TRUE(codec::decode(second).has_value());

  // A buddy's variables count as entries of the frame.
  wire::Buddy buddy;
  buddy.set_name("7");
  // The loop runs up to and including half, giving half + 1 variables, as many as the second
  // object has entries.
  for (int i = 0; i <= half; ++i) {
    auto* v = buddy.add_variables();
    v->set_name("v" + std::to_string(i));
    v->mutable_value()->set_int_value(i);
  }
  // A fresh budget, because the earlier one has already been spent on the two objects.
  codec::DecodeBudget another;
  EXPECT_TRUE(codec::decode(first, nullptr, &another).has_value());
  EXPECT_FALSE(codec::decode(buddy, nullptr, &another).has_value());
}

TEST(CodecTest, AnErrorPathKeepsLongKeysShort) {
  wire::TypedObject o;
  auto* e = o.add_entries();
  // The key is 100000 characters long, yet the whole error must stay under 200 and still end the
  // path with the inner key, so the long part has to be shortened and not the tail.
  e->set_key(std::string(100000, 'k'));
  auto* inner = e->mutable_value()->mutable_object()->add_entries();
  inner->set_key("bad");
  inner->mutable_value();
  std::string error;
  EXPECT_FALSE(codec::decode(o, &error).has_value());
  EXPECT_NE(error.find(".bad"), std::string::npos) << error;
  EXPECT_LT(error.size(), 200u);
}

TEST(CodecTest, EntitiesRoundTrip) {
  TypedObject info;
  info.putLong("chips", 100000);
  // One variable holds a filled object and the other an empty one; the empty one must come back
  // too and not be dropped.
  User user{42, "42", {{"gameInfo", Value::ofObject(info)}, {"userInfo", Value::ofObject({})}}};
  wire::User wu;
  codec::encode(user, &wu);
  EXPECT_EQ(codec::decode(wu), user);

  Buddy buddy{"7", true, {{"gameInfo", Value::ofObject(info)}}};
  wire::Buddy wb;
  codec::encode(buddy, &wb);
  EXPECT_EQ(codec::decode(wb), buddy);

  Room room{1, "QXRoom"};
  wire::Room wr;
  codec::encode(room, &wr);
  EXPECT_EQ(codec::decode(wr), room);
}

TEST(CodecTest, VariableWithoutValueIsMalformed) {
  wire::User wu;
  wu.set_id(1);
  // Only the name is set, so the value is absent. The error has to name the variable.
  wu.add_variables()->set_name("gameInfo");
  std::string error;
  EXPECT_FALSE(codec::decode(wu, &error).has_value());
  EXPECT_NE(error.find("gameInfo"), std::string::npos) << error;

  wire::Buddy wb;
  wb.add_variables()->set_name("userInfo");
  wb.mutable_variables(0)->mutable_value();  // present but no kind
  EXPECT_FALSE(codec::decode(wb).has_value());
}

TEST(EntitiesTest, SetVariableReplacesByNameAndReportsChange) {
  Variables vars;
  // setVariable returns true when the list changed: adding "a" and "b" does, setting "a" to 1
  // again does not, and setting it to 3 does. The new value replaces the old in its place, so
  // there are still two entries and "a" is still first.
  EXPECT_TRUE(setVariable(vars, {"a", Value::ofInt(1)}));
  EXPECT_TRUE(setVariable(vars, {"b", Value::ofInt(2)}));
  EXPECT_FALSE(setVariable(vars, {"a", Value::ofInt(1)}));
  EXPECT_TRUE(setVariable(vars, {"a", Value::ofInt(3)}));
  ASSERT_EQ(vars.size(), 2u);
  EXPECT_EQ(vars[0].name, "a");
  EXPECT_EQ(*findVariable(vars, "a"), Value::ofInt(3));
  EXPECT_EQ(findVariable(vars, "c"), nullptr);
}

}  // namespace
}  // namespace quintara::net
