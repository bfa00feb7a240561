/*
 * Connects behaviour names to C++ classes by giving the symbol library one factory for each class
 * listed in registerAll().
 */
#include "game/mini/MiniBehaviours.h"

#include <memory>
#include <string>

#include "game/mini/gift/GiftGameplayScreen.h"
#include "game/mini/gift/GiftStartScreen.h"
#include "game/mini/gift/GiftTile.h"
#include "game/mini/gift/LuckPopup.h"
#include "game/mini/gift/MoneyEffect.h"
#include "game/mini/gift/TotalWonPopup.h"
#include "game/mini/mob/MobGameplayScreen.h"
#include "game/mini/mob/MobStartScreen.h"
#include "game/mini/mob/ScorePopup.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::game {

namespace {

template <class T>
void add(runtime::SymbolLibrary& library) {
  // T must offer a static BEHAVIOUR text and a default constructor. The lambda makes a new object
  // on each call, so symbols do not share an instance through it.
  library.registerBehaviour(std::string(T::BEHAVIOUR), [] { return std::make_shared<T>(); });
}

}  // namespace

void MiniBehaviours::registerAll(runtime::SymbolLibrary& library) {
  add<GiftTile>(library);
  add<MoneyEffect>(library);
  add<LuckPopup>(library);
  add<TotalWonPopup>(library);
  add<GiftStartScreen>(library);
  add<GiftGameplayScreen>(library);
  add<MobStartScreen>(library);
  add<MobGameplayScreen>(library);
  add<ScorePopup>(library);
}

}  // namespace quintara::game
