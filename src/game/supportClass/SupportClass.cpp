#include "game/supportClass/SupportClass.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "runtime/TextField.h"

namespace quintara::game {

namespace {

struct TimeUnit {
  std::string_view word;
  std::int64_t factor;
};

// Each factor is how many of the unit make one of the next; a month is exactly four weeks.
constexpr std::array<TimeUnit, 6> TIME_UNITS{
    {{"second", 60}, {"minute", 60}, {"hour", 24}, {"day", 7}, {"week", 4}, {"month", 12}}};

// Byte length of the UTF-8 sequence starting with this byte.
std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80)
    return 1;
  if ((lead >> 5) == 0x6)
    return 2;
  if ((lead >> 4) == 0xE)
    return 3;
  if ((lead >> 3) == 0x1E)
    return 4;
  return 1;
}

}  // namespace

std::string SupportClass::formatNumber(double amount) {
  if (amount == 0) {
    return "0";
  }
  if (amount < 0) {
    return "-" + formatNumber(-amount);
  }
  // Extended precision keeps every digit of a whole amount up to 2^53 through the times-ten step,
  // where a double would already round the last digit away.
  const long double tenths = std::floor(static_cast<long double>(amount) * 10.0L + 0.5L);
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.0Lf", tenths);
  std::string digits(buffer.data());
  digits.pop_back();  // the tenths
  if (digits.empty()) {
    digits = "0";
  }
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) {
      out.push_back(',');
    }
    out.push_back(digits[i]);
  }
  return out;
}

std::string SupportClass::convertThreeDotForTextField(const runtime::TextField& field,
                                                      const std::string& text) {
  // A scratch field in the same format, sized to its text from the left, measures each try the
  // way the target would lay it out.
  const double limit = field.boxWidth();
  auto scratch = runtime::TextField::create();
  scratch->setDefaultTextFormat(field.defaultTextFormat());
  scratch->setAutoSize(runtime::TextAutoSize::Left);
  auto widthOf = [&](const std::string& s) {
    scratch->setText(s);
    return scratch->boxWidth();
  };
  if (widthOf(text) <= limit) {
    return text;
  }
  // Cut at character boundaries, never inside a UTF-8 sequence.
  std::size_t previous = 0;
  for (std::size_t end = 0; end < text.size();) {
    end += utf8Length(static_cast<unsigned char>(text[end]));
    if (widthOf(text.substr(0, end) + "...") > limit) {
      return text.substr(0, previous) + "...";
    }
    previous = end;
  }
  return text.substr(0, previous) + "...";
}

std::string SupportClass::convertTimeToString(std::int64_t seconds) {
  if (seconds < 0) {
    seconds = 0;
  }
  std::int64_t product = 1;
  for (const TimeUnit& unit : TIME_UNITS) {
    const std::int64_t perUnit = product;
    product *= unit.factor;
    if (seconds < product) {
      const std::int64_t n = seconds / perUnit;
      std::string out = std::to_string(n) + " " + std::string(unit.word);
      if (n > 1) {
        out += "s";
      }
      return out + " ago";
    }
  }
  return "Never";
}

}  // namespace quintara::game
