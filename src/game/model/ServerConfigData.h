#pragma once
// The embedded server configuration as parsed at start-up.

#include <string>

namespace quintara::game {

struct ServerConfigData {
  std::string ip;
  int port = 8103;
  std::string zone = "QXZone";
  bool debug = false;
  int httpPort = 8080;
};

}  // namespace quintara::game
