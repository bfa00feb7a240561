#include "game/supportClass/SupportClass.h"

#include <array>
#include <cmath>
#include <cstdint>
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

constexpr double TWO_TO_64 = 18446744073709551616.0;

}  // namespace

std::string SupportClass::formatNumber(double amount) {
  if (amount == 0) {
    return "0";
  }
  // The sign goes in front of the magnitude's digits (put there rather than prepended: GCC 12
  // reports a false overlap for a string prepended to a returned one).
  const bool negative = amount < 0;
  if (negative) {
    amount = -amount;
  }
  std::string digits;
  if (std::isfinite(amount) && amount < TWO_TO_64) {
    // Chips are whole: those go through integer arithmetic, where every digit is exact.
    std::uint64_t whole = static_cast<std::uint64_t>(amount);
    if (static_cast<double>(whole) != amount) {
      // A fraction (below 2^52, since larger doubles are whole): the amount times ten in double
      // arithmetic, rounded half up, and the tenths dropped.
      const double tenths = amount * 10;
      double rounded = std::floor(tenths);
      if (tenths - rounded >= 0.5) {
        rounded += 1;
      }
      whole = static_cast<std::uint64_t>(rounded) / 10;
    }
    digits = std::to_string(whole);
  } else {
    std::array<char, 400> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.0f", amount);
    digits = buffer.data();
  }
  std::string out;
  out.reserve(1 + digits.size() + digits.size() / 3);
  if (negative) {
    out.push_back('-');
  }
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
