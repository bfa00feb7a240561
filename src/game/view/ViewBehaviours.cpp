/*
 * Ties each behaviour name to a factory that makes a new, empty object of the matching class on
 * every call. The names come from the classes' own BEHAVIOUR constants, so a new behaviour needs
 * its own entry here.
 */
#include "game/view/ViewBehaviours.h"

#include <memory>

#include "game/view/avatar/Avatar.h"
#include "game/view/button/MobileButton.h"
#include "game/view/slider/Slider.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::game {

void ViewBehaviours::registerAll(runtime::SymbolLibrary& library) {
  library.registerBehaviour(std::string(MobileButton::BEHAVIOUR),
                            [] { return std::make_shared<MobileButton>(); });
  library.registerBehaviour(std::string(Avatar::BEHAVIOUR),
                            [] { return std::make_shared<Avatar>(); });
  library.registerBehaviour(std::string(Slider::BEHAVIOUR),
                            [] { return std::make_shared<Slider>(); });
}

}  // namespace quintara::game
