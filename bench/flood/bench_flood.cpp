// Floods a broken or hostile game server may send, against the tests' scripted peer on a thread
// of its own (loopback), with the protocol client, the hub and the window layer as the game runs
// them (headless, virtual time):
//  - N BuddyUpdates that each add a friend, then N that each change one friend's chips, for N of
//    25,000 and 100,000: wall time from the first byte sent until the last update is in the hub's
//    friend list, and per update; the cost of one update must not grow with the list, so the
//    time per update stays within a small factor from 25,000 to 100,000 (budget: 3 x); a flood
//    not done within two minutes is reported with how far it got;
//  - an alert whose "errorMessage" is 100 KB: wall time from the answer's arrival to the alert
//    drawn on a composited frame (budget 50 ms).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "art/ArtLibrary.h"
#include "game/ScreenGeometry.h"
#include "game/control/MainCommand.h"
#include "game/mini/MiniBehaviours.h"
#include "game/model/MainData.h"
#include "game/view/ViewBehaviours.h"
#include "game/view/window/AlertWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "net/Framing.h"
#include "net/GameClient.h"
#include "runtime/Runtime.h"
#include "support/GameRuntime.h"
#include "support/ScriptedPeer.h"
#include "support/WireFrames.h"

namespace {

using namespace quintara;
namespace frames = test::frames;
using game::MainData;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kGrowthBudget = 3.0;
constexpr double kAlertBudgetMs = 50.0;

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "bench_flood: %s\n", what);
  std::exit(1);
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

net::Buddy friendNumber(int i, std::int64_t chips) {
  net::TypedObject userInfo;
  userInfo.putString("displayName", "Friend " + std::to_string(i)).putString("avatar", "1");
  net::TypedObject gameInfo;
  gameInfo.putLong("chips", chips).putLong("biggestWon", 0).putInt("jackpots", 0);
  return net::Buddy{
      std::to_string(1000 + i),
      i % 2 == 0,
      {{"userInfo", net::Value::ofObject(userInfo)}, {"gameInfo", net::Value::ofObject(gameInfo)}}};
}

// A signed-in player in the lobby room, the peer on its own thread.
class SignedInClient {
 public:
  SignedInClient() : game_(kWidth, kHeight) {
    MainData& hub = MainData::getInstance();
    hub.serverConfig = game::ServerConfigData{"127.0.0.1", peer_.port(), "QXZone", false, 8080};
    hub.setIsConnectSuccess(false);
    hub.setLoginSuccess(false);
    hub.setJoinLobbySuccess(false);

    peer_.answerHandshake();
    peer_.on(wire::Frame::kLoginRequest, [](test::ScriptedPeer& p, const wire::Frame&) {
      p.send(frames::loginSuccess(net::User{7, "7", {}}));
    });
    peer_.on(wire::Frame::kJoinRoomRequest, [](test::ScriptedPeer& p, const wire::Frame&) {
      p.send(frames::roomJoined(net::Room{1, "QXRoom"}));
    });
    peer_.startThread();
    game_.runtime().stage().addChild(game::WindowLayer::getInstance());

    command().connect();
    const bool ready =
        awaitClient([&] { return hub.isConnectSuccess(); }) &&
        (command().login({}, {}, {}), awaitClient([&] { return hub.loginSuccess(); })) &&
        (command().joinLobbyRoom(), awaitClient([&] { return hub.joinLobbySuccess(); }));
    if (!ready) {
      die("the client did not sign in");
    }
  }

  ~SignedInClient() {
    peer_.stop();
    command().disconnect();
    game::WindowLayer::getInstance()->closeAllWindow();
    game_.runtime().stage().removeChildren();
  }

  static game::ClientToServerCommand& command() {
    return game::MainCommand::getInstance().clientToServerCommand;
  }

  // Runs loop frames (the client is polled at each) until `done`, without moving the clock
  // more than a frame at a time; false when `limit` of wall time passes first.
  bool awaitClient(const std::function<bool()>& done,
                   std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = Clock::now() + limit;
    runtime::Loop& loop = game_.runtime().loop();
    while (!done()) {
      if (Clock::now() > deadline) {
        return false;
      }
      loop.advance(loop.nextFrameAt() - loop.now());
    }
    return true;
  }

  // The frames as one byte string, so that the peer writes them as fast as the socket takes them.
  static std::string bytesOf(const std::vector<wire::Frame>& list) {
    std::string bytes;
    for (const wire::Frame& frame : list) {
      bytes += *net::encodeFrame(frame);
    }
    return bytes;
  }

  // Sends the bytes and waits until `done`, at most `limit`; the wall time in ms, or none when
  // the limit passed first.
  std::optional<double> deliver(std::string bytes, const std::function<bool()>& done,
                                std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto start = Clock::now();
    peer_.sendRaw(std::move(bytes));
    if (!awaitClient(done, limit)) {
      return std::nullopt;
    }
    return msSince(start);
  }

  runtime::Runtime& runtime() { return game_.runtime(); }

 private:
  bench::GameRuntime game_;
  test::ScriptedPeer peer_;
};

// How long one flood may take before it is reported as not done; the quadratic handling of old
// took minutes for 100,000.
constexpr std::chrono::seconds kFloodLimit{120};

// One flood's time, or how far it got within kFloodLimit.
struct Flood {
  std::optional<double> ms;
  std::size_t reached = 0;  // updates seen in the hub's friend list when the limit passed

  std::string describe(int count) const {
    char text[160];
    if (ms) {
      std::snprintf(text, sizeof text, "%9.1f ms (%.2f us each)", *ms, *ms * 1000 / count);
    } else {
      std::snprintf(text, sizeof text, "not done after %lld s (%zu of %d in)",
                    static_cast<long long>(kFloodLimit.count()), reached, count);
    }
    return text;
  }
};

struct BuddyFigures {
  Flood adds;
  Flood changes;
  int rebuilds = 0;  // friend lists the hub announced over both floods
};

BuddyFigures buddyFlood(int count) {
  SignedInClient client;
  MainData& hub = MainData::getInstance();
  hub.setFriendList(nullptr);
  client.deliver(SignedInClient::bytesOf({frames::buddyListInit({})}),
                 [&] { return hub.friendList() != nullptr; });

  std::vector<wire::Frame> adds;
  std::vector<wire::Frame> changes;
  adds.reserve(static_cast<std::size_t>(count));
  changes.reserve(static_cast<std::size_t>(count));
  constexpr double kRich = 1'000'000'000;
  for (int i = 0; i < count; ++i) {
    adds.push_back(frames::buddyUpdate(friendNumber(i, 1000 + i)));
    // The last change makes friend 0 the richest, so its arrival is visible at the list's head.
    changes.push_back(frames::buddyUpdate(friendNumber(count - 1 - i, kRich + i)));
  }
  const auto size = [&] { return hub.friendList() ? hub.friendList()->size() : 0u; };
  BuddyFigures figures;
  const runtime::Subscription counting = hub.subscribe(
      MainData::UPDATE_FRIEND_LIST, [&figures](runtime::Event&) { ++figures.rebuilds; });
  figures.adds.ms = client.deliver(
      SignedInClient::bytesOf(adds), [&] { return size() == static_cast<std::size_t>(count); },
      kFloodLimit);
  figures.adds.reached = size();
  if (!figures.adds.ms) {
    return figures;
  }
  const std::string last = std::to_string(1000);
  figures.changes.ms = client.deliver(
      SignedInClient::bytesOf(changes),
      [&] {
        const auto& list = hub.friendList();
        return list && !list->empty() && list->front().uid == last &&
               list->front().chips == kRich + count - 1;
      },
      kFloodLimit);
  if (const auto& list = hub.friendList()) {
    for (const game::FriendEntry& entry : *list) {
      figures.changes.reached += entry.chips >= kRich ? 1 : 0;
    }
  }
  return figures;
}

std::optional<double> longAlert() {
  SignedInClient client;
  net::TypedObject refusal;
  refusal.putBool("success", false).putString("errorMessage", std::string(100 * 1024, 'x'));
  game::WindowLayer& layer = *game::WindowLayer::getInstance();
  const std::size_t before = layer.numChildren();
  runtime::FrameBuffer target(kWidth, kHeight);
  return client.deliver(SignedInClient::bytesOf({frames::extensionResponse("getStore", refusal)}),
                        [&] {
                          if (layer.numChildren() == before) {
                            return false;
                          }
                          client.runtime().compositor().render(client.runtime().stage(), target);
                          return true;
                        });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  bool withinBudget = true;
  std::printf("BuddyUpdates, each adding a friend, then each changing one friend's chips:\n");
  const int sizes[] = {25'000, 100'000};
  BuddyFigures figures[2];
  for (int k = 0; k < 2; ++k) {
    figures[k] = buddyFlood(sizes[k]);
    std::printf("  %7d adds %s, changes %s, %d friend lists built\n", sizes[k],
                figures[k].adds.describe(sizes[k]).c_str(),
                figures[k].changes.describe(sizes[k]).c_str(), figures[k].rebuilds);
  }
  const auto growth = [&](const Flood BuddyFigures::*flood) {
    const Flood& small = figures[0].*flood;
    const Flood& large = figures[1].*flood;
    if (!small.ms || !large.ms) {
      return std::numeric_limits<double>::infinity();
    }
    return (*large.ms / sizes[1]) / (*small.ms / sizes[0]);
  };
  const double addGrowth = growth(&BuddyFigures::adds);
  const double changeGrowth = growth(&BuddyFigures::changes);
  const bool flat = addGrowth < kGrowthBudget && changeGrowth < kGrowthBudget;
  withinBudget = withinBudget && flat;
  std::printf(
      "  cost per update from 25,000 to 100,000: adds x %.2f, changes x %.2f (budget < %.1f: %s)\n",
      addGrowth, changeGrowth, kGrowthBudget, flat ? "ok" : "OVER");

  const std::optional<double> alertMs = longAlert();
  const bool quick = alertMs && *alertMs < kAlertBudgetMs;
  withinBudget = withinBudget && quick;
  std::printf(
      "Alert with a 100 KB errorMessage, answer to drawn frame: %.1f ms (budget < %.0f ms: %s)\n",
      alertMs.value_or(std::numeric_limits<double>::infinity()), kAlertBudgetMs,
      quick ? "ok" : "OVER");
  return withinBudget ? 0 : 2;
}
