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
  EXPECT_TRUE(codec::toWire(in).SerializeToString(&bytes));
  wire::TypedObject parsed;
  EXPECT_TRUE(parsed.ParseFromString(bytes));
  std::string error;
  auto out = codec::decode(parsed, &error);
  EXPECT_TRUE(out.has_value()) << error;
  return out.value_or(TypedObject{});
}

struct ValueCase {
  const char* name;
  Value value;
};

TEST(CodecTest, EveryValueTypeRoundTrips) {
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
    ASSERT_NE(back.find("v"), nullptr);
    EXPECT_EQ(back.find("v")->type(), c.value.type());
    EXPECT_EQ(*back.find("v"), c.value);
  }
}

TEST(CodecTest, LongStaysSixtyFourBit) {
  TypedObject o;
  o.putLong("chips", 9007199254740993LL);  // 2^53 + 1, not representable in a double
  EXPECT_EQ(*roundTrip(o).getLong("chips"), 9007199254740993LL);
}

TEST(CodecTest, KeyOrderSurvives) {
  TypedObject o;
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
  o.putInt("i", 1).putLong("l", 2).putNull("n");
  const wire::TypedObject w = codec::toWire(o);
  ASSERT_EQ(w.entries_size(), 3);
  EXPECT_EQ(w.entries(0).value().kind_case(), wire::Value::kIntValue);
  EXPECT_EQ(w.entries(1).value().kind_case(), wire::Value::kLongValue);
  EXPECT_EQ(w.entries(2).value().kind_case(), wire::Value::kNullValue);
  EXPECT_TRUE(w.entries(2).value().null_value());
}

struct MalformedCase {
  const char* name;
  std::function<void(wire::TypedObject&)> build;
  const char* reasonFragment;
};

TEST(CodecTest, MalformedObjectsAreRejected) {
  const std::vector<MalformedCase> cases = {
      {"value with no kind",
       [](wire::TypedObject& o) {
         auto* e = o.add_entries();
         e->set_key("a");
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
    ASSERT_TRUE(parsed.ParseFromString(w.SerializeAsString()));
    std::string error;
    EXPECT_FALSE(codec::decode(parsed, &error).has_value());
    EXPECT_NE(error.find(c.reasonFragment), std::string::npos) << error;
    EXPECT_FALSE(codec::decode(parsed).has_value());  // also without asking why
  }
}

TEST(CodecTest, EntitiesRoundTrip) {
  TypedObject info;
  info.putLong("chips", 100000);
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
