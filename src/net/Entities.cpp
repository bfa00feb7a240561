/*
 * Looks up and updates named values by a linear scan of the vector; names stay unique as long as
 * additions go through setVariable().
 */
#include "net/Entities.h"

#include <algorithm>

namespace quintara::net {

const Value* findVariable(const Variables& variables, std::string_view name) {
  for (const auto& v : variables) {
    if (v.name == name)
      return &v.value;
  }
  return nullptr;
}

bool setVariable(Variables& variables, Variable variable) {
  auto it = std::find_if(variables.begin(), variables.end(),
                         [&](const Variable& v) { return v.name == variable.name; });
  if (it == variables.end()) {
    variables.push_back(std::move(variable));
    return true;
  }
  // An equal value is left alone, so callers can report real changes only.
  if (it->value == variable.value)
    return false;
  it->value = std::move(variable.value);
  return true;
}

}  // namespace quintara::net
