#pragma once
// Draws the server's pictures with Cairo: the six stock avatars players choose from, and the
// profile pictures of the social-network stand-in. Pure functions, safe on any thread; a
// 200 x 200 picture takes well under a millisecond.

#include <string_view>

#include "server/http/JpegEncoder.h"
#include "server/social/ProfileRules.h"

namespace quintara::server {

// Stock avatar `n` (1..kStockAvatarCount) as a square of `size` pixels. Throws
// std::out_of_range for another n.
RgbImage paintStockAvatar(int n, int size);

// A profile picture: `initials` on a colour chosen from `key`, so every account keeps its look.
RgbImage paintProfilePicture(std::string_view key, std::string_view initials, int size);

}  // namespace quintara::server
