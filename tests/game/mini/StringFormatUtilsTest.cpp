/*
 * Checks the text that StringFormatUtils makes of numbers, both written out with grouped digits
 * and shortened with K, M or B. The larger tests walk a table with expectations that don't stop
 * the run and print the input of a failing row, so one bad row leaves the others checked. The
 * smaller ones pass text or values that are no finite number, to pin what is read and what comes
 * back as a word.
 */
#include "game/mini/StringFormatUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace quintara::game {
namespace {

struct NumberCase {
  double value;
  int decimals;
  bool forceDecimals;
  bool swapSeparators;
  std::string expected;
};

TEST(StringFormatUtilsTest, NumberFormatRoundsHalfUpAndGroupsTheWholePart) {
  // The number of decimals is an upper limit unless forceDecimals is set: -1234.5 keeps one
  // decimal, while a forced 12.5 is padded to 12.50.
  const NumberCase cases[] = {
      {1234567, 2, false, false, "1,234,567"},
      {1234.567, 2, false, false, "1,234.57"},
      {-1234.5, 2, false, false, "-1,234.5"},
      {-123, 2, false, false, "-123"},         // no mark after the sign
      {-123456, 2, false, false, "-123,456"},  // nor when the digits fill the group
      {999.999, 2, false, false, "1,000"},     // the rounding carries into a new group
      {0.005, 2, false, false, "0.01"},
      {-0.005, 2, false, false, "0"},  // half up is towards positive infinity; no "-0"
      {-1.005, 2, false, false, "-1"},
      {12, 2, true, false, "12.00"},
      {12.5, 2, true, false, "12.50"},
      {1234567.891, 2, false, true, "1.234.567,89"},
      {1234.5, 2, true, true, "1.234,50"},
      {1234.5678, 3, false, false, "1,234.568"},
      {1234.5678, 0, false, false, "1,235"},
      {0, 2, false, false, "0"},
      {100, 2, false, false, "100"},
      {1000, 2, false, false, "1,000"},
      {1e15, 2, false, false, "1,000,000,000,000,000"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(
        StringFormatUtils::numberFormat(c.value, c.decimals, c.forceDecimals, c.swapSeparators),
        c.expected)
        << c.value << " decimals " << c.decimals;
  }
}

TEST(StringFormatUtilsTest, NumberFormatReadsNumericTextAndRefusesOtherText) {
  EXPECT_EQ(StringFormatUtils::numberFormat("2.50"), "2.5");
  // With the value alone, at most two decimals are kept, and blanks around the digits don't
  // matter.
  EXPECT_EQ(StringFormatUtils::numberFormat(" 1234.567 "), "1,234.57");
  EXPECT_EQ(StringFormatUtils::numberFormat("-1e3"), "-1,000");
  EXPECT_EQ(StringFormatUtils::numberFormat(""), "0");
  EXPECT_EQ(StringFormatUtils::numberFormat("12abc"), "NaN");
  EXPECT_EQ(StringFormatUtils::numberFormat("inf"), "NaN");
  EXPECT_EQ(StringFormatUtils::numberFormat("."), "NaN");
  EXPECT_EQ(StringFormatUtils::numberFormat(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(StringFormatUtils::numberFormat(std::numeric_limits<double>::infinity()), "Infinity");
}

TEST(StringFormatUtilsTest, MiniMoneyFormatChoosesTheUnitBeforeRounding) {
  // The unit comes from the unrounded value: 999999 is below a million, so it becomes 999.999
  // thousand, which rounds to 1,000 and keeps its K. Shortening starts at 10000, and a negative
  // amount is written in full.
  const std::pair<double, std::string> cases[] = {
      {9999, "9,999"},
      {10000, "10K"},
      {12340, "12.34K"},
      {99999, "100K"},
      {999999, "1,000K"},
      {1500000, "1.5M"},
      {2000000000, "2B"},
      {25.5, "25.5"},
      {1234.567, "1,234.57"},
      {999999999, "1,000M"},
      {1234567890123, "1,234.57B"},
      {-50000, "-50,000"},
      {0, "0"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(StringFormatUtils::miniMoneyFormat(value), expected) << value;
  }
}

TEST(StringFormatUtilsTest, MiniMoneyFormatOfTextAndOfWhatIsNoNumber) {
  EXPECT_EQ(StringFormatUtils::miniMoneyFormat("2.50"), "2.5");
  // Text that reads as a number gets a unit just as a double does.
  EXPECT_EQ(StringFormatUtils::miniMoneyFormat("1500000"), "1.5M");
  EXPECT_EQ(StringFormatUtils::miniMoneyFormat("chips"), "NaN");
  EXPECT_EQ(StringFormatUtils::miniMoneyFormat(std::nan("")), "NaN");
}

}  // namespace
}  // namespace quintara::game
