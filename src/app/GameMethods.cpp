/*
 * Lets automation clients look into the running game and steer its extension script.
 * installGameMethods registers two handlers on the server: one turns the shared hub into a JSON
 * object through hubSnapshot, the other passes the request's parameters to the script and returns
 * its answer. Nothing is cached, so each `hub` request reads the hub anew.
 */
#include "app/GameMethods.h"

#include "automation/AutomationServer.h"
#include "automation/RpcError.h"
#include "extensions/ExtensionScript.h"
#include "game/model/MainData.h"

namespace quintara::app {

namespace {

template <class T>
nlohmann::json valueOrNull(const std::optional<T>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json();
}

}  // namespace

nlohmann::json hubSnapshot(game::MainData& hub) {
  // myInfo() is dereferenced unchecked, so the hub must already hold one when a snapshot is taken.
  const game::MyInfo& me = *hub.myInfo();
  return {{"slotsId", hub.slotsId},
          {"currentBet", hub.currentBet()},
          {"isAutoSpin", hub.isAutoSpin},
          {"isFreeSpin", hub.isFreeSpin()},
          {"autoSpinMode", hub.autoSpinMode},
          {"autoSpinRoundValue", hub.autoSpinRoundValue},
          {"autoSpinLoseValue", hub.autoSpinLoseValue},
          {"countSpinRound", hub.countSpinRound()},
          {"countSpinLose", hub.countSpinLose()},
          {"countFreeSpin", hub.countFreeSpin},
          {"countWinChips", hub.countWinChips},
          {"chips", valueOrNull(me.chips)},
          {"displayName", valueOrNull(me.displayName)},
          {"uId", valueOrNull(me.uId)},
          {"stageRatio", valueOrNull(hub.stageRatio)},
          {"deltaWidth", valueOrNull(hub.deltaWidth)},
          {"realStageWidth", valueOrNull(hub.realStageWidth)},
          {"realStageHeight", valueOrNull(hub.realStageHeight)}};
}

void installGameMethods(automation::AutomationServer& server,
                        std::shared_ptr<extensions::ExtensionScript> script) {
  server.registerMethod(
      "hub", [](const nlohmann::json&) { return hubSnapshot(game::MainData::getInstance()); });
  // The captured shared_ptr keeps the script alive for as long as this handler exists.
  server.registerMethod("extensions", [script](const nlohmann::json& params) {
    try {
      return script->apply(params);
    } catch (const extensions::ScriptError& e) {
      // A script error becomes a bad-parameters answer that keeps the script's own text.
      throw automation::RpcError::badParams(e.what());
    }
  });
}

}  // namespace quintara::app
