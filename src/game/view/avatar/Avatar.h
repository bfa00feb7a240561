#pragma once
// The masked picture of a player. addImg() shows the picture at an address, from the program's
// picture cache (MainData::saveAllImgObject) at once, or fetched over HTTP with the loading
// indicator up meanwhile; the picture covers the mask and is cropped by it. Placed by the art
// (behaviour "Avatar", with its four parts as children) or made in code with create(), which
// shows "zAvatarDefault" as its content.

#include <memory>
#include <string>
#include <string_view>

#include "game/view/BaseView.h"
#include "runtime/HttpClient.h"

namespace quintara::runtime {
class Bitmap;
class Picture;
}  // namespace quintara::runtime

namespace quintara::game {

class Avatar : public BaseView {
 public:
  static constexpr std::string_view BEHAVIOUR = "Avatar";
  static constexpr std::string_view DEFAULT_SYMBOL = "zAvatarDefault";

  // An empty node for the art to fill; its parts are read in onBuilt().
  Avatar() = default;
  // An avatar made in code, showing "zAvatarDefault".
  static std::shared_ptr<Avatar> create();
  std::string className() const override { return "Avatar"; }

  // Does nothing for the address already given; an empty address keeps the picture shown.
  void addImg(const std::string& address);

  // The address last given to addImg().
  std::string avatarSrc;
  // The choice mark (hidden at first), for the avatar chooser.
  runtime::Node::Ptr chooseStatus;

  // The picture shown now, or null.
  const std::shared_ptr<runtime::Bitmap>& picture() const { return picture_; }
  const runtime::Node::Ptr& loadingIndicator() const { return loading_; }

 protected:
  void onBuilt() override;

 private:
  void bindParts(const runtime::Node& root);
  // Replaces the shown picture; centred vertically when `centreVertically`, else at the top.
  void show(const std::shared_ptr<const runtime::Picture>& pixels, bool centreVertically);
  void setLoadingShown(bool shown);

  runtime::Node::Ptr holder_;
  runtime::Node::Ptr mask_;
  runtime::Node::Ptr loading_;
  std::shared_ptr<runtime::Bitmap> picture_;
  runtime::RequestId pending_;
};

}  // namespace quintara::game
