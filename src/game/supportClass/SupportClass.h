#pragma once
// What the screens show for numbers, names and times: chip amounts with thousands separators,
// names cut to a text field's width with "...", and elapsed times ("3 minutes ago").

#include <cstdint>
#include <string>

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class SupportClass {
 public:
  // Rounds half-up to one decimal, drops the decimal, groups digits by three with ",":
  // 1234.95 gives "1,235". Whole amounts keep every digit (integer arithmetic); a fraction is
  // multiplied by ten in double arithmetic before the rounding, so 0.95 gives "1". The output
  // holds only digits and "," (a leading "-" for negatives), since the count-up effect parses
  // shown amounts back.
  static std::string formatNumber(double amount);
  // The text, or its longest prefix plus "..." that fits the field's width, measured in the
  // field's current format.
  static std::string convertThreeDotForTextField(const runtime::TextField& field,
                                                 const std::string& text);
  // "{n} {unit} ago", "{n} {unit}s ago", or "Never" from 336 days on; negatives read as 0.
  static std::string convertTimeToString(std::int64_t seconds);
};

}  // namespace quintara::game
