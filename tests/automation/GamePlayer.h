#pragma once
// One built client, headless on the virtual clock, playing against a server through its
// automation port, for the end-to-end tests: start it on a data folder of its own (an
// installation: the same folder is the same guest), wait for nodes, tap them, read the hub. The
// process is asked to quit when this goes (or killed by kill(), as a crash would end it).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ChildProcess.h"
#include "RpcClient.h"

namespace quintara::testing {

// The first group of `pattern` in the line; none without a line or a match.
std::optional<std::string> firstMatch(const std::optional<std::string>& line, const char* pattern);

class GamePlayer {
 public:
  static constexpr int kWaitMs = 30000;

  // `game` is HOST:PORT, `http` the services' base; `extraArgs` follow the usual flags.
  GamePlayer(const std::filesystem::path& data, const std::string& game, const std::string& http,
             int seed, const std::vector<std::string>& extraArgs = {});
  ~GamePlayer();
  GamePlayer(const GamePlayer&) = delete;
  GamePlayer& operator=(const GamePlayer&) = delete;

  bool ready() const { return rpc_ && rpc_->connected(); }
  RpcClient& rpc() { return *rpc_; }
  std::string errors() { return process_.errorOutput(); }

  // The first node of that name (under `under`) once it is visible; null (with a failure) when
  // it never is.
  nlohmann::json waitVisible(const std::string& name, const std::string& under = {});
  void waitGone(const std::string& name);
  void tap(const nlohmann::json& node);
  void tapVisible(const std::string& name, const std::string& under = {});
  void advance(int ms);
  // Visible nodes of that name under `under`, depth-first.
  nlohmann::json findVisible(const std::string& name, const std::string& under = "/");
  // The text of the first visible text node of that name under `under` ("" without one).
  std::string textOf(const std::string& name, const std::string& under = "/");

  void signInAsGuest();
  // The loading window stands over the lobby until the lobby room is joined.
  void waitLobbyJoined();
  double chips();
  std::string uId();

  // Ends the process at once with SIGKILL: nothing is flushed or said goodbye to.
  void kill();

 private:
  ChildProcess process_;
  std::optional<RpcClient> rpc_;
};

}  // namespace quintara::testing
