/*
 * Ties the one protocol client to the MainData singleton, which is therefore obtained first.
 */
#include "game/control/MainCommand.h"

#include "game/model/MainData.h"

namespace quintara::game {

MainCommand::MainCommand() : clientToServerCommand(MainData::getInstance()) {}

MainCommand& MainCommand::getInstance() {
  static MainCommand instance;
  return instance;
}

}  // namespace quintara::game
