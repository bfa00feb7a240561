#pragma once
// The social network's profile of the player.

#include <string>

namespace quintara::game {

struct FacebookData {
  std::string uid;
  std::string username;
  std::string name;
  std::string email;
  std::string birthday;
  std::string gender;
  std::string avatar;  // square picture address
  std::string avatarNormal;
  std::string avatarLarge;
};

}  // namespace quintara::game
