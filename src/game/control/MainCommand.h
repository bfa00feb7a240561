#pragma once
// Holds the program's one protocol client. The singleton is made on the first getInstance() and
// lives for the process. Event thread only.

#include "game/control/clientToServerCommand/ClientToServerCommand.h"

namespace quintara::game {

class MainCommand {
 public:
  static MainCommand& getInstance();

  ClientToServerCommand clientToServerCommand;

 private:
  MainCommand();
};

}  // namespace quintara::game
