#pragma once
// What the profile window tests share: the protocol client signed in and in the lobby room of
// the scripted peer, the screen measured at 1280 x 720 with the window layer on the stage, the
// player's own record, pictures put in the program's cache (so an avatar shows at once, without
// a fetch), and touches at a node's centre.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/model/MainData.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Picture.h"
#include "runtime/Stage.h"
#include "tests/game/support/ProtocolFixture.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {

class ProfileWindowFixture : public ProtocolFixture {
 public:
  static constexpr std::int32_t LOBBY_ROOM_ID = 3;
  static constexpr const char* PICTURE_SERVER = "http://127.0.0.1:8080";

  ProfileWindowFixture() {
    measureScreen(1280, 720);
    hub.pictureServer = PICTURE_SERVER;
    answerJoinsWith(net::Room{LOBBY_ROOM_ID, "QXRoom"});
    connectAndLogIn(net::User{42, "42", {}});
    command.joinLobbyRoom();
    pump([&] { return countOf("joinLobbySuccess") > 0; });
  }

  static void setPlayer(const std::string& name, const std::string& avatar) {
    auto info = std::make_shared<MyInfo>();
    info->displayName = name;
    info->avatar = avatar;
    info->chips = 1'234'567;
    info->biggestWon = 50'000;
    info->jackPots = 1234;
    MainData::getInstance().setMyInfo(info);
  }

  // A picture of `address` in the program's cache; returns its pixels.
  static std::shared_ptr<const runtime::Picture> cache(const std::string& address) {
    const auto colour = static_cast<std::uint32_t>(std::hash<std::string>{}(address)&0xFFFFFFu);
    auto pixels = std::make_shared<const runtime::Picture>(
        8, 8, std::vector<std::uint32_t>(64, 0xFF000000u | colour));
    MainData::getInstance().saveAllImgObject()[address] = pixels;
    return pixels;
  }

  runtime::Stage& stage() { return harness.stage(); }
  void press(const runtime::Node& node) { stage().pointerDown(FramePlatform::centre(node)); }
  void release(const runtime::Node& node) { stage().pointerUp(FramePlatform::centre(node)); }
  void tap(const runtime::Node& node) {
    press(node);
    release(node);
  }
};

}  // namespace quintara::game::testing
