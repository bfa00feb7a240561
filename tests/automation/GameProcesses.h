#pragma once
// What the end-to-end tests share: the built reference server and built clients as child
// processes on loopback, each client a guest of its own installation (data directory) driven
// through its automation port on the virtual clock. Needs QUINTARA_CLIENT and QUINTARA_SERVER.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ChildProcess.h"
#include "RpcClient.h"

namespace quintara::testing {

// How long any wait for the game may take, in virtual milliseconds.
inline constexpr int kWaitMs = 30000;

// The first group of `pattern` in the line, if it matches.
std::optional<std::string> match(const std::optional<std::string>& line, const char* pattern);

// The reference server on free loopback ports with its data in `dataDir`.
class ReferenceServer {
 public:
  // `config`: the settings file's text (none: the defaults).
  ReferenceServer(const std::filesystem::path& dataDir, int seed,
                  const std::optional<std::string>& config = std::nullopt);

  bool ready() const { return !game_.empty(); }
  // "host:port" of the game, "http://host:port" of the HTTP services.
  const std::string& game() const { return game_; }
  const std::string& http() const { return http_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  std::string errors() { return process_->errorOutput(); }

 private:
  std::filesystem::path dataDir_;
  std::optional<ChildProcess> process_;
  std::string game_, http_;
};

// One client process and its port; `quit` when it goes.
class Player {
 public:
  Player(const std::filesystem::path& data, const ReferenceServer& server, int seed,
         const std::vector<std::string>& extraArgs = {});
  // Against a server of the test's own: `game` is HOST:PORT, `http` the services' base.
  Player(const std::filesystem::path& data, const std::string& game, const std::string& http,
         int seed, const std::vector<std::string>& extraArgs = {});
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  bool ready() const { return rpc_ && rpc_->connected(); }
  RpcClient& rpc() { return *rpc_; }
  std::string errors() { return process_.errorOutput(); }
  // Quits and waits for the process; its exit status.
  int quit();
  // Ends the process at once with SIGKILL, as a crash would: nothing is flushed.
  void kill();

  // The first node of that name (under `under`) once it is visible (a failure and null if not).
  nlohmann::json waitVisible(const std::string& name, const std::string& under = {});
  // The same once it is in `state` ("enabled", "text" with `text`, ...).
  nlohmann::json waitFor(const std::string& name, const std::string& state,
                         const std::string& under = {}, const std::string& text = {});
  void waitGone(const std::string& name);
  void tap(const nlohmann::json& node) { rpc_->result("tap", {{"path", node["path"]}}); }
  void tapAt(double x, double y) { rpc_->result("tap", {{"x", x}, {"y", y}}); }
  void tapVisible(const std::string& name, const std::string& under = {});
  void advance(int ms) { rpc_->result("advance", {{"ms", ms}}); }
  // Visible nodes of that name under `under`, depth-first; and all of them, hidden ones too.
  nlohmann::json findVisible(const std::string& name, const std::string& under = "/");
  nlohmann::json findAll(const std::string& name, const std::string& under);
  // The text of the first visible text node of that name under `under` ("" without one).
  std::string textOf(const std::string& name, const std::string& under = "/");

  void signInAsGuest();
  // The loading window stands over the lobby until the lobby room is joined.
  void waitLobbyJoined() { waitGone("_LoadingWindow"); }
  nlohmann::json hub() { return rpc_->result("hub"); }
  double chips() { return hub()["chips"].get<double>(); }
  std::string uId() { return hub()["uId"].get<std::string>(); }
  // The visible news feed rows whose description holds `text`.
  nlohmann::json feedRowsSaying(const std::string& text);

 private:
  ChildProcess process_;
  std::optional<RpcClient> rpc_;
  bool quit_ = false;
};

}  // namespace quintara::testing
