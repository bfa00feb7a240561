/*
 * Turns numbers, or texts holding numbers, into display text. A text first passes through
 * toNumber(), and the double it gives is rounded, written in fixed notation, split at the point
 * and put together again with grouped integer digits. The short money form picks a unit, prints
 * the quotient with two decimals and sends that text through the same path again. No state is kept
 * between calls.
 */
#include "game/mini/StringFormatUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace quintara::game {

namespace {

constexpr int kMaxDecimals = 20;

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether the text is [sign] digits [. digits] [e [sign] digits] with at least one mantissa digit.
bool isDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) {
    ++i;
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) {
      ++i;
      ++digits;
    }
  }
  // One side of the point may be empty, so "5." and ".5" pass, while "." and a lone sign fail
  // here.
  if (digits == 0) {
    return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      ++i;
    }
    std::size_t exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
      ++i;
      ++exponentDigits;
    }
    if (exponentDigits == 0) {
      return false;
    }
  }
  // Characters left over, as in "12px", make the whole text invalid.
  return i == text.size();
}

// The shortest fixed-point text that reads back as `value` (no exponent, no trailing zeros).
std::string shortestFixed(double value) {
  // The longest results fit: the largest double has 309 integer digits, and the smallest ones need
  // some 330 characters including sign and point.
  std::array<char, 400> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (error != std::errc{}) {
    return std::to_string(value);
  }
  // to_chars writes no terminating zero, so the length has to come from end.
  return std::string(buffer.data(), end);
}

// NaN is tested first because each ordered comparison with it is false, which would give
// "-Infinity".
std::string nonFinite(double value) {
  if (std::isnan(value)) {
    return "NaN";
  }
  return value > 0 ? "Infinity" : "-Infinity";
}

// Puts a mark wherever the number of digits still to come is a multiple of three: "1234567" gets
// marks before the 2 (six left) and the 5 (three left). Expects digits only; a leading minus would
// count as a digit and turn "-123" into "-,123".
std::string groupDigits(std::string_view digits, char mark) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      out.push_back(mark);
    }
    out.push_back(digits[i]);
  }
  return out;
}

// x / unit with exactly two decimals, rounded to the nearest, then through numberFormat.
std::string scaled(double x, double unit, std::string_view suffix) {
  std::array<char, 400> buffer{};
  const int length = std::snprintf(buffer.data(), buffer.size(), "%.2f", x / unit);
  // snprintf returns the length it wanted to write, or a negative value on failure, so the length
  // is limited to what the buffer can hold.
  const std::string_view text(buffer.data(),
                              length > 0 ? std::min<std::size_t>(length, buffer.size() - 1) : 0);
  // Reading the text back as a number drops trailing zeros: 12500 by 1000 prints "12.50", which
  // becomes "12.5" and then "12.5K".
  return StringFormatUtils::numberFormat(text) + std::string(suffix);
}

}  // namespace

double StringFormatUtils::toNumber(std::string_view text) {
  // Trimming comes before the empty test, so a text of blanks alone also reads as 0.
  text = trimmed(text);
  if (text.empty()) {
    return 0;
  }
  // from_chars alone would accept "inf" and "nan" and would stop quietly after a valid prefix, so
  // the form is checked first.
  if (!isDecimalNumber(text)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const bool negative = text.front() == '-';
  // from_chars takes no leading plus; either sign is removed here and a minus is applied again at
  // the end.
  if (text.front() == '+' || text.front() == '-') {
    text.remove_prefix(1);
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: what reading it would round to.
    const bool tiny = text.find_first_of("123456789") == std::string_view::npos ||
                      text.find("e-") != std::string_view::npos ||
                      text.find("E-") != std::string_view::npos;
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (error != std::errc{} || end != text.data() + text.size()) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return negative ? -value : value;
}

std::string StringFormatUtils::numberFormat(double value, int decimals, bool forceDecimals,
                                            bool swapSeparators) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  const double p = std::pow(10.0, decimals);
  double rounded = value;
  // A huge value can overflow when multiplied, for example 1e300 with 20 decimals. It is then kept
  // as it is, which loses nothing because doubles of that size have no fraction.
  if (std::isfinite(value) && std::isfinite(value * p)) {
    // 1234.567 with two decimals becomes 123456.7, then 123457 after adding 0.5 and flooring, then
    // 1234.57. With no decimals -2.5 becomes -2, not -3.
    rounded = std::floor(value * p + 0.5) / p;
  }
  if (!std::isfinite(rounded)) {
    return nonFinite(rounded);
  }
  if (rounded == 0) {
    rounded = 0;  // no "-0"
  }
  const std::string text = shortestFixed(rounded);
  const char decimalMark = swapSeparators ? ',' : '.';
  const char groupMark = swapSeparators ? '.' : ',';

  // A view into text, which therefore has to stay alive and unchanged until the digits are
  // grouped.
  std::string_view whole = text;
  std::string fraction;
  if (const std::size_t point = text.find('.'); point != std::string::npos) {
    whole = std::string_view(text).substr(0, point);
    fraction.push_back(decimalMark);
    fraction.append(text, point + 1);
  } else if (forceDecimals) {
    fraction.push_back(decimalMark);
  }
  if (forceDecimals) {
    // The fraction starts with its mark, hence the minus one: ".5" holds one digit and gets one
    // zero for two decimals.
    while (static_cast<int>(fraction.size()) - 1 < decimals) {
      fraction.push_back('0');
    }
  }

  std::string out;
  // The sign is set aside because groupDigits() counts each character as a digit.
  if (!whole.empty() && whole.front() == '-') {
    out.push_back('-');
    whole.remove_prefix(1);
  }
  out += groupDigits(whole, groupMark);
  out += fraction;
  return out;
}

std::string StringFormatUtils::numberFormat(std::string_view value, int decimals,
                                            bool forceDecimals, bool swapSeparators) {
  return numberFormat(toNumber(value), decimals, forceDecimals, swapSeparators);
}

std::string StringFormatUtils::miniMoneyFormat(double value) {
  // Non-finite values leave here, since NaN would fall through to the "K" line and infinity would
  // get a "B". Negative amounts are never shortened: -50000 gives "-50,000".
  if (!std::isfinite(value) || value < 10000) {
    return numberFormat(value);
  }
  // The largest unit is tested first; 1250000 fails this test, passes the next and gives "1.25M".
  if (value >= 1e9) {
    return scaled(value, 1e9, "B");
  }
  if (value >= 1e6) {
    return scaled(value, 1e6, "M");
  }
  return scaled(value, 1e3, "K");
}

std::string StringFormatUtils::miniMoneyFormat(std::string_view value) {
  return miniMoneyFormat(toNumber(value));
}

}  // namespace quintara::game
