#include "game/sound/SoundLib.h"

#include <stdexcept>

#include "game/sound/SoundManager.h"

namespace quintara::game {

void SoundLib::registerAll(SoundManager& manager,
                           const std::map<std::string, runtime::PcmBuffer, std::less<>>& assets) {
  for (const Entry& entry : ENTRIES) {
    if (assets.find(entry.asset) == assets.end()) {
      throw std::logic_error("no sound asset '" + std::string(entry.asset) + "' for '" +
                             std::string(entry.identifier) + "'");
    }
  }
  for (const Entry& entry : ENTRIES) {
    manager.registerSound(std::string(entry.identifier),
                          SoundAsset{std::string(entry.asset), assets.find(entry.asset)->second});
  }
}

}  // namespace quintara::game
