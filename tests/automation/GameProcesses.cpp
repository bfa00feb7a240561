/*
 * Runs a reference server and its clients as child processes and drives the clients by RPC. A
 * ReferenceServer reads its addresses from the first line the server prints, and a Player takes
 * them for its command line, then connects to the automation port that the client announces in the
 * same way. Both report through ready() whether that worked, and Player's requests need it to be
 * true because they use rpc_ directly. Node lookups, waits and taps share the JSON nodes that the
 * client returns, whose path field names the node in later requests.
 */
#include "GameProcesses.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace quintara::testing {

// Searches anywhere in the line, so the ready line may hold other fields around the wanted one.
// The pattern needs a group.
std::optional<std::string> match(const std::optional<std::string>& line, const char* pattern) {
  std::smatch found;
  if (!line || !std::regex_search(*line, found, std::regex(pattern))) {
    return std::nullopt;
  }
  return found[1].str();
}

#ifdef QUINTARA_SERVER

ReferenceServer::ReferenceServer(const std::filesystem::path& dataDir, int seed,
                                 const std::optional<std::string>& config)
    : dataDir_(dataDir) {
  // Needed before the server runs, since the settings file is written into this directory.
  std::filesystem::create_directories(dataDir_);
  std::vector<std::string> args{"--port",          "0",      "--http-port",       "0", "--data-dir",
                                dataDir_.string(), "--seed", std::to_string(seed)};
  if (config) {
    const std::filesystem::path file = dataDir_ / "server.json";
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the server starts.
    std::ofstream(file) << *config;
    args.insert(args.end(), {"--config", file.string()});
  }
  // process_ is optional because the arguments are put together in the body first; emplace builds
  // it in place, as a ChildProcess cannot be copied.
  process_.emplace(QUINTARA_SERVER, args);
  const auto line = process_->readLine();
  // No line or no match leaves game_ empty, which makes ready() false.
  game_ = match(line, R"(game=(\S+))").value_or("");
  const auto http = match(line, R"(http=(\S+))");
  http_ = http ? "http://" + *http : "";
}

Player::Player(const std::filesystem::path& data, const ReferenceServer& server, int seed,
               const std::vector<std::string>& extraArgs)
    : Player(data, server.game(), server.http(), seed, extraArgs) {}

Player::Player(const std::filesystem::path& data, const std::string& game, const std::string& http,
               int seed, const std::vector<std::string>& extraArgs)
    : process_(QUINTARA_CLIENT, [&] {
        std::vector<std::string> args{"--headless",   "--virtual-time",
                                      "--automation", "0",
                                      "--server",     game,
                                      "--http",       http,
                                      "--data-dir",   data.string(),
                                      "--seed",       std::to_string(seed)};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        return args;
      }()) {
  const auto port = match(process_.readLine(), R"(automation=127\.0\.0\.1:(\d+))");
  if (port) {
    rpc_.emplace(static_cast<std::uint16_t>(std::stoi(*port)));
  }
}

Player::~Player() {
  quit();
}

int Player::quit() {
  // The first call returns the exit status; a later one, or one after kill(), returns 0 at once.
  // This lets a test quit by hand and still leave the destructor to call it again.
  if (quit_) {
    return 0;
  }
  quit_ = true;
  if (rpc_ && rpc_->connected()) {
    rpc_->call("quit");
  }
  return process_.wait();
}

void Player::kill() {
  // Keeps the destructor from asking a killed client to quit.
  quit_ = true;
  if (process_.started()) {
    ::kill(process_.pid(), SIGKILL);
  }
  rpc_.reset();
  process_.wait();
}

std::string Player::textOf(const std::string& name, const std::string& under) {
  const auto nodes = findVisible(name, under);
  return nodes.empty() ? std::string() : nodes[0].value("text", std::string());
}

nlohmann::json Player::waitFor(const std::string& name, const std::string& state,
                               const std::string& under, const std::string& text) {
  nlohmann::json params{{"name", name}, {"state", state}, {"maxMs", kWaitMs}};
  if (!under.empty()) {
    params["under"] = under;
  }
  // The text parameter goes along for the "text" state alone; other states ignore the argument.
  if (state == "text") {
    params["text"] = text;
  }
  const auto answer = rpc_->call("waitFor", params);
  if (!answer.contains("result")) {
    ADD_FAILURE() << name << " never " << state << ": " << answer;
    return nlohmann::json();
  }
  // An answer without a node gives null, here with no failure recorded.
  return answer["result"].value("node", nlohmann::json());
}

nlohmann::json Player::waitVisible(const std::string& name, const std::string& under) {
  return waitFor(name, "visible", under);
}

void Player::waitGone(const std::string& name) {
  rpc_->result("waitFor", {{"name", name}, {"state", "gone"}, {"maxMs", kWaitMs}});
}

void Player::tapVisible(const std::string& name, const std::string& under) {
  const auto node = waitVisible(name, under);
  // A null node must not reach tap, which reads its path. The ASSERT returns from this helper, not
  // from the test.
  ASSERT_TRUE(node.is_object()) << name << " never showed";
  tap(node);
}

nlohmann::json Player::findVisible(const std::string& name, const std::string& under) {
  return rpc_->result("find", {{"name", name}, {"under", under}, {"visibleOnly", true}});
}

nlohmann::json Player::findAll(const std::string& name, const std::string& under) {
  return rpc_->result("find", {{"name", name}, {"under", under}, {"visibleOnly", false}});
}

void Player::signInAsGuest() {
  tapVisible("loginGuestButton");
  // Sign-in has two stages: the lobby screen shows first, and the loading window over it goes once
  // the room is joined.
  ASSERT_TRUE(waitVisible("zLobbyScreen").is_object()) << errors();
  waitLobbyJoined();
}

nlohmann::json Player::feedRowsSaying(const std::string& text) {
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& row : findVisible("zFriendFeedRow", "/")) {
    // The row's path limits the search to its own description; rows without a visible one are
    // skipped.
    const auto descriptions = findVisible("description", row["path"]);
    if (!descriptions.empty() &&
        descriptions[0].value("html", descriptions[0].value("text", "")).find(text) !=
            std::string::npos) {
      rows.push_back(row);
    }
  }
  return rows;
}

#endif

}  // namespace quintara::testing
