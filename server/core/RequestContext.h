#pragma once
// The CommandContext of one request (or of one piece of work posted from another thread): what
// the handler may use, and what it marked for the server to send once its transaction commits.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "server/core/CommandContext.h"

namespace quintara::server {

class RequestContext final : public CommandContext {
 public:
  struct BuddyChange {
    std::int64_t userId;
    std::int64_t buddyId;
    bool removed;
  };
  struct VariableChanges {
    std::int64_t userId;
    std::vector<std::string> names;  // in the order first marked, each once
  };

  RequestContext(std::int64_t userId, Database& db, const ServerConfig& config,
                 std::mt19937_64& random, std::int64_t nowMs)
      : userId_(userId), db_(db), config_(config), random_(random), nowMs_(nowMs) {}

  std::int64_t userId() const override { return userId_; }
  Database& database() override { return db_; }
  const ServerConfig& config() const override { return config_; }
  std::mt19937_64& random() override { return random_; }
  std::int64_t nowMs() const override { return nowMs_; }
  std::vector<std::int64_t> signedInPlayers() const override {
    return signedIn_ ? signedIn_() : std::vector<std::int64_t>{};
  }
  void setSignedInPlayers(std::function<std::vector<std::int64_t>()> list) {
    signedIn_ = std::move(list);
  }

  // Throws std::invalid_argument for a name other than "userInfo" and "gameInfo".
  void userVariableChanged(std::int64_t userId, std::string_view variable) override;
  void buddyListChanged(std::int64_t userId, std::int64_t buddyId, bool removed) override;
  void pushToRoom(std::string command, net::TypedObject params) override;
  void afterCommit(std::function<void(CommandContext&)> work) override;
  // Runs the work left for after the commit, in the order it was left, once.
  void runAfterCommit();

  // Users in the order first marked.
  const std::vector<VariableChanges>& variableChanges() const { return variables_; }
  const std::vector<BuddyChange>& buddyChanges() const { return buddies_; }
  const std::vector<std::pair<std::string, net::TypedObject>>& roomPushes() const {
    return pushes_;
  }

 private:
  std::int64_t userId_;
  Database& db_;
  const ServerConfig& config_;
  std::mt19937_64& random_;
  std::int64_t nowMs_;
  std::function<std::vector<std::int64_t>()> signedIn_;
  std::vector<VariableChanges> variables_;
  std::vector<BuddyChange> buddies_;
  std::vector<std::pair<std::string, net::TypedObject>> pushes_;
  std::vector<std::function<void(CommandContext&)>> afterCommit_;
};

}  // namespace quintara::server
