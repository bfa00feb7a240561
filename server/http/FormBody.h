#pragma once
// The fields of an application/x-www-form-urlencoded body, read by the services themselves so
// that the bound on a form is theirs (the library's own form limit is built into it). "+" is a
// space and %XX a byte; a "%" not followed by two hex digits stays as it is; a field without "="
// has an empty value. Linear in the body's size; any bytes are safe.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quintara::server {

class FormBody {
 public:
  using Field = std::pair<std::string, std::string>;

  static FormBody parse(std::string_view body);

  // In the order of the body; a name may occur more than once.
  const std::vector<Field>& fields() const { return fields_; }
  // The first value of that name, or nullptr.
  const std::string* find(std::string_view name) const;

 private:
  std::vector<Field> fields_;
};

}  // namespace quintara::server
