// Two built clients, each a guest of its own installation, play the social side against the built
// reference server through their automation ports: A finds B in the news feed, opens B's
// profile, follows B and sends a gift; B sees both in the feed, accepts the gift (the balance
// grows by exactly the gift) and deletes an entry, which stays deleted.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "RpcClient.h"

#ifdef QUINTARA_SERVER

namespace quintara::testing {
namespace {

constexpr long long kGiftChips = 7777;
constexpr int kWaitMs = 30000;

std::optional<std::string> match(const std::optional<std::string>& line, const char* pattern) {
  std::smatch found;
  if (!line || !std::regex_search(*line, found, std::regex(pattern))) {
    return std::nullopt;
  }
  return found[1].str();
}

// One client process and its port.
class Player {
 public:
  Player(const std::filesystem::path& data, const std::string& game, const std::string& http,
         int seed)
      : process_(QUINTARA_CLIENT,
                 {"--headless", "--virtual-time", "--automation", "0", "--server", game, "--http",
                  http, "--data-dir", data.string(), "--seed", std::to_string(seed)}) {
    const auto port = match(process_.readLine(), R"(automation=127\.0\.0\.1:(\d+))");
    if (port) {
      rpc_.emplace(static_cast<std::uint16_t>(std::stoi(*port)));
    }
  }
  ~Player() {
    if (rpc_ && rpc_->connected()) {
      rpc_->call("quit");
    }
    process_.wait();
  }

  bool ready() const { return rpc_ && rpc_->connected(); }
  RpcClient& rpc() { return *rpc_; }
  std::string errors() { return process_.errorOutput(); }

  // The first node of that name (under `under`) once it is visible.
  nlohmann::json waitVisible(const std::string& name, const std::string& under = {}) {
    nlohmann::json params{{"name", name}, {"state", "visible"}, {"maxMs", kWaitMs}};
    if (!under.empty()) {
      params["under"] = under;
    }
    const auto answer = rpc_->call("waitFor", params);
    if (!answer.contains("result")) {
      ADD_FAILURE() << name << ": " << answer;
      return nlohmann::json();
    }
    return answer["result"]["node"];
  }
  void tap(const nlohmann::json& node) { rpc_->result("tap", {{"path", node["path"]}}); }
  void tapVisible(const std::string& name, const std::string& under = {}) {
    const auto node = waitVisible(name, under);
    ASSERT_TRUE(node.is_object()) << name << " never showed";
    tap(node);
  }
  void advance(int ms) { rpc_->result("advance", {{"ms", ms}}); }
  // Visible nodes of that name under `under`, depth-first.
  nlohmann::json findVisible(const std::string& name, const std::string& under) {
    return rpc_->result("find", {{"name", name}, {"under", under}, {"visibleOnly", true}});
  }

  void signInAsGuest() {
    tapVisible("loginGuestButton");
    ASSERT_TRUE(waitVisible("zLobbyScreen").is_object()) << errors();
    waitLobbyJoined();
  }
  // The loading window stands over the lobby until the lobby room is joined.
  void waitLobbyJoined() {
    rpc_->result("waitFor", {{"name", "_LoadingWindow"}, {"state", "gone"}, {"maxMs", kWaitMs}});
  }
  double chips() { return rpc_->result("hub")["chips"].get<double>(); }
  std::string uId() { return rpc_->result("hub")["uId"].get<std::string>(); }

  // The feed rows' nodes whose description holds `text`.
  nlohmann::json feedRowsSaying(const std::string& text) {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : findVisible("zFriendFeedRow", "/")) {
      const auto descriptions = findVisible("description", row["path"]);
      if (!descriptions.empty() &&
          descriptions[0].value("html", descriptions[0].value("text", "")).find(text) !=
              std::string::npos) {
        rows.push_back(row);
      }
    }
    return rows;
  }

 private:
  ChildProcess process_;
  std::optional<RpcClient> rpc_;
};

class SocialEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quintara-social-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    for (const char* sub : {"server", "a", "b"}) {
      std::filesystem::create_directories(dir_ / sub);
    }
    std::ofstream(dir_ / "server.json") << R"({"social": {"giftChips": )" << kGiftChips << "}}";
    server_.emplace(QUINTARA_SERVER,
                    std::vector<std::string>{"--port", "0", "--http-port", "0", "--data-dir",
                                             (dir_ / "server").string(), "--config",
                                             (dir_ / "server.json").string(), "--seed", "1"});
    const auto ready = server_->readLine();
    game_ = match(ready, R"(game=(\S+))").value_or("");
    http_ = "http://" + match(ready, R"(http=(\S+))").value_or("");
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::optional<ChildProcess> server_;
  std::string game_, http_;
};

TEST_F(SocialEndToEnd, AFollowsBAndSendsAGiftThatBAcceptsAndBDeletesAnEntryForGood) {
  ASSERT_FALSE(game_.empty()) << server_->errorOutput();
  Player a(dir_ / "a", game_, http_, 1);
  Player b(dir_ / "b", game_, http_, 2);
  ASSERT_TRUE(a.ready() && b.ready());
  a.signInAsGuest();
  b.signInAsGuest();
  const std::string bId = b.uId();
  ASSERT_NE(bId, a.uId());

  // B's first play is announced to the players signed in, A among them; B comes back.
  b.tapVisible("commonerSlot");
  b.tapVisible("back");
  ASSERT_TRUE(b.waitVisible("zLobbyScreen").is_object());
  b.waitLobbyJoined();

  // A finds B in the feed and opens B's profile from the entry.
  a.tapVisible("friendsButton");
  ASSERT_TRUE(a.waitVisible("zFriendFeedRow").is_object()) << a.errors();
  const auto firstPlay = a.feedRowsSaying("played the first time.");
  ASSERT_EQ(firstPlay.size(), 1u);
  a.tapVisible("avatar", firstPlay[0]["path"]);
  const auto profile = a.waitVisible("zUserProfileWindow");
  ASSERT_TRUE(profile.is_object());
  a.tapVisible("followButton", profile["path"]);
  a.tapVisible("sendGiftButton", profile["path"]);
  a.advance(500);
  EXPECT_TRUE(a.findVisible("unfollowButton", profile["path"]).size() == 1);
  EXPECT_TRUE(a.findVisible("sendGiftButton", profile["path"]).empty());

  // B sees the follow and the gift, accepts the gift and gets exactly its chips.
  const double before = b.chips();
  b.tapVisible("friendsButton");
  ASSERT_TRUE(b.waitVisible("zFriendFeedRow").is_object());
  const auto followed = b.feedRowsSaying("has followed you");
  const auto gift = b.feedRowsSaying("has sent you a gift");
  ASSERT_EQ(followed.size(), 1u);
  ASSERT_EQ(gift.size(), 1u);
  b.tapVisible("acceptButton", gift[0]["path"]);
  b.advance(500);
  EXPECT_EQ(b.chips(), before + kGiftChips);
  EXPECT_EQ(b.findVisible("doneStatus", gift[0]["path"]).size(), 1u);

  // B deletes the follow entry; it stays deleted when the window is opened again.
  b.tapVisible("deleteButton", followed[0]["path"]);
  b.advance(500);
  EXPECT_TRUE(b.feedRowsSaying("has followed you").empty());
  b.tapVisible("backButton");
  b.advance(500);
  b.tapVisible("friendsButton");
  ASSERT_TRUE(b.waitVisible("zFriendFeedRow").is_object());
  b.advance(500);
  EXPECT_TRUE(b.feedRowsSaying("has followed you").empty());
  EXPECT_EQ(b.feedRowsSaying("has sent you a gift").size(), 1u);
}

}  // namespace
}  // namespace quintara::testing

#endif
