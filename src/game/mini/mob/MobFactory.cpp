#include "game/mini/mob/MobFactory.h"

#include <stdexcept>
#include <string>

#include "game/mini/mob/MobUI.h"
#include "game/mini/mob/ScorePopup.h"
#include "game/mini/renderer/ClipRenderer.h"
#include "runtime/Clip.h"
#include "runtime/Runtime.h"

namespace quintara::game {

namespace {

MobFactory* instance = nullptr;

std::unique_ptr<MobFactory>& owned() {
  static std::unique_ptr<MobFactory> factory;
  return factory;
}

template <class T>
std::shared_ptr<T> make(std::string_view symbol, std::string_view kind) {
  auto node = runtime::Runtime::current().symbols().createAs<T>(symbol);
  if (!node) {
    throw std::logic_error("the art has no " + std::string(kind) + " symbol '" +
                           std::string(symbol) + "' (are the bonus game behaviours registered?)");
  }
  return node;
}

}  // namespace

MobFactory& MobFactory::getInstance() {
  if (instance == nullptr) {
    owned() = std::make_unique<MobFactory>();
  }
  return *instance;
}

MobFactory::MobFactory() {
  if (instance != nullptr) {
    throw std::logic_error("MobFactory singleton exception");
  }
  instance = this;
}

MobFactory::~MobFactory() {
  if (instance == this) {
    instance = nullptr;
  }
}

// Every theme gets the Commoner set, the only one drawn.
std::shared_ptr<MobUI> MobFactory::createMob(int type) {
  auto mob = std::make_shared<MobUI>();
  mob->setType(type);
  mob->setHitRect(HIT_RECT);
  mob->setRenderer(std::make_unique<ClipRenderer>(make<runtime::Clip>(
      type == MobUI::SPECIAL_MOB ? SPECIAL_MOB_SYMBOL : MOB_SYMBOL, "mob picture")));
  return mob;
}

std::shared_ptr<ScorePopup> MobFactory::createScorePopup() {
  return make<ScorePopup>(SCORE_POPUP_SYMBOL, "ScorePopup");
}

}  // namespace quintara::game
