/*
 * Stretches a shared picture over a rectangle whose corner is the node's origin. The display size
 * is the explicit one if set, otherwise the picture's, and the bounds, the content test and the
 * drawing all derive from it. Changes to the picture, smoothing or size call invalidateContent(),
 * since the drawn result depends on them.
 */
#include "runtime/Bitmap.h"

#include <algorithm>

#include "runtime/DrawContext.h"
#include "runtime/Picture.h"

namespace quintara::runtime {

Bitmap::Bitmap(std::shared_ptr<const Picture> picture, bool smoothing)
    : picture_(std::move(picture)), smoothing_(smoothing) {}

Bitmap::Ptr Bitmap::create(std::shared_ptr<const Picture> picture, std::string name) {
  auto bitmap = std::make_shared<Bitmap>(std::move(picture));
  bitmap->setName(std::move(name));
  return bitmap;
}

void Bitmap::setPicture(std::shared_ptr<const Picture> picture) {
  // Compares the pointers, so another picture with equal pixels still counts as a change.
  if (picture == picture_) {
    return;
  }
  picture_ = std::move(picture);
  invalidateContent();
}

void Bitmap::setSmoothing(bool on) {
  if (on == smoothing_) {
    return;
  }
  smoothing_ = on;
  invalidateContent();
}

double Bitmap::displayWidth() const {
  if (size_) {
    return size_->first;
  }
  return picture_ ? picture_->width() : 0;
}

double Bitmap::displayHeight() const {
  if (size_) {
    return size_->second;
  }
  return picture_ ? picture_->height() : 0;
}

void Bitmap::setSize(double width, double height) {
  // Negative sides become 0: setSize(-5, 20) stores 0 by 20, so hasContent() is false and nothing
  // is drawn.
  size_ = std::make_pair(std::max(width, 0.0), std::max(height, 0.0));
  invalidateContent();
}

void Bitmap::clearSize() {
  if (!size_) {
    return;
  }
  size_.reset();
  invalidateContent();
}

Rect Bitmap::contentBounds() const {
  return {0, 0, displayWidth(), displayHeight()};
}

bool Bitmap::hasContent() const {
  return picture_ && displayWidth() > 0 && displayHeight() > 0;
}

void Bitmap::drawContent(DrawContext& context) const {
  if (hasContent()) {
    context.drawPicture(*picture_, contentBounds(), smoothing_);
  }
}

}  // namespace quintara::runtime
