/*
 * Checks that a form body is split into decoded name and value pairs, kept in order with
 * duplicates, and that lookup by name returns the first match or null.
 */
#include "server/http/FormBody.h"

#include <gtest/gtest.h>

namespace quintara::server {
namespace {

using Fields = std::vector<FormBody::Field>;

TEST(FormBody, DecodesFieldsInTheirOrder) {
  // Empty pieces between ampersands vanish, a name without "=" gets an empty value, and only the
  // first "=" separates. A plain "+" becomes a space, while %2B yields a real plus.
  const struct {
    const char* body;
    Fields fields;
  } cases[] = {
      {"signedData=%7B%22a%22%3A1%7D&signature=ab%2Bc%2F%3D%3D",
       {{"signedData", R"({"a":1})"}, {"signature", "ab+c/=="}}},
      {"a=x+y&b=%41%62", {{"a", "x y"}, {"b", "Ab"}}},
      {"", {}},
      {"&&a=1&&", {{"a", "1"}}},
      {"flag&a=", {{"flag", ""}, {"a", ""}}},
      {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
      {"a=b=c", {{"a", "b=c"}}},
      // Broken escapes stay as they are, to the last byte.
      {"a=%zz&b=%4&c=%", {{"a", "%zz"}, {"b", "%4"}, {"c", "%"}}},
      {"%00=%FF", {{std::string(1, '\0'), std::string(1, '\xFF')}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormBody::parse(c.body).fields(), c.fields) << c.body;
  }
}

TEST(FormBody, FindsTheFirstValueOfAName) {
  const FormBody form = FormBody::parse("a=1&b=2&a=3");
  ASSERT_NE(form.find("a"), nullptr);
  EXPECT_EQ(*form.find("a"), "1");
  EXPECT_EQ(*form.find("b"), "2");
  EXPECT_EQ(form.find("c"), nullptr);
}

}  // namespace
}  // namespace quintara::server
