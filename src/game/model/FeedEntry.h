#pragma once
// One message of the news feed. "data" is a JSON text whose keys depend on the code; a feed row
// may rewrite it, so entries are shared, not copied.

#include <string>

namespace quintara::game {

struct FeedEntry {
  int id = 0;
  double ago = 0;  // age in seconds
  int refUserId = 0;
  std::string refName;
  std::string refAvatar;
  std::string code;
  std::string data;
};

}  // namespace quintara::game
