#pragma once
// One load bot: a guest that connects, shakes hands, signs in, joins "QXRoom", asks for the
// machine's bet steps and then spins one request at a time, timing each answer and checking its
// balance against every answer (BalanceCheck). Runs on the tool's io_context thread.

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BalanceCheck.h"
#include "SpinJournal.h"
#include "net/Framing.h"
#include "net/TypedObject.h"
#include "quintara.pb.h"

namespace quintara::tools {

class LatencyStats;

struct BotTotals {
  std::int64_t spins = 0;        // answered with success
  std::int64_t refused = 0;      // answered with success false
  std::int64_t chipUpdates = 0;  // "gameInfo" updates of the own user
  std::int64_t chipChanges = 0;  // of those, the ones with another balance
  std::int64_t mismatches = 0;   // spins after which the balance did not add up
  std::int64_t pushes = 0;       // extension responses nobody asked for
  std::int64_t failures = 0;     // bots that lost their connection or were refused
};

class Bot : public std::enable_shared_from_this<Bot> {
 public:
  struct Setup {
    asio::ip::tcp::endpoint server;
    std::string deviceId;
    int slotsId = 1;
    // Time between two spins of this bot; zero spins again as soon as the answer is in.
    std::chrono::nanoseconds interval{0};
    // Where the bot notes its player and each acknowledged spin; none: nowhere. Outlives the bot.
    SpinJournal* journal = nullptr;
  };
  Bot(asio::io_context& io, Setup setup, BotTotals& totals, LatencyStats& latency,
      std::function<void()> ready);

  void start();
  // Spinning starts when the bot is ready and `go` was called; answers count only while
  // measuring.
  void go();
  void setMeasuring(bool measuring) { measuring_ = measuring; }
  void stop();
  // Ends a bot that is not signed in yet as failed.
  void giveUpUnlessReady(const std::string& why);

 private:
  void read();
  void onFrame(const wire::Frame& frame);
  void onAnswer(const std::string& command, const net::TypedObject& params);
  // Writes an acknowledged spin into the journal, if there is one.
  void note(const net::TypedObject& answer, std::optional<std::int64_t> before, std::int64_t cost);
  void send(const wire::Frame& frame);
  void request(const std::string& command, net::TypedObject params);
  void spin();
  void spinWhenDue();
  void flush();
  void fail(const std::string& why);

  asio::ip::tcp::socket socket_;
  Setup setup_;
  BotTotals& totals_;
  LatencyStats& latency_;
  std::function<void()> ready_;
  net::FrameDecoder decoder_;
  std::array<char, 16 * 1024> readBuffer_{};
  std::string pending_;
  std::string writing_;
  std::int32_t roomId_ = 0;
  std::int32_t bet_ = 0;
  bool isReady_ = false;
  bool going_ = false;
  bool measuring_ = false;
  bool stopped_ = false;
  BalanceCheck balance_;
  bool mismatchLogged_ = false;
  std::chrono::steady_clock::time_point sentAt_;
  std::chrono::steady_clock::time_point due_;
  asio::steady_timer pace_;
};

}  // namespace quintara::tools
