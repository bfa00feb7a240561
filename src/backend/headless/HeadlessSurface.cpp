/*
 * Clears the offscreen frame when it is made and writes its current pixels to PNG on request.
 */
#include "backend/headless/HeadlessSurface.h"

namespace quintara::backend {

HeadlessSurface::HeadlessSurface(int width, int height) : frame_(width, height) {
  frame_.clear();
}

bool HeadlessSurface::screenshot(const std::string& path, std::string* error) const {
  return frame_.writePng(path, error);
}

}  // namespace quintara::backend
