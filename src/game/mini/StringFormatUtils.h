#pragma once
// The bonus games' number texts: grouped amounts with a chosen number of decimals, and the short
// money form with K, M and B. Stateless; costs a few string operations per call, so a text that
// counts up every frame may call it.

#include <string>
#include <string_view>

namespace quintara::game {

class StringFormatUtils {
 public:
  // Rounds half up (towards positive infinity) to `decimals` places (clamped to 0..20), writes
  // the shortest text that reads back as the rounded value, groups the integer digits by three
  // and pads the fraction to `decimals` digits when `forceDecimals`. Marks are "," for groups and
  // "." for decimals, swapped when `swapSeparators`. NaN gives "NaN", infinities "Infinity" and
  // "-Infinity". 1234.567 gives "1,234.57".
  static std::string numberFormat(double value, int decimals = 2, bool forceDecimals = false,
                                  bool swapSeparators = false);
  // The same for a numeric text ("2.50"); a text that is not a number gives "NaN".
  static std::string numberFormat(std::string_view value, int decimals = 2,
                                  bool forceDecimals = false, bool swapSeparators = false);

  // Below 10,000 the value as numberFormat writes it; from 10,000 on thousands "K", from a
  // million "M", from a billion "B", each with at most two decimals (the unit is chosen before
  // the rounding: 999999 gives "1,000K"). Not a number: "NaN"; infinities as numberFormat.
  static std::string miniMoneyFormat(double value);
  static std::string miniMoneyFormat(std::string_view value);

  // A text read as a number the way the art tool's scripts read one: surrounding blanks are
  // ignored, an empty text is 0, a decimal number with an optional sign and exponent is its
  // value, anything else NaN.
  static double toNumber(std::string_view text);
};

}  // namespace quintara::game
