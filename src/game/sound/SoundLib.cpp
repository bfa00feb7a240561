/*
 * Joins the table of eight and the button click into one list and walks it twice. The first pass
 * only looks assets up, so a missing one throws while the manager is still untouched; the second
 * pass registers.
 */
#include "game/sound/SoundLib.h"

#include <stdexcept>
#include <vector>

#include "game/sound/SoundManager.h"

namespace quintara::game {

void SoundLib::registerAll(SoundManager& manager,
                           const std::map<std::string, runtime::PcmBuffer, std::less<>>& assets) {
  std::vector<Entry> entries(ENTRIES.begin(), ENTRIES.end());
  entries.push_back(BUTTON_CLICK);
  for (const Entry& entry : entries) {
    if (assets.find(entry.asset) == assets.end()) {
      throw std::logic_error("no sound asset '" + std::string(entry.asset) + "' for '" +
                             std::string(entry.identifier) + "'");
    }
  }
  for (const Entry& entry : entries) {
    manager.registerSound(std::string(entry.identifier),
                          SoundAsset{std::string(entry.asset), assets.find(entry.asset)->second});
  }
}

}  // namespace quintara::game
