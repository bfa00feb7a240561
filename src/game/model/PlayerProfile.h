#pragma once
// The profile last asked for. "uid" is not sent by the server: the profile window stores the id
// it asked for.

#include <string>

namespace quintara::game {

struct PlayerProfile {
  double chips = 0;
  double biggestWon = 0;
  int jackpots = 0;
  bool canSend = false;
  std::string displayName;
  std::string avatar;
  std::string uid;
};

}  // namespace quintara::game
