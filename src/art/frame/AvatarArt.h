#pragma once
// The avatar frame: "avatarBackground" (the picture holder, a silhouette until a picture comes),
// "avatarMask" (the gold frame, whose area cuts the picture), "loading" (a busy indicator,
// hidden) and "chooseStatus" (a check mark, hidden). "zAvatarDefault" is a plain container of
// them; screens place avatars with the "Avatar" behaviour and the same parts.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class AvatarArt {
 public:
  static constexpr double kDefaultSize = 100;
  // Adds the four parts to `root` for a square frame of `size` units at its origin.
  static void addParts(runtime::Node& root, double size);
  static runtime::Node::Ptr makeDefault(runtime::SymbolLibrary& library);
  // An avatar node of the "Avatar" behaviour (a plain node without it) with its parts.
  static runtime::Node::Ptr makePlaced(runtime::SymbolLibrary& library, double size);
};

}  // namespace quintara::art
