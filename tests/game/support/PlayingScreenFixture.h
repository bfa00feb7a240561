#pragma once
// The machine screen against the scripted peer: a signed-in player in the lobby room, the hub
// measured for a 1280 x 720 screen, the background, effect and window layers on the stage, and a
// peer that answers every slot request (spins from a queue, a losing one when it is empty, or
// held back until released), and the machine's eight sounds registered with the sound manager. Time
// moves frame by frame, and after every frame a ping round trip makes sure that whatever the
// client sent has been answered and handled, so each step of the cycle happens at its exact
// virtual time.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/view/Background.h"
#include "game/view/screen/PlayingScreen.h"
#include "tests/game/support/ProtocolFixture.h"
#include "tests/game/support/SlotAnswers.h"

namespace quintara::game {
class MobileButton;
}

namespace quintara::game::testing {

class PlayingScreenFixture : public ProtocolFixture {
 public:
  PlayingScreenFixture();
  ~PlayingScreenFixture() override;

  // Makes the screen (which announces itself), adds it as the shell does and asks for the
  // machine's information, answered from `machine`.
  void enter();
  // The release of the header's back button (the fixture removes the screen as the shell does).
  void pressBack();

  // A ping round trip: everything the client sent before has been answered and handled.
  void sync();
  // Virtual time, frame by frame, with a sync after each.
  void advance(long long ms);
  // Press and release at the centre of the node's bounds on the stage.
  void tap(const runtime::Node& node);
  // A bottom-bar control by name ("spin", "autoSpin", "stopAutoButton", ...).
  MobileButton& control(const std::string& name) const;

  // The answer to the next spin; `chips`: the balance the server reports just before it.
  void queueSpin(const SpinAnswer& spin, std::optional<std::int64_t> chips = std::nullopt);
  void queueRefusedSpin(const std::string& message);
  // While held, spin requests get no answer until releaseSpinAnswer() sends the next one.
  void holdSpinAnswers(bool hold) { holdSpins_ = hold; }
  void releaseSpinAnswer();
  // The answer to the next start of a bonus game (a plain success when none is queued).
  void queueBonusStart(const net::TypedObject& answer);
  // The balance the server reports with the answer to the next finished bonus game.
  std::optional<std::int64_t> chipsAfterBonus;

  std::vector<net::TypedObject> requestsOf(const std::string& command) const;

  // The first window of that kind open in the window layer (or, with `parent`, there).
  template <class W>
  std::shared_ptr<W> openWindow(const runtime::Node* parent = nullptr) const {
    for (const auto& child : windowParent(parent).children()) {
      if (auto window = std::dynamic_pointer_cast<W>(child)) {
        return window;
      }
    }
    return nullptr;
  }

  // The balance the peer reports to the client as the player's user variables.
  void reportChips(std::int64_t chips);
  // The identifiers of the sounds started since the n-th start, in order, and when each
  // started (virtual milliseconds).
  std::vector<std::string> soundsSince(std::size_t since = 0);
  std::vector<std::int64_t> soundTimes(std::string_view id);
  std::size_t soundCount();

  MachineAnswer machine;
  std::int64_t startingChips = 100000;
  std::shared_ptr<PlayingScreen> screen;
  std::shared_ptr<Background> background;
  int backEvents = 0;

 private:
  struct ScriptedAnswer {
    net::TypedObject answer;
    std::optional<std::int64_t> chips;
  };
  void answer(test::ScriptedPeer& peer, const wire::Frame& frame);
  const runtime::Node& windowParent(const runtime::Node* parent) const;

  void answerSpin(test::ScriptedPeer& peer);

  std::deque<ScriptedAnswer> spins_;
  bool holdSpins_ = false;
  std::size_t heldSpins_ = 0;
  std::deque<net::TypedObject> bonusStarts_;
  runtime::Subscription back_;
};

}  // namespace quintara::game::testing
