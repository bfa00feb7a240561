#pragma once
// One friend of the buddy list.

#include <string>

namespace quintara::game {

struct FriendEntry {
  std::string uid;  // the friend's numeric user id in decimal
  std::string displayName;
  std::string avatar;
  bool isOnline = false;
  double chips = 0;
  double biggestWon = 0;
  int jackpots = 0;
};

}  // namespace quintara::game
