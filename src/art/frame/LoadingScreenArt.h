#pragma once
// "_LoadingScreen", a clip: frame 1 holds "splashing" (the splash, a clip of its own of about two
// seconds at 60 frames per second, 1200 units wide so that it covers every screen width once
// centred); frames 2 to the last are the transition (a dark curtain lifting with a gold shine);
// the last frame holds "title", "loginGuestButton", "loginFacebookButton" and "followUsBar"
// ("faecbookButton", "twitterButton") and stops the clip there. Laid out for the design width
// 960; the screen re-centres the pieces for the real width.

#include "runtime/Clip.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class LoadingScreenArt {
 public:
  static constexpr int kSplashFrames = 120;
  static constexpr int kTransitionFrames = 30;
  static constexpr double kSplashWidth = 1200;
  static constexpr double kTitleWidth = 480;
  static constexpr double kSignInWidth = 310;  // each sign-in button
  static constexpr double kFollowUsWidth = 214;

  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
  static runtime::Clip::Ptr makeSplash();
};

}  // namespace quintara::art
