// The slot commands in the real server over loopback: the order of the frames a spin causes and
// the chips the player sees.

#include <gtest/gtest.h>

#include <optional>

#include "net/Codec.h"
#include "server/slot/SlotCommands.h"
#include "server/storage/Ledger.h"
#include "tests/server/support/TestClient.h"
#include "tests/server/support/TestServer.h"

namespace quintara::server {
namespace {

using testing::TestClient;
using testing::TestServer;
using testing::TestServerOptions;

// Plays all 20 lines of machine 1, so the stake is 20 times the bet: 200 chips at bet 10.
net::TypedObject spinParams(int bet) {
  net::TypedObject params;
  params.putInt("slotsId", 1);
  net::IntArray lines;
  for (int line = 0; line < 20; ++line)
    lines.push_back(line);
  params.putIntArray("lines", lines);
  params.putInt("bet", bet);
  params.putString("autoOption", "");
  params.putInt("autoValue", 0);
  return params;
}

// The "chips" of a gameInfo update among `frames`, if one came.
std::optional<std::int64_t> gameInfoChips(const std::vector<wire::Frame>& frames) {
  // Takes the first gameInfo update that decodes to an object and passes over other frames, other
  // variables and values that do not decode. An empty result therefore means that no usable update
  // came.
  for (const wire::Frame& frame : frames) {
    if (frame.body_case() != wire::Frame::kUserVariablesUpdate)
      continue;
    for (const wire::Variable& variable : frame.user_variables_update().user().variables()) {
      if (variable.name() != "gameInfo")
        continue;
      const std::optional<net::Value> value = net::codec::decode(variable.value());
      if (value && value->asObject())
        return value->asObject()->getLong("chips");
    }
  }
  return std::nullopt;
}

class SlotEndToEnd : public ::testing::Test {
 protected:
  // The server registers just the slot commands and gives a new guest 100000 chips, the balance
  // the test counts from. Signing in and joining the room cause frames of their own; takeOthers
  // discards them so that the first spin's frames stand alone.
  SlotEndToEnd()
      : server_(TestServerOptions{
            [](CommandRegistry& registry, Database&) { registerSlotCommands(registry); },
            {},
            100000,
            7}),
        client_(server_.port()) {
    client_.signInGuest("e2e-slot-device");
    client_.joinRoom();
    client_.takeOthers();
  }

  // Must stay ahead of client_: the client needs the server's port when it is built, and members
  // are destroyed in reverse order, so the client goes before its server.
  TestServer server_;
  TestClient client_;
};

TEST_F(SlotEndToEnd, SpinsMoveChipsSeenThroughGameInfoBeforeEachAnswer) {
  const net::TypedObject info = client_.request("getSlotsInfo", [] {
    net::TypedObject p;
    p.putInt("slotsId", 1);
    return p;
  }());
  EXPECT_FALSE(info.contains("success"));
  ASSERT_NE(info.getObject("slotsInfo"), nullptr);

  std::int64_t expected = 100000;
  bool sawJackpotPush = false;
  for (int i = 0; i < 30; ++i) {
    const net::TypedObject answer = client_.request("spin", spinParams(10));
    ASSERT_EQ(answer.getBool("success"), true) << answer.debugString();
    const std::int64_t won = *answer.getObject("spinResult")->getLong("winChips");
    // Each turn pays the full stake, so +500 for a win of 700 and -200 for a loss. A free spin
    // would cost nothing, so this sum holds only while the run awards none.
    expected += won - 200;
    // Collected as soon as the answer is in, so the balance update has to have come before it.
    const std::vector<wire::Frame> before = client_.takeOthers();
    EXPECT_EQ(gameInfoChips(before), expected) << "spin " << i;
    for (const wire::Frame& frame : before) {
      if (frame.body_case() == wire::Frame::kExtensionResponse &&
          frame.extension_response().command() == "updateSlotsInfo") {
        sawJackpotPush = true;
      }
    }
    // Finish any bonus game the spin awarded, so the next spin starts clean.
    for (const net::TypedObject& award :
         *answer.getObject("spinResult")->getObjectArray("bonusGames")) {
      net::TypedObject start;
      start.putInt("slotsId", 1);
      ASSERT_EQ(client_.request("startBonusGame", start).getBool("success"), true);
      net::TypedObject finish;
      finish.putString("gameId", *award.getString("gameId"));
      // Reports no winnings. A gift game is paid from its picks regardless, while a mob game ends
      // with nothing.
      finish.putLong("winChips", 0);
      ASSERT_EQ(client_.request("finishBonusGame", finish).getBool("success"), true);
      const std::vector<wire::Frame> updates = client_.takeOthers();
      // A game that pays nothing may bring no update, and then the expected balance stays as it
      // was.
      if (const auto chips = gameInfoChips(updates))
        expected = *chips;
    }
  }
  // The first spin's push arrives after its answer, so it is among the frames of a later one.
  EXPECT_TRUE(sawJackpotPush);

  // A refused spin sends no update.
  const net::TypedObject refused = client_.request("spin", spinParams(3));
  EXPECT_EQ(refused.getBool("success"), false);
  EXPECT_FALSE(gameInfoChips(client_.takeOthers()));

  // Returns plain numbers, so nothing tied to the database leaves the game thread. With a single
  // player signed in, the ledger's total must equal the balance followed through the updates.
  const auto [chips, audit] = server_.onGameThread([&](GameServer&, Database& db) {
    Ledger ledger(db);
    return std::pair(ledger.totalChips(), ledger.audit().size());
  });
  EXPECT_EQ(chips, expected);
  EXPECT_EQ(audit, 0u);
}

}  // namespace
}  // namespace quintara::server
