// Every command of the game through the real game port with parameters a hostile or broken
// client may send: missing, of the wrong type, out of range. Each is answered with "success"
// false and a clear "errorMessage", the books stay as they were and the connection goes on.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>

#include "server/slot/SlotCommands.h"
#include "server/social/SocialCommands.h"
#include "server/storage/Database.h"
#include "tests/server/support/TestClient.h"
#include "tests/server/support/TestServer.h"

namespace quintara::server {
namespace {

using net::TypedObject;
using testing::TestClient;
using testing::TestServer;
using testing::TestServerOptions;

// One request that must be refused. The label what goes into failure messages alone and is not
// sent; command and params go to the server as they stand.
struct BadParams {
  const char* what;
  const char* command;
  TypedObject params;
};

// Builds a spin from values that are valid together and then applies one change, so the refusal
// can be traced to that change. For a case to prove anything, these defaults must stay acceptable:
// 10 has to remain a bet step of machine 1.
TypedObject spinWith(const std::function<void(TypedObject&)>& change) {
  TypedObject p;
  p.putInt("slotsId", 1);
  p.putIntArray("lines", {0, 1, 2});
  p.putInt("bet", 10);
  p.putString("autoOption", "");
  p.putInt("autoValue", 0);
  change(p);
  p.putString("command", "spin");
  return p;
}

// Parameters with a single key. Used with a right key and a wrong value it tests the value; where
// the command needs a second key, that one is missing as well.
TypedObject with(const char* key, net::Value value) {
  TypedObject p;
  p.put(key, std::move(value));
  return p;
}

// Builds the list from the ids of two accounts that exist, because several social cases depend on
// it: a gift to oneself needs the player's own id, and "friendId as an int" carries the right
// number in the wrong type, so the type alone can be the reason to refuse.
std::vector<BadParams> badParams(std::int64_t self, std::int64_t other) {
  using net::Value;
  // Ids travel as decimal text in friendId, so both are needed as strings. "x" + them then gives a
  // valid id spoiled by one leading letter.
  const std::string me = std::to_string(self);
  const std::string them = std::to_string(other);
  // The two ends of the 32-bit range are values that arithmetic or an array index would handle
  // worst. The lambdas below copy them, and spinWith calls each lambda before it returns.
  const auto big = std::numeric_limits<std::int32_t>::max();
  const auto small = std::numeric_limits<std::int32_t>::min();
  // The cases run in this order on one connection. An empty {} sends no parameters at all, which
  // tests a missing key. Numbers are picked just outside what is allowed where they can be:
  // machines 0 and 4 around 1 to 3, lines -1 and 20 around 0 to 19. The friendId of 23 digits does
  // not fit in 64 bits, so it must be refused instead of wrapping to some other account.
  return {
      // The machine commands.
      {"no slotsId", "getSlotsInfo", {}},
      {"slotsId as a string", "getSlotsInfo", with("slotsId", Value::ofString("1"))},
      {"slotsId as a long", "startGame", with("slotsId", Value::ofLong(1))},
      {"slotsId 0", "startGame", with("slotsId", Value::ofInt(0))},
      {"slotsId 4", "getSlotsInfo", with("slotsId", Value::ofInt(4))},
      {"slotsId at the int limit", "startBonusGame", with("slotsId", Value::ofInt(big))},
      {"spin without slotsId", "spin", spinWith([](TypedObject& p) { p.remove("slotsId"); })},
      {"spin without bet", "spin", spinWith([](TypedObject& p) { p.remove("bet"); })},
      {"bet as a long", "spin", spinWith([](TypedObject& p) { p.putLong("bet", 10); })},
      {"bet not a step", "spin", spinWith([](TypedObject& p) { p.putInt("bet", 11); })},
      {"negative bet", "spin", spinWith([](TypedObject& p) { p.putInt("bet", -10); })},
      {"bet at the int limit", "spin", spinWith([big](TypedObject& p) { p.putInt("bet", big); })},
      {"no lines", "spin", spinWith([](TypedObject& p) { p.remove("lines"); })},
      {"lines as an int", "spin", spinWith([](TypedObject& p) { p.putInt("lines", 3); })},
      {"lines as arrays", "spin", spinWith([](TypedObject& p) { p.putIntArrays("lines", {{0}}); })},
      {"empty lines", "spin", spinWith([](TypedObject& p) { p.putIntArray("lines", {}); })},
      {"line 20", "spin", spinWith([](TypedObject& p) {
         p.putIntArray("lines", {0, 20});
       })},
      {"line -1", "spin", spinWith([](TypedObject& p) { p.putIntArray("lines", {-1}); })},
      {"line at the int limit", "spin",
       spinWith([small](TypedObject& p) { p.putIntArray("lines", {small}); })},
      {"a line twice", "spin", spinWith([](TypedObject& p) {
         p.putIntArray("lines", {3, 3});
       })},
      {"autoOption of 10,000 characters", "spin",
       spinWith([](TypedObject& p) { p.putString("autoOption", std::string(10000, 'a')); })},
      // The bonus games: none is waiting, and the ids are wrong anyway.
      {"no bonus game waiting", "startBonusGame", with("slotsId", Value::ofInt(1))},
      {"finish without gameId", "finishBonusGame", with("winChips", Value::ofLong(0))},
      {"gameId as an int", "finishBonusGame", with("gameId", Value::ofInt(1))},
      {"unknown gameId", "finishBonusGame", with("gameId", Value::ofString("zz"))},
      {"finishing a mob game never started", "finishBonusGame",
       TypedObject().putString("gameId", "qa").putLong("winChips", 50)},
      {"a forged mob win", "finishBonusGame",
       TypedObject()
           .putString("gameId", "qa")
           .putLong("winChips", std::numeric_limits<std::int64_t>::max())},
      // The social commands.
      {"gift without friendId", "sendGift", {}},
      {"friendId as an int", "sendGift", with("friendId", Value::ofInt(static_cast<int>(other)))},
      {"friendId not a number", "sendGift", with("friendId", Value::ofString("x" + them))},
      {"friendId of nobody", "sendGift", with("friendId", Value::ofString("999999999"))},
      {"friendId beyond 64 bits", "addFriend",
       with("friendId", Value::ofString("99999999999999999999999"))},
      {"a gift to oneself", "sendGift", with("friendId", Value::ofString(me))},
      {"following oneself", "addFriend", with("friendId", Value::ofString(me))},
      {"unfollowing one not followed", "removeFriend", with("friendId", Value::ofString(them))},
      {"accept without id", "acceptGift", {}},
      {"gift id as a long", "acceptGift", with("id", Value::ofLong(1))},
      {"gift id of nothing", "acceptGift", with("id", Value::ofInt(big))},
      {"negative gift id", "acceptGift", with("id", Value::ofInt(-1))},
      {"delete without id", "deleteMessage", {}},
      {"message id as a string", "deleteMessage", with("id", Value::ofString("1"))},
      {"message id of nothing", "deleteMessage", with("id", Value::ofInt(small))},
      {"profile without playerId", "getProfile", {}},
      {"playerId as a null", "getProfile", with("playerId", Value::null())},
      {"profile without a name", "changeProfile", with("avatar", Value::ofString(""))},
      {"display name as an int", "changeProfile",
       TypedObject().putString("avatar", "").putInt("displayName", 5)},
      {"empty display name", "changeProfile",
       TypedObject().putString("avatar", "").putString("displayName", "")},
      {"display name of 10,000 characters", "changeProfile",
       TypedObject().putString("avatar", "").putString("displayName", std::string(10000, 'n'))},
      {"avatar of another site", "changeProfile",
       TypedObject()
           .putString("avatar", "http://evil.example/a.jpg")
           .putString("displayName", "Eve")},
      {"no such command", "giveMeChips", with("chips", Value::ofLong(1'000'000))},
  };
}

// Holds a running server for each test and a way to read its accounts from the test's own thread.
class BadParamsOverWireTest : public ::testing::Test {
 protected:
  // The handlers are registered through the setup hook while the server is being built, so they
  // are in place before the test body connects its first client.
  BadParamsOverWireTest()
      : server_(TestServerOptions{.setup = [](CommandRegistry& registry, Database&) {
          registerSlotCommands(registry);
          registerSocialCommands(registry, SocialSettings{});
        }}) {}

  // Rows, sum of movements and sum of balances: what the books hold.
  std::tuple<std::int64_t, std::int64_t, std::int64_t> books() {
    // The queries use the server's own database handle, so they run on its game thread and hand
    // plain numbers back by value; no query object leaves that thread.
    return server_.onGameThread([](GameServer&, Database& db) {
      // SUM over no rows is NULL in SQL, and COALESCE turns it into 0. The row count matters
      // beside the sum: a movement of +50 and one of -50 cancel in the sum but still raise the
      // count by 2.
      auto ledger = db.query("SELECT COUNT(*), COALESCE(SUM(delta), 0) FROM ledger");
      auto balances = db.query("SELECT COALESCE(SUM(chips), 0) FROM balances");
      // Aggregates without GROUP BY give exactly one row, so next() is not checked.
      ledger.next();
      balances.next();
      return std::tuple(ledger.int64(0), ledger.int64(1), balances.int64(0));
    });
  }

  TestServer server_;
};

TEST_F(BadParamsOverWireTest, EachIsRefusedWithAMessageAndChangesNothing) {
  TestClient player(server_.port());
  // Signed in just to give the social cases a real second account to aim at; it sends none of the
  // bad requests.
  TestClient other(server_.port());
  // The signed-in user's name is the account id as decimal text. If it were not a number, stoll
  // would throw and fail the test.
  const auto self = std::stoll(player.signInGuest("bad-params").result.user().name());
  const auto them = std::stoll(other.signInGuest("bystander").result.user().name());
  ASSERT_TRUE(player.joinRoom().success());
  // Taken after both sign-ins and the join, so anything those wrote to the books belongs to the
  // starting point.
  const auto before = books();
  // Expectations instead of asserts inside the loop let one run report each case that fails, by
  // its label.
  for (const BadParams& c : badParams(self, them)) {
    // Waits for the answer before the next case, so a reply here also shows that the connection
    // outlived the case before it.
    const TypedObject answer = player.request(c.command, c.params);
    EXPECT_EQ(answer.getBool("success"), false) << c.what << ": " << answer;
    // A null pointer means the answer has no such text, which is checked before the string is
    // read.
    const std::string* message = answer.getString("errorMessage");
    EXPECT_TRUE(message != nullptr && !message->empty()) << c.what << ": " << answer;
    // Compared after each case and not once at the end, so a change in the books is pinned to the
    // first request that caused it. Later cases would then fail too, since the starting point
    // stays the same.
    EXPECT_EQ(books(), before) << c.what;
  }
  // No chips moved, so no update of the player's chips came either.
  for (const wire::Frame& frame : player.takeOthers()) {
    // Looks through the frames that arrived beside the answers. A balance could be announced
    // without being stored, which the comparison of the books would not notice.
    EXPECT_FALSE(frame.has_user_variables_update()) << frame.DebugString();
  }
  // A harmless command must still succeed on the same connection after all the refusals.
  EXPECT_EQ(player.request("pingServer", {}, std::nullopt).getBool("success"), true);
}

}  // namespace
}  // namespace quintara::server
