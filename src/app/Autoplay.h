#pragma once
// `quintara --autoplay N`: plays the game on the runtime's virtual clock as a person would. It
// signs in as a guest, enters the Commoner machine and presses the spin button N times, each
// time waiting until the machine is idle again, and meanwhile plays out what the spins award:
// it taps the free-spin windows, starts the bonus games, smashes mobs, opens gifts and taps
// through the results once the server has confirmed them. After each pressed spin it writes
// `spin K/N slots=a,b,c/d,e,f/... win=W balance=B` (the five columns top row first, the spin's
// "winChips", the balance the server reported once everything the spin awarded was played), then
// `autoplay: N spins, won W, balance A -> B` (W the sum of the spins' wins) and saves a
// screenshot of the machine.
//
// Every press goes through the stage at the centre of what is pressed. Time moves a display
// frame at a time; while the game waits for the server (sign-in, a spin's answer) the clock
// stands still and only the network is read, so the game's own time-outs count virtual time
// only. Any alert the game opens ends the run as a failure with the alert's text, and so does a
// step that does not end within its bound. Event thread only (it runs the loop itself).

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/EventDispatcher.h"
#include "runtime/Geometry.h"

namespace quintara::runtime {
class Node;
class Runtime;
}  // namespace quintara::runtime

namespace quintara::game {
class Main;
class PlayingScreen;
struct SpinResult;
}  // namespace quintara::game

namespace quintara::app {

class Autoplay {
 public:
  // How long a server answer may take, in wall time.
  static constexpr std::chrono::seconds NETWORK_WAIT{20};
  // How long a spin with everything it awards may take, in virtual and in wall time.
  static constexpr long long SPIN_VIRTUAL_MS = 30LL * 60 * 1000;
  static constexpr std::chrono::seconds SPIN_WALL{120};
  // The pause between two presses of the player, in virtual time.
  static constexpr long long PRESS_GAP_MS = 300;

  // `main` is on the runtime's stage; `out` gets the spin lines.
  Autoplay(runtime::Runtime& runtime, std::shared_ptr<game::Main> main, int spins,
           std::ostream& out);
  ~Autoplay();

  // Plays the session and saves the screenshot at `screenshot`. None: it went through;
  // otherwise the one-line reason it stopped.
  std::optional<std::string> run(const std::filesystem::path& screenshot);

 private:
  struct Failure {
    std::string message;
  };

  void signIn();
  void enterMachine();
  void playSpin(int index);

  // Reads the network without moving the clock until `done`; fails with `what` after
  // NETWORK_WAIT.
  void waitForServer(const std::function<bool()>& done, const std::string& what);
  // Moves the clock a frame at a time, pressing what a person would, until `done`.
  void playUntil(const std::function<bool()>& done, long long maxVirtualMs,
                 std::chrono::seconds maxWall, const std::string& what);
  void failOnAlert() const;
  // One press of the player, if one is due: windows, then bonus games.
  void act();
  bool actOnWindows();
  bool actOnMobGame();
  bool actOnGiftGame();
  bool pressAllowed() const;
  void press(const runtime::Node& node);
  void pressAt(runtime::Point stagePoint);

  std::shared_ptr<game::PlayingScreen> screen() const;
  bool machineIdle() const;
  double chips() const;
  std::string describe(const game::SpinResult& result) const;

  runtime::Runtime& runtime_;
  std::shared_ptr<game::Main> main_;
  int spins_;
  std::ostream& out_;
  long long lastPressMs_ = -PRESS_GAP_MS;
  // Counted from the hub: spin results (a refused spin's stand-in included), machine
  // information answers and confirmed bonus games.
  int results_ = 0;
  int slotsInfos_ = 0;
  int confirmedBonusGames_ = 0;
  // Bonus games seen open, by their roots.
  int bonusGamesSeen_ = 0;
  const void* lastBonusGame_ = nullptr;
  std::shared_ptr<game::SpinResult> pressedResult_;
  bool waitingForPressedResult_ = false;
  std::vector<runtime::Subscription> subscriptions_;
};

}  // namespace quintara::app
