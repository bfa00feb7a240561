#pragma once
// The JSON text of a short int array as the slot tables keep it ("[0,1,2]"): the chosen pay
// lines and the picked gifts. Hand-rolled because it runs on every spin.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara::server {

class IntListText {
 public:
  static std::string format(const std::vector<std::int32_t>& values);
  // Nothing when the text is not a JSON array of 32-bit integers.
  static std::optional<std::vector<std::int32_t>> parse(std::string_view text);
};

}  // namespace quintara::server
