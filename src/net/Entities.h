#pragma once
// The game server's entities as the client library and the server's core hold them: users with
// their variables, rooms and buddies. Plain values, free of any wire or socket type.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/TypedObject.h"

namespace quintara::net {

// A named value kept on a user or a buddy ("userInfo", "gameInfo", both objects).
struct Variable {
  std::string name;
  Value value;
  bool operator==(const Variable&) const = default;
};
using Variables = std::vector<Variable>;

// The variable of that name, or nullptr.
const Value* findVariable(const Variables& variables, std::string_view name);
// Replaces the variable of the same name in place, or appends it. Returns true when the list
// changed (a new variable or a different value).
bool setVariable(Variables& variables, Variable variable);

struct User {
  std::int32_t id = 0;
  std::string name;  // the decimal text of the numeric id
  Variables variables;
  const Value* variable(std::string_view n) const { return findVariable(variables, n); }
  bool operator==(const User&) const = default;
};

struct Room {
  std::int32_t id = 0;
  std::string name;
  bool operator==(const Room&) const = default;
};

struct Buddy {
  std::string name;
  bool online = false;
  Variables variables;
  const Value* variable(std::string_view n) const { return findVariable(variables, n); }
  bool operator==(const Buddy&) const = default;
};

}  // namespace quintara::net
