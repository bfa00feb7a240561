#pragma once
// The first screen ("_LoadingScreen"): plays its splash once, then the transition into the
// sign-in layout (guest and social-network buttons, a follow-us bar linking to the community
// page). It only reports the player's choice. Reacts to its first addition to the stage; later
// additions keep the sign-in layout. Per-frame checks run only while the splash or the
// transition plays. Behind the layout, soft lights drift over the background (DriftingLights)
// while the sign-in layout is on the stage.

#include <memory>
#include <string>
#include <string_view>

#include "game/view/screen/BaseScreen.h"

namespace quintara::runtime {
class Clip;
}

namespace quintara::game {

class DriftingLights;

class LoadingScreen : public BaseScreen {
 public:
  static constexpr std::string_view LOGIN_FACEBOOK_BUTTON_CLICK = "loginFacebookButtonClick";
  static constexpr std::string_view LOGIN_GUEST_BUTTON_CLICK = "loginGuestButtonClick";
  static constexpr std::string_view SHOW_SPLASHING_COMPLETE = "showSplashingComplete";
  // Appended to the community page's address.
  static constexpr std::string_view COMMUNITY_PAGE_QUERY = "fref=ts";

  // `communityPage`: the game's page on the social network's mobile site (a setting), opened
  // with the query "fref=ts" when the follow-us button is released.
  explicit LoadingScreen(std::string communityPage);
  std::string className() const override { return "LoadingScreen"; }

  // Set by the shell before it adds the screen: skip the splash, show the sign-in layout.
  bool isShowLoginBox = false;

  // Scale by stageRatio and centre the splash on W.
  void resize();
  void showSplashing();
  void removeSplashing();
  void onChangeToLoginScreen();

  // The address the follow-us button opens.
  const std::string& communityPageUrl() const { return communityPageUrl_; }
  // The sign-in layout is set up and its buttons work.
  bool loginLayoutReady() const { return loginReady_; }
  const DriftingLights& lights() const { return *lights_; }

 protected:
  void onStageChanged() override;

 private:
  void onSplashFrame();
  void onContentFrame();
  void setUpLoginLayout();

  static constexpr bool kShowSecondLink = false;

  std::shared_ptr<runtime::Clip> clip_;
  std::shared_ptr<runtime::Clip> splashing_;
  std::shared_ptr<DriftingLights> lights_;
  std::string communityPageUrl_;
  bool started_ = false;
  bool loginReady_ = false;
  runtime::Subscription frameCheck_;
  runtime::Subscription guestRelease_, facebookRelease_, pageRelease_;
};

}  // namespace quintara::game
