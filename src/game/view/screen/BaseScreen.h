#pragma once
// Base of the full-screen views (loading, lobby, machine); adds nothing to BaseView.

#include "game/view/BaseView.h"

namespace quintara::game {

class BaseScreen : public BaseView {
 public:
  std::string className() const override { return "BaseScreen"; }
};

}  // namespace quintara::game
