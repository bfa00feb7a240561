/*
 * Registers the maker functions of the friends window, its rows and the loading circle under their
 * symbol names; nothing is built until the library calls one of them.
 */
#include "art/social/SocialArt.h"

#include "art/social/CircleLoadingArt.h"
#include "art/social/FriendFeedRowArt.h"
#include "art/social/FriendRowArt.h"
#include "art/social/FriendsWindowArt.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

void registerSocialArt(runtime::SymbolLibrary& library) {
  library.registerSymbol("zFriendsWindow", &FriendsWindowArt::make);
  library.registerSymbol("zFriendRow", &FriendRowArt::make);
  library.registerSymbol("zFriendFeedRow", &FriendFeedRowArt::make);
  library.registerSymbol("zCircleLoading", &CircleLoadingArt::make);
}

}  // namespace quintara::art
