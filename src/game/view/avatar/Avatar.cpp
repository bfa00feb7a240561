/*
 * Finds the avatar's parts, then fills the holder with a picture scaled to cover the mask. Both
 * create() and onBuilt() lead to bindParts(), which has to run before addImg() because the loading
 * and picture steps use the parts it stores. A fetched picture goes through the shared cache, so
 * later avatars with the same address skip the request.
 */
#include "game/view/avatar/Avatar.h"

#include <span>

#include "game/model/MainData.h"
#include "runtime/Bitmap.h"
#include "runtime/Clip.h"
#include "runtime/HttpClient.h"
#include "runtime/Picture.h"
#include "runtime/Runtime.h"

namespace quintara::game {

std::shared_ptr<Avatar> Avatar::create() {
  auto avatar = std::make_shared<Avatar>();
  avatar->addContent(DEFAULT_SYMBOL);
  avatar->bindParts(*avatar->content);
  return avatar;
}

void Avatar::onBuilt() {
  // A set holder_ means the parts are already bound, as create() does from its content, which is a
  // different root from this node.
  if (!holder_) {
    bindParts(*this);
  }
}

void Avatar::bindParts(const runtime::Node& root) {
  holder_ = part<runtime::Node>(root, "avatarBackground");
  mask_ = part<runtime::Node>(root, "avatarMask");
  loading_ = part<runtime::Node>(root, "loading");
  chooseStatus = part<runtime::Node>(root, "chooseStatus");
  // Stopped as well as hidden: a spinner turning unseen would still cost every frame.
  setLoadingShown(false);
  chooseStatus->setVisible(false);
  // The mask is a frame drawn over the picture; the holder is cut to its area.
  holder_->setClipRect(mask_->bounds(holder_.get()));
}

void Avatar::setLoadingShown(bool shown) {
  loading_->setVisible(shown);
  // The indicator may be a plain node, which can only be shown or hidden.
  if (auto clip = std::dynamic_pointer_cast<runtime::Clip>(loading_)) {
    if (shown) {
      clip->play();
    } else {
      clip->stop();
    }
  }
}

void Avatar::addImg(const std::string& address) {
  // avatarSrc changes before the fetch, so repeating an address does not start a second request,
  // even after a failed one.
  if (address == avatarSrc) {
    return;
  }
  avatarSrc = address;
  if (address.empty()) {
    return;
  }
  runtime::HttpClient& http = runtime().http();
  if (pending_) {
    // Only the last address given is shown.
    http.cancel(pending_);
    pending_ = {};
  }
  auto& cache = mainData.saveAllImgObject();
  if (const auto cached = cache.find(address); cached != cache.end()) {
    setLoadingShown(false);
    show(cached->second, true);
    return;
  }
  setLoadingShown(true);
  // The avatar may be gone when the answer comes. The picture is still decoded and cached then,
  // but nothing is shown.
  const std::weak_ptr<runtime::Node> weak = weak_from_this();
  pending_ = http.get(address, [weak, address](const runtime::HttpResponse& answer) {
    auto self = std::static_pointer_cast<Avatar>(weak.lock());
    if (self) {
      self->pending_ = {};
    }
    if (!answer.ok()) {
      return;  // the indicator stays: nothing came
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(answer.body.data());
    runtime::Picture::Ptr pixels =
        runtime::Picture::decode(std::span<const std::uint8_t>(bytes, answer.body.size()));
    if (pixels) {
      MainData::getInstance().saveAllImgObject()[address] = pixels;
    }
    if (!self) {
      return;
    }
    self->setLoadingShown(false);
    // Data that cannot be decoded hides the indicator and leaves the previous picture in place.
    if (pixels) {
      self->show(pixels, false);
    }
  });
}

void Avatar::show(const std::shared_ptr<const runtime::Picture>& pixels, bool centreVertically) {
  if (picture_) {
    holder_->removeChild(*picture_);
    picture_.reset();
  }
  // Zero sizes would also break the divisions below.
  if (!pixels || pixels->width() <= 0 || pixels->height() <= 0) {
    return;
  }
  auto bitmap = runtime::Bitmap::create(pixels, "picture");
  bitmap->setSmoothing(true);
  const double maskWidth = mask_->width();
  const double maskHeight = mask_->height();
  const double pictureWidth = pixels->width();
  const double pictureHeight = pixels->height();
  // Cover the mask: the side that would fall short decides the scale.
  const double scale = maskWidth / maskHeight > pictureWidth / pictureHeight
                           ? maskWidth / pictureWidth
                           : maskHeight / pictureHeight;
  // A 200 by 100 picture on a 100 by 100 mask gets scale 1; in a holder 100 wide its x is -50, so
  // both sides are cropped equally.
  bitmap->setScale(scale);
  const double x = (holder_->width() - bitmap->width()) / 2;
  const double y = centreVertically ? (holder_->height() - bitmap->height()) / 2 : 0;
  bitmap->setPosition(x, y);
  holder_->addChild(bitmap);
  picture_ = bitmap;
}

}  // namespace quintara::game
