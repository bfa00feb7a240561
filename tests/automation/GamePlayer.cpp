/*
 * Starts a client, reads its automation port from the first line it prints and then drives it by
 * RPC requests. The waiting calls let the game run until a node reaches a state, and the taps and
 * reads build on them. The requests go through rpc_, which is empty when no port was announced and
 * after kill(), so check ready() before using them. At the end the client is asked to quit and its
 * process is reaped.
 */
#include "GamePlayer.h"

#include <signal.h>

#include <regex>

#include <gtest/gtest.h>

namespace quintara::testing {

// The pattern may match anywhere in the line and must have a group; the group is copied out
// because the match points into the line.
std::optional<std::string> firstMatch(const std::optional<std::string>& line, const char* pattern) {
  std::smatch found;
  if (!line || !std::regex_search(*line, found, std::regex(pattern))) {
    return std::nullopt;
  }
  return found[1].str();
}

namespace {

// Port 0 lets the client choose its port, which is why the constructor reads it back from the
// output.
std::vector<std::string> clientArgs(const std::filesystem::path& data, const std::string& game,
                                    const std::string& http, int seed,
                                    const std::vector<std::string>& extraArgs) {
  std::vector<std::string> args{
      "--headless", "--virtual-time", "--automation", "0",      "--server",          game, "--http",
      http,         "--data-dir",     data.string(),  "--seed", std::to_string(seed)};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return args;
}

}  // namespace

GamePlayer::GamePlayer(const std::filesystem::path& data, const std::string& game,
                       const std::string& http, int seed, const std::vector<std::string>& extraArgs)
    : process_(QUINTARA_CLIENT, clientArgs(data, game, http, seed, extraArgs)) {
  const auto port = firstMatch(process_.readLine(), R"(automation=127\.0\.0\.1:(\d+))");
  if (port) {
    rpc_.emplace(static_cast<std::uint16_t>(std::stoi(*port)));
  }
}

GamePlayer::~GamePlayer() {
  // After kill() there is no connection to ask, and wait() returns the status it has stored.
  if (rpc_ && rpc_->connected()) {
    rpc_->call("quit");
  }
  process_.wait();
}

nlohmann::json GamePlayer::waitVisible(const std::string& name, const std::string& under) {
  nlohmann::json params{{"name", name}, {"state", "visible"}, {"maxMs", kWaitMs}};
  if (!under.empty()) {
    params["under"] = under;
  }
  const auto answer = rpc_->call("waitFor", params);
  if (!answer.contains("result")) {
    // This records a failure without stopping the test; the null it returns is what tapVisible
    // checks for.
    ADD_FAILURE() << name << ": " << answer;
    return nlohmann::json();
  }
  return answer["result"]["node"];
}

void GamePlayer::waitGone(const std::string& name) {
  rpc_->result("waitFor", {{"name", name}, {"state", "gone"}, {"maxMs", kWaitMs}});
}

void GamePlayer::tap(const nlohmann::json& node) {
  rpc_->result("tap", {{"path", node["path"]}});
}

void GamePlayer::tapVisible(const std::string& name, const std::string& under) {
  const auto node = waitVisible(name, under);
  // A failed ASSERT leaves this helper alone; the calling test goes on.
  ASSERT_TRUE(node.is_object()) << name << " never showed";
  tap(node);
}

void GamePlayer::advance(int ms) {
  rpc_->result("advance", {{"ms", ms}});
}

nlohmann::json GamePlayer::findVisible(const std::string& name, const std::string& under) {
  return rpc_->result("find", {{"name", name}, {"under", under}, {"visibleOnly", true}});
}

std::string GamePlayer::textOf(const std::string& name, const std::string& under) {
  const auto nodes = findVisible(name, under);
  return nodes.empty() ? std::string() : nodes[0].value("text", std::string());
}

void GamePlayer::signInAsGuest() {
  tapVisible("loginGuestButton");
  // The lobby shows before its room is joined, so a visible screen is not yet enough and the
  // loading window is waited for next.
  ASSERT_TRUE(waitVisible("zLobbyScreen").is_object()) << errors();
  waitLobbyJoined();
}

void GamePlayer::waitLobbyJoined() {
  waitGone("_LoadingWindow");
}

double GamePlayer::chips() {
  return rpc_->result("hub")["chips"].get<double>();
}

std::string GamePlayer::uId() {
  return rpc_->result("hub")["uId"].get<std::string>();
}

void GamePlayer::kill() {
  // Without a child the pid is -1, and kill would then signal every process it may reach.
  if (process_.started()) {
    ::kill(process_.pid(), SIGKILL);
  }
  rpc_.reset();
  process_.wait();
}

}  // namespace quintara::testing
