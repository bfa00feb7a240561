#pragma once
// Reading a request's params: each getter returns the value or throws RpcError -32602 naming the
// parameter, so a handler reads like its table row.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/Geometry.h"

namespace quintara::automation {

class Params {
 public:
  explicit Params(const nlohmann::json& params) : params_(params) {}

  bool has(const char* key) const;
  std::string string(const char* key) const;
  std::optional<std::string> optionalString(const char* key) const;
  // A whole number in [min, max] (100.0 counts as 100).
  long long whole(const char* key, long long min, long long max) const;
  std::optional<long long> optionalWhole(const char* key, long long min, long long max) const;
  bool optionalBool(const char* key, bool fallback) const;
  // A finite number.
  double number(const char* key) const;
  // The point {"x", "y"}.
  runtime::Point point() const;

 private:
  const nlohmann::json& params_;
};

}  // namespace quintara::automation
