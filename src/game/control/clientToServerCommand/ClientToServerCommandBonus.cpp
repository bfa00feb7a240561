// The timed chip bonus's requests of ClientToServerCommand and their answers into the hub. The
// server alone decides whether the bonus is due; the chips come with the "gameInfo" update that
// precedes a successful collection's answer.
#include <memory>

#include "game/control/clientToServerCommand/ClientToServerCommand.h"
#include "game/model/MainData.h"
#include "net/GameClient.h"
#include "runtime/Runtime.h"

namespace quintara::game {

void ClientToServerCommand::getBonusInfo() {
  // Asked on its own whenever the lobby shows, which it does before the lobby room is joined:
  // offline or outside the room there is nothing to ask nor to alert about.
  if (!client_ || !client_->isConnected() || !hub_.joinLobbySuccess()) {
    return;
  }
  sendExtensionRequest(GET_BONUS_INFO);
}

void ClientToServerCommand::collectBonus() {
  sendExtensionRequest(COLLECT_BONUS);
}

void ClientToServerCommand::addBonusAnswerHandlers() {
  addAnswerHandlers({
      {GET_BONUS_INFO, run(&ClientToServerCommand::onBonusOffer)},
      {COLLECT_BONUS, run(&ClientToServerCommand::onBonusOffer)},
  });
}

void ClientToServerCommand::onBonusOffer(const net::TypedObject& params) {
  alertIfRefused(params);
  // A refusal still says when the bonus is due, so the countdown corrects itself.
  const std::optional<std::int64_t> secondsLeft = params.getLong("nextBonusIn");
  if (!secondsLeft) {
    return;
  }
  auto offer = std::make_shared<ChipBonusOffer>();
  offer->bonusChips = static_cast<double>(params.getLong("bonusChips").value_or(0));
  offer->dueAtMs = runtime::Runtime::current().loop().nowMs() + *secondsLeft * 1000;
  hub_.setChipBonus(std::move(offer));
}

}  // namespace quintara::game
