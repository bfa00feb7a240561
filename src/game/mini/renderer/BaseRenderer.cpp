#include "game/mini/renderer/BaseRenderer.h"

namespace quintara::game {

// The base has no picture: a game object without art still runs its logic.
void BaseRenderer::render(std::string_view, bool) {}

void BaseRenderer::stop() {}

void BaseRenderer::onFrame() {}

void BaseRenderer::dispose() {}

}  // namespace quintara::game
