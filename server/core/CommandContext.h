#pragma once
// The contract between the server's core (connections, sessions, rooms) and the handlers of the
// game's extension requests. Handlers run on the game thread, one request at a time, and see
// only this context; the core turns what they report into frames.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/TypedObject.h"

namespace quintara::server {

class Database;
struct ServerConfig;

class CommandContext {
 public:
  virtual ~CommandContext() = default;

  // The signed-in player who sent the request.
  virtual std::int64_t userId() const = 0;
  virtual Database& database() = 0;
  virtual const ServerConfig& config() const = 0;
  // The server's seeded generator (--seed); the only source of randomness of game rules.
  virtual std::mt19937_64& random() = 0;
  // Milliseconds since the Unix epoch, from the server's clock (tests may inject one).
  virtual std::int64_t nowMs() const = 0;
  // The players signed in now, in no particular order: all of this instance's, then a sample of
  // those on other instances sharing the bus; none where the work does not come from the game
  // server's thread.
  virtual std::vector<std::int64_t> signedInPlayers() const { return {}; }

  // Marks a user variable ("userInfo" or "gameInfo") of a user as changed. After the handler
  // returns, the core sends that user's UserVariablesUpdate (before the answer, when the user is
  // the sender) and a BuddyUpdate to every online player who has the user as a buddy.
  virtual void userVariableChanged(std::int64_t userId, std::string_view variable) = 0;
  // Marks a change of the buddy list of a user (a follow or unfollow); the core sends the
  // matching BuddyUpdate to that user if online.
  virtual void buddyListChanged(std::int64_t userId, std::int64_t buddyId, bool removed) = 0;
  // An ExtensionResponse pushed to every signed-in player in the room, after the answer.
  virtual void pushToRoom(std::string command, net::TypedObject params) = 0;
  // Work for once the request's transaction has committed, outside it (before the marks and
  // pushes are sent; it may push): reads of figures that are only told, such as a jackpot pool
  // summed over every server's rows, which must not join the transaction's race with the other
  // servers. Forgotten with a lost attempt. Where no transaction surrounds the handler, at once.
  virtual void afterCommit(std::function<void(CommandContext&)> work) { work(*this); }
};

// A handler returns the answer to send, or nothing for a request that has no answer. A refusal
// is an answer with "success" false and an "errorMessage". A handler that throws has its
// database transaction rolled back, its marks dropped, and the sender gets "Internal error".
using CommandHandler =
    std::function<std::optional<net::TypedObject>(CommandContext&, const net::TypedObject&)>;

class CommandRegistry {
 public:
  void add(std::string command, CommandHandler handler) {
    handlers_.insert_or_assign(std::move(command), std::move(handler));
  }
  const CommandHandler* find(std::string_view command) const {
    auto it = handlers_.find(std::string(command));
    return it == handlers_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<std::string, CommandHandler> handlers_;
};

// Answer helpers shared by every handler.
inline net::TypedObject refusal(std::string message) {
  net::TypedObject answer;
  answer.putBool("success", false);
  answer.putString("errorMessage", std::move(message));
  return answer;
}
inline net::TypedObject successAnswer() {
  net::TypedObject answer;
  answer.putBool("success", true);
  return answer;
}

}  // namespace quintara::server
