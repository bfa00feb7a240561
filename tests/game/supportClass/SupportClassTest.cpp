/*
 * Checks the text helpers at the values where their result changes: number grouping and rounding,
 * the units of elapsed time, and the shortening of text to a field's width. The first two run
 * through tables of input and expected text. The shortening tests share a fixture and mostly
 * compare against widths measured by a second text field, so they don't depend on the font's exact
 * metrics.
 */
#include "game/supportClass/SupportClass.h"

#include <gtest/gtest.h>

#include "runtime/TextField.h"

namespace quintara::game {
namespace {

// Dropping the tenths after rounding differs from rounding to a whole number: 1234.94 becomes
// 12349 tenths and then 1,234, while 1234.95 becomes 12350 and then 1,235. For negative amounts
// the half moves away from zero, so -1234.95 gives -1,235.
TEST(SupportClassTest, FormatNumberRoundsHalfUpToTenthsThenCutsAndGroups) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {1234, "1,234"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {123456789, "123,456,789"},
      // Whole amounts are exact up to 2^53 and beyond, where a double still holds the integer.
      {9007199254740991.0, "9,007,199,254,740,991"},
      {9007199254740992.0, "9,007,199,254,740,992"},
      {9007199254740994.0, "9,007,199,254,740,994"},
      {999999999999999.0, "999,999,999,999,999"},
      {4611686018427387904.0, "4,611,686,018,427,387,904"},  // 2^62
      // Fractions: the amount times ten in double arithmetic, rounded half up, tenths dropped.
      // 0.95 x 10 and 1.95 x 10 come out as exactly 9.5 and 19.5 there.
      {0.04, "0"},
      {0.05, "0"},
      {0.94, "0"},
      {0.95, "1"},
      {1.94, "1"},
      {1.95, "2"},
      {999.95, "1,000"},
      {1234.94, "1,234"},
      {1234.95, "1,235"},
      {999999.96, "1,000,000"},
      {-5, "-5"},
      {-1234.95, "-1,235"},
      {-1234567, "-1,234,567"},
  };
  for (const auto& [amount, expected] : cases) {
    EXPECT_EQ(SupportClass::formatNumber(amount), expected) << amount;
  }
}

// Units are cut, not rounded: 119 seconds is still 1 minute. A month is 28 days (2419200 s), and
// twelve of them, 336 days or 29030400 s, is where "Never" begins. Zero takes the singular.
TEST(SupportClassTest, ConvertTimeToStringSwitchesUnitsAtEachThreshold) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 second ago"},      {1, "1 second ago"},      {59, "59 seconds ago"},
      {60, "1 minute ago"},     {119, "1 minute ago"},    {3599, "59 minutes ago"},
      {3600, "1 hour ago"},     {7200, "2 hours ago"},    {86399, "23 hours ago"},
      {86400, "1 day ago"},     {604799, "6 days ago"},   {604800, "1 week ago"},
      {2419199, "3 weeks ago"}, {2419200, "1 month ago"}, {29030399, "11 months ago"},
      {29030400, "Never"},
  };
  for (const auto& [seconds, expected] : cases) {
    EXPECT_EQ(SupportClass::convertTimeToString(seconds), expected) << seconds;
  }
}

// Gives each test a fresh field with a fixed format and a width of 120; tests at a width limit set
// their own.
class ThreeDotTest : public ::testing::Test {
 protected:
  ThreeDotTest() {
    field->setDefaultTextFormat(runtime::TextFormat{"Arial", 14, 0xFFFFFF});
    field->setBoxWidth(120);
  }
  runtime::TextField::Ptr field = runtime::TextField::create("userName");
};

TEST_F(ThreeDotTest, TextThatFitsIsUnchanged) {
  EXPECT_EQ(SupportClass::convertThreeDotForTextField(*field, "Ada"), "Ada");
}

TEST_F(ThreeDotTest, LongTextIsCutToTheLongestPrefixThatFitsWithDots) {
  const std::string name = "Bartholomew Montgomery-Featherstonehaugh";
  const std::string cut = SupportClass::convertThreeDotForTextField(*field, name);
  // Guards the substr calls below and also demands at least one kept character before the dots.
  ASSERT_GT(cut.size(), 3u);
  ASSERT_EQ(cut.substr(cut.size() - 3), "...");
  const std::string prefix = cut.substr(0, cut.size() - 3);
  // rfind from position 0 can match only at the start, so this is a starts-with check.
  EXPECT_EQ(name.rfind(prefix, 0), 0u);

  auto measure = runtime::TextField::create();
  measure->setDefaultTextFormat(field->defaultTextFormat());
  // With auto-size the box takes the width of its text, which makes boxWidth a ruler; the format
  // must be the field's own for the widths to compare.
  measure->setAutoSize(runtime::TextAutoSize::Left);
  measure->setText(cut);
  EXPECT_LE(measure->boxWidth(), field->boxWidth());
  // One more character would not fit: the prefix is the longest.
  measure->setText(name.substr(0, prefix.size() + 1) + "...");
  EXPECT_GT(measure->boxWidth(), field->boxWidth());
}

TEST_F(ThreeDotTest, TextOneCharacterTooWideLosesAtLeastThatCharacterAndGainsDots) {
  const std::string name = "Guinevere Pendragon";
  // The field is exactly as wide as the text without its last character.
  auto measure = runtime::TextField::create();
  measure->setDefaultTextFormat(field->defaultTextFormat());
  measure->setAutoSize(runtime::TextAutoSize::Left);
  measure->setText(name.substr(0, name.size() - 1));
  // The width is taken before measure receives the full name, which then has to come out wider.
  field->setBoxWidth(measure->boxWidth());
  measure->setText(name);
  ASSERT_GT(measure->boxWidth(), field->boxWidth());

  const std::string cut = SupportClass::convertThreeDotForTextField(*field, name);
  ASSERT_GE(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  // The name has 19 characters, so at most 18 may stay; the dots need room too, so fewer usually
  // do.
  EXPECT_LE(cut.size() - 3, name.size() - 1);
  EXPECT_EQ(name.rfind(cut.substr(0, cut.size() - 3), 0), 0u);
  // A text exactly as wide as the field fits: it comes back unchanged.
  EXPECT_EQ(SupportClass::convertThreeDotForTextField(*field, name.substr(0, name.size() - 1)),
            name.substr(0, name.size() - 1));
}

// The prefix may shrink to nothing, but the dots remain, so the result is not empty even at width
// 4.
TEST_F(ThreeDotTest, FieldTooNarrowForOneCharacterGivesDotsAlone) {
  field->setBoxWidth(4);
  EXPECT_EQ(SupportClass::convertThreeDotForTextField(*field, "Wolfgang"), "...");
}

}  // namespace
}  // namespace quintara::game
