/*
 * Builds the hub and, on first read, its game-server client and player record, without announcing
 * either.
 */
#include "game/model/MainData.h"

#include <cmath>

#include "net/GameClient.h"

namespace quintara::game {

MainData& MainData::getInstance() {
  static MainData instance;
  return instance;
}

double MainData::designWidth() const {
  // Unset values give 960; a deltaWidth of 101 with a ratio of 2 gives 50.5 + 960 + 0.5, floored
  // to 1011.
  const double ratio = stageRatio.value_or(1);
  return std::floor(deltaWidth.value_or(0) / ratio + 960 + 0.5);
}

const std::shared_ptr<net::GameClient>& MainData::serverClient() {
  if (!serverClient_) {
    serverClient_ =
        serverClientFactory ? serverClientFactory() : std::make_shared<net::GameClient>();
  }
  return serverClient_;
}

const std::shared_ptr<MyInfo>& MainData::myInfo() {
  if (!myInfo_) {
    myInfo_ = std::make_shared<MyInfo>();
  }
  return myInfo_;
}

}  // namespace quintara::game
