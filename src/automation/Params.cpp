/*
 * The getters check presence, then type, then range, and throw invalid params naming the key when
 * one fails. Presence means has(), so null counts as absent. The optional getters fall back on
 * absence alone: a value of the wrong type still throws. The params object is held by reference
 * and must outlive the Params.
 */
#include "automation/Params.h"

#include <cmath>

#include "automation/RpcError.h"

namespace quintara::automation {

namespace {

std::string quoted(const char* key) {
  return std::string("\"") + key + "\"";
}

}  // namespace

bool Params::has(const char* key) const {
  const auto it = params_.find(key);
  return it != params_.end() && !it->is_null();
}

std::string Params::string(const char* key) const {
  if (!has(key)) {
    throw RpcError::badParams(quoted(key) + " is required");
  }
  // The const operator[] requires the key to exist, which has() has just made sure of.
  const auto& value = params_[key];
  if (!value.is_string()) {
    throw RpcError::badParams(quoted(key) + " must be a string");
  }
  return value.get<std::string>();
}

std::optional<std::string> Params::optionalString(const char* key) const {
  if (!has(key)) {
    return std::nullopt;
  }
  return string(key);
}

long long Params::whole(const char* key, long long min, long long max) const {
  if (!has(key)) {
    throw RpcError::badParams(quoted(key) + " is required");
  }
  const auto& value = params_[key];
  const std::string range = " from " + std::to_string(min) + " to " + std::to_string(max);
  long long n = 0;
  if (value.is_number_integer()) {
    // JSON whole numbers above the long long range are stored unsigned. 18446744073709551615 would
    // become -1 in the conversion, so the limit is checked before it.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
      throw RpcError::badParams(quoted(key) + " must be a whole number" + range);
    }
    n = value.get<long long>();
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    // Checked before the cast, because converting a double outside the long long range is
    // undefined. 1e3 passes as 1000, while 2.5 fails the floor() test.
    if (!std::isfinite(d) || std::floor(d) != d || d < static_cast<double>(min) ||
        d > static_cast<double>(max)) {
      throw RpcError::badParams(quoted(key) + " must be a whole number" + range);
    }
    n = static_cast<long long>(d);
  } else {
    throw RpcError::badParams(quoted(key) + " must be a whole number" + range);
  }
  if (n < min || n > max) {
    throw RpcError::badParams(quoted(key) + " must be a whole number" + range);
  }
  return n;
}

std::optional<long long> Params::optionalWhole(const char* key, long long min,
                                               long long max) const {
  if (!has(key)) {
    return std::nullopt;
  }
  return whole(key, min, max);
}

bool Params::optionalBool(const char* key, bool fallback) const {
  if (!has(key)) {
    return fallback;
  }
  const auto& value = params_[key];
  // Numbers and strings are refused, even 1, 0 and "true".
  if (!value.is_boolean()) {
    throw RpcError::badParams(quoted(key) + " must be true or false");
  }
  return value.get<bool>();
}

double Params::number(const char* key) const {
  if (!has(key)) {
    throw RpcError::badParams(quoted(key) + " is required");
  }
  const auto& value = params_[key];
  if (!value.is_number() || !std::isfinite(value.get<double>())) {
    throw RpcError::badParams(quoted(key) + " must be a number");
  }
  return value.get<double>();
}

runtime::Point Params::point() const {
  // Braces evaluate from left to right, so with both missing the error names "x".
  return {number("x"), number("y")};
}

}  // namespace quintara::automation
