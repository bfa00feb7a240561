/*
 * Plays the server's side of the machine screen, so that a test can script spins and bonus games
 * and then drive the screen by taps and time. The constructor fills the hub, puts the layers on
 * the stage, connects, logs in, joins the lobby room and reports the starting balance; enter then
 * adds the screen itself. Each extension request from the client reaches answer, which replies at
 * once from the queues or, for a held spin, only counts it. Waiting is done by counting hub
 * events: note the count, act, then pump until it has grown.
 */
#include "tests/game/support/PlayingScreenFixture.h"

#include "art/sound/SoundArt.h"
#include "game/ScreenGeometry.h"
#include "game/mini/MiniBehaviours.h"
#include "game/sound/SoundLib.h"
#include "game/sound/SoundManager.h"
#include "game/view/BottomBar.h"
#include "game/view/HeaderBar.h"
#include "game/view/button/MobileButton.h"
#include "game/view/effectLayer/EffectLayer.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "support/WireFrames.h"

namespace quintara::game::testing {

namespace frames = test::frames;

namespace {

constexpr std::int32_t kPlayer = 42;
constexpr long long kFrameMs = 16;

}  // namespace

PlayingScreenFixture::PlayingScreenFixture() {
  const ScreenGeometry geometry = ScreenGeometry::fromScreen(1280, 720);
  hub.realStageWidth = geometry.realStageWidth;
  hub.realStageHeight = geometry.realStageHeight;
  hub.stageRatio = geometry.stageRatio;
  hub.deltaWidth = geometry.deltaWidth;
  hub.slotsId = 1;
  MiniBehaviours::registerAll(harness.runtime().symbols());
  SoundLib::registerAll(SoundManager::getInstance(), art::synthesiseSounds());

  background = std::make_shared<Background>();
  background->setType(Background::SLOT_BACKGROUND);
  // Index 0 puts the background under the window layer, which the base fixture has already added,
  // and leaves index 1 for the screen in enter.
  harness.stage().addChildAt(background, 0);
  hub.background = background;
  harness.stage().addChild(EffectLayer::getInstance());

  // The handlers are in place before the client connects, so no request can arrive ahead of its
  // answer.
  peer.on(wire::Frame::kExtensionRequest,
          [this](test::ScriptedPeer& p, const wire::Frame& frame) { answer(p, frame); });
  answerJoinsWith(net::Room{1, "QXRoom"});
  connectAndLogIn(net::User{kPlayer, std::to_string(kPlayer), {}});
  command.joinLobbyRoom();
  pump([&] { return countOf("joinLobbySuccess") > 0; });
  // This runs before the body of any test, so a test that wants another balance calls reportChips
  // rather than setting startingChips.
  reportChips(startingChips);
}

PlayingScreenFixture::~PlayingScreenFixture() {
  // The effect layer is a singleton and leaves the stage here, while the base fixture's harness
  // and its runtime still exist.
  EffectLayer::getInstance()->removeFromParent();
}

void PlayingScreenFixture::reportChips(std::int64_t chips) {
  // The count is taken before sending; the wait then ends on this update and not on an earlier
  // one.
  const std::size_t updates = countOf("updateMyInfo");
  peer.send(frames::userVariablesUpdate(playerWithVariables(kPlayer, chips, "Guest"),
                                        {"userInfo", "gameInfo"}));
  pump([&] { return countOf("updateMyInfo") > updates; });
}

// Replies carry the name of the command they answer. A command that matches no branch gets no
// reply.
void PlayingScreenFixture::answer(test::ScriptedPeer& p, const wire::Frame& frame) {
  const std::string& name = frame.extension_request().command();
  const auto reply = [&](const net::TypedObject& answer) {
    p.send(frames::extensionResponse(name, answer));
  };
  const auto chipsUpdate = [&](std::int64_t chips) {
    p.send(frames::userVariablesUpdate(playerWithVariables(kPlayer, chips, "Guest"), {"gameInfo"}));
  };
  if (name == "pingServer" || name == "startGame" || name == "stopGame") {
    reply(success());
  } else if (name == "getSlotsInfo") {
    reply(slotsInfoAnswer(machine));
  } else if (name == "spin") {
    // A held spin leaves the queue untouched. Its answer is chosen on release, so a test can still
    // queue it after the spin was pressed.
    if (holdSpins_) {
      ++heldSpins_;
      return;
    }
    answerSpin(p);
  } else if (name == "startBonusGame") {
    if (bonusStarts_.empty()) {
      reply(success());
      return;
    }
    reply(bonusStarts_.front());
    bonusStarts_.pop_front();
  } else if (name == "finishBonusGame") {
    if (chipsAfterBonus) {
      chipsUpdate(*chipsAfterBonus);
    }
    reply(success());
  }
}

void PlayingScreenFixture::answerSpin(test::ScriptedPeer& p) {
  const auto reply = [&](const net::TypedObject& answer) {
    p.send(frames::extensionResponse("spin", answer));
  };
  // The losing answer is built from machine as it stands now, while a queued answer was fixed when
  // it was queued.
  if (spins_.empty()) {
    SpinAnswer losing;
    losing.machine = machine;
    reply(spinAnswer(losing));
    return;
  }
  const ScriptedAnswer next = spins_.front();
  spins_.pop_front();
  // The balance goes out before the spin's answer, so the client receives the two in that order.
  if (next.chips) {
    p.send(frames::userVariablesUpdate(playerWithVariables(kPlayer, *next.chips, "Guest"),
                                       {"gameInfo"}));
  }
  reply(next.answer);
}

// Sends one answer for one held request. Turning the hold off does not send those already held:
// each still needs its own release, and a release with none held throws.
void PlayingScreenFixture::releaseSpinAnswer() {
  if (heldSpins_ == 0) {
    throw std::logic_error("no spin answer is held");
  }
  --heldSpins_;
  answerSpin(peer);
  sync();
}

std::vector<std::string> PlayingScreenFixture::soundsSince(std::size_t since) {
  std::vector<std::string> ids;
  for (const auto& start : harness.runtime().soundStarts().since(since)) {
    ids.push_back(start.id);
  }
  return ids;
}

std::vector<std::int64_t> PlayingScreenFixture::soundTimes(std::string_view id) {
  std::vector<std::int64_t> times;
  for (const auto& start : harness.runtime().soundStarts().starts()) {
    if (start.id == id) {
      times.push_back(start.atMs);
    }
  }
  return times;
}

std::size_t PlayingScreenFixture::soundCount() {
  return harness.runtime().soundStarts().count();
}

void PlayingScreenFixture::enter() {
  screen = std::make_shared<PlayingScreen>();
  // The subscription is kept in a member so that it lasts beyond this call. The handler counts the
  // event and takes the screen off the stage, while the screen pointer stays set for the test to
  // inspect.
  back_ = screen->subscribe(PlayingScreen::BACK_TO_LOBBY_ROOM_SCREEN, [this](runtime::Event&) {
    ++backEvents;
    screen->removeFromParent();
  });
  // Under the effect and window layers, as in the shell.
  harness.stage().addChildAt(screen, 1);
  command.getSlotsInformation();
  sync();
}

void PlayingScreenFixture::pressBack() {
  tap(*screen->headerBar()->backBtn);
  sync();
}

void PlayingScreenFixture::sync() {
  // The peer gets the ping after everything sent earlier, so its completion shows that those
  // requests have been dealt with too.
  const std::size_t pings = countOf("pingToServerComplete");
  command.pingToServer();
  pump([&] { return countOf("pingToServerComplete") > pings; });
}

void PlayingScreenFixture::advance(long long ms) {
  while (ms > 0) {
    // The last step is cut to what is left: advance(40) moves 16, 16 and 8 ms, with a sync after
    // each. Zero or a negative time does nothing.
    const long long step = std::min(ms, kFrameMs);
    harness.advanceMs(step);
    ms -= step;
    sync();
  }
}

void PlayingScreenFixture::tap(const runtime::Node& node) {
  const runtime::Rect b = node.bounds();
  // For bounds at x 100, y 50, 80 wide and 40 high, the press lands at (140, 70).
  const runtime::Point centre{b.x + b.width / 2, b.y + b.height / 2};
  harness.stage().pointerDown(centre);
  harness.stage().pointerUp(centre);
}

MobileButton& PlayingScreenFixture::control(const std::string& name) const {
  // A missing name and a node that is not a MobileButton both give null here and end in the same
  // exception.
  auto button =
      std::dynamic_pointer_cast<MobileButton>(screen->bottomBar()->contentNode()->findPath(name));
  if (!button) {
    throw std::logic_error("the bottom bar has no button '" + name + "'");
  }
  return *button;
}

void PlayingScreenFixture::queueSpin(const SpinAnswer& spin, std::optional<std::int64_t> chips) {
  spins_.push_back({spinAnswer(spin), chips});
}

void PlayingScreenFixture::queueRefusedSpin(const std::string& message) {
  spins_.push_back({refusal(message), std::nullopt});
}

void PlayingScreenFixture::queueBonusStart(const net::TypedObject& answer) {
  bonusStarts_.push_back(answer);
}

std::vector<net::TypedObject> PlayingScreenFixture::requestsOf(const std::string& name) const {
  std::vector<net::TypedObject> found;
  for (const auto& frame : peer.receivedOf(wire::Frame::kExtensionRequest)) {
    if (frame.extension_request().command() == name) {
      found.push_back(frames::paramsOf(frame));
    }
  }
  return found;
}

const runtime::Node& PlayingScreenFixture::windowParent(const runtime::Node* parent) const {
  return parent ? *parent : *WindowLayer::getInstance();
}

}  // namespace quintara::game::testing
