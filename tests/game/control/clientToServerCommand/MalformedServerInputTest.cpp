// The protocol client against a broken or hostile server: every frame that breaks the protocol
// ends the connection with the "Connection lost" alert, and every malformed answer ends in an
// alert or a refused spin; none reaches the hub half-read, and none crashes the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/control/clientToServerCommand/ClientToServerCommand.h"
#include "game/view/window/AlertWindow.h"
#include "net/Framing.h"
#include "net/GameClient.h"
#include "support/WireFrames.h"
#include "tests/game/support/ProtocolFixture.h"
#include "tests/game/support/SlotAnswers.h"

namespace quintara::game::testing {
namespace {

namespace frames = test::frames;

// Builds the four bytes that stand before a frame, most significant byte first: 6 becomes 00 00 00
// 06. Each cast keeps the low eight bits of the shifted value, and the braces make a string of
// four characters, so zero bytes are kept.
std::string lengthPrefix(std::uint32_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
          static_cast<char>(n)};
}

// The result of encodeFrame is dereferenced directly, so the frame passed in must be one it can
// encode. The cases that need a wrong length or wrong bytes put them together with lengthPrefix
// instead.
std::string framed(const wire::Frame& frame) {
  return *net::encodeFrame(frame);
}

// An answer whose params hold one entry, changed by `spoil` after it is encoded.
std::string answerWithSpoiledEntry(const std::function<void(wire::Entry&)>& spoil) {
  // The entry is added to a success answer, so a case that renames "products" to "success" ends up
  // with the same key twice.
  wire::Frame frame = frames::extensionResponse("getStore", success());
  wire::Entry* entry = frame.mutable_extension_response()->mutable_params()->add_entries();
  entry->set_key("products");
  entry->mutable_value()->set_int_value(1);
  // Runs last, on the finished wire entry, so that apart from what the case changes the frame is
  // well formed and correctly framed.
  spoil(*entry);
  return framed(frame);
}

// An answer whose params nest objects `depth` deep.
std::string nestedAnswer(int depth) {
  wire::Frame frame = frames::extensionResponse("getStore", success());
  wire::TypedObject* inner = frame.mutable_extension_response()->mutable_params();
  // Each round adds one entry and steps into its object, so a depth of 2 gives {a: {a: {}}}. The
  // frame owns every nested message, so `inner` stays valid while the tree grows.
  for (int i = 0; i < depth; ++i) {
    wire::Entry* entry = inner->add_entries();
    entry->set_key("a");
    inner = entry->mutable_value()->mutable_object();
  }
  return framed(frame);
}

// The bytes come from a function, so they are built when the test body asks for them and not when
// the cases are listed.
struct BrokenFrame {
  const char* name;
  std::function<std::string()> bytes;
};

// GoogleTest finds this overload through the type's namespace and prints the case by name in its
// messages.
void PrintTo(const BrokenFrame& c, std::ostream* os) {
  *os << c.name;
}

struct MalformedAnswer {
  const char* name;
  std::string command;
  net::TypedObject answer;
  // The alert's text; an empty optional for no alert at all. With `cut`, the start of a text
  // too long for the window, which must show a bounded beginning of it.
  std::optional<std::string> alert;
  bool cut = false;
  // True when the answer must raise SPIN_FAIL exactly once; otherwise the test requires that it is
  // not raised at all.
  bool spinFails = false;
};

void PrintTo(const MalformedAnswer& c, std::ostream* os) {
  *os << c.name;
}

class MalformedServerInputTest : public ProtocolFixture {
 protected:
  // Brings the game to a slot machine it has entered: logged in, in the lobby room and with its
  // slot records loaded. Only then do the tests have a record in hub.userSlots whose survival they
  // can check. The counters are subscribed first and must still be zero afterwards, since the
  // tests compare them with absolute numbers.
  MalformedServerInputTest() {
    subscriptions_.push_back(
        hub.subscribe(MainData::SPIN_FAIL, [this](runtime::Event&) { ++spinFails; }));
    subscriptions_.push_back(
        hub.subscribe(MainData::UPDATE_SPIN_RESULT, [this](runtime::Event&) { ++spinResults; }));
    hub.slotsId = 1;
    answerJoinsWith(net::Room{3, "QXRoom"});
    connectAndLogIn(net::User{42, "42", {}});
    command.joinLobbyRoom();
    // The join has to be announced before the slots answer is delivered, so the setup waits for it
    // here.
    pump([&] { return countOf("joinLobbySuccess") > 0; });
    deliver("getSlotsInfo", slotsInfoAnswer(MachineAnswer{}));
  }

  int spinFails = 0;
  int spinResults = 0;

 private:
  // Declared after the counters and therefore destroyed before them, because the handlers write to
  // the counters through `this`.
  std::vector<runtime::Subscription> subscriptions_;
};

class BrokenFrames : public MalformedServerInputTest,
                     public ::testing::WithParamInterface<BrokenFrame> {};

TEST_P(BrokenFrames, EndTheConnectionWithTheConnectionLostAlert) {
  // Holds on to the record itself, so the later comparison fails if the hub has swapped in another
  // one, even with equal contents.
  const auto slots = hub.userSlots;
  peer.sendRaw(GetParam().bytes());
  pump([] { return !GameHarness::alerts().empty(); });
  // The pump stops at the first alert. The extra time lets a second alert or a late event show up,
  // which the exact comparisons below would catch.
  harness.advanceMs(100);
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Connection lost"});
  EXPECT_EQ(countOf("connectionLost"), 1u);
  // Holds both when the client object is gone and when it is still there but disconnected.
  EXPECT_FALSE(command.client() && command.client()->isConnected());
  EXPECT_EQ(hub.userSlots, slots);
  EXPECT_EQ(spinResults, 0);
}

// The two oversized lengths are followed by 64 bytes or by none, so the client has to give up on
// the length alone and cannot wait for the body. Byte strings are built with an explicit size
// because "\x00\x00" would otherwise end at its first zero.
INSTANTIATE_TEST_SUITE_P(
    MalformedServerInput, BrokenFrames,
    ::testing::Values(
        BrokenFrame{"ALengthOfNothing", [] { return lengthPrefix(0); }},
        BrokenFrame{"ALengthOverOneMebibyte",
                    [] { return lengthPrefix(net::kMaxFrameSize + 1) + std::string(64, 'x'); }},
        BrokenFrame{"ALengthOfFourGibibytes", [] { return lengthPrefix(0xFFFFFFFFu); }},
        BrokenFrame{"BytesThatAreNoFrame",
                    [] { return lengthPrefix(6) + std::string("\xFF\xFF\xFF\xFF\xFF\xFF", 6); }},
        BrokenFrame{"AFrameWithoutABody",
                    [] { return lengthPrefix(2) + std::string("\x00\x00", 2); }},
        BrokenFrame{"AClientsFrame",
                    [] {
                      // A login request travels from client to server, so it is well encoded but
                      // wrong in this direction.
                      wire::Frame frame;
                      frame.mutable_login_request()->set_zone("QXZone");
                      return framed(frame);
                    }},
        BrokenFrame{"ASecondHandshakeResult", [] { return framed(frames::handshakeResult(true)); }},
        BrokenFrame{"AValueOfNoKind",
                    [] {
                      // Clearing the value leaves it present with no kind chosen, unlike
                      // AnEntryWithoutValue, which removes the value field itself.
                      return answerWithSpoiledEntry(
                          [](wire::Entry& e) { e.mutable_value()->Clear(); });
                    }},
        BrokenFrame{"ANullThatIsFalse",
                    [] {
                      return answerWithSpoiledEntry(
                          [](wire::Entry& e) { e.mutable_value()->set_null_value(false); });
                    }},
        BrokenFrame{"AnEntryWithoutValue",
                    [] { return answerWithSpoiledEntry([](wire::Entry& e) { e.clear_value(); }); }},
        BrokenFrame{
            "ARepeatedKey",
            [] { return answerWithSpoiledEntry([](wire::Entry& e) { e.set_key("success"); }); }},
        BrokenFrame{"ObjectsNestedFarTooDeep", [] { return nestedAnswer(5000); }},
        BrokenFrame{"ABuddyVariableWithoutValue",
                    [] {
                      wire::Frame frame = frames::buddyUpdate(net::Buddy{"7", true, {}});
                      // Only the name is set on the new variable, so its value stays absent while
                      // the rest of the buddy is complete.
                      frame.mutable_buddy_update()->mutable_buddy()->add_variables()->set_name(
                          "userInfo");
                      return framed(frame);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame cut short is kept until the rest comes; a connection that ends first is lost.
TEST_F(MalformedServerInputTest, AFrameCutShortIsKeptUntilTheConnectionEnds) {
  const std::string whole = framed(frames::extensionResponse("getStore", success()));
  // The prefix still announces the full length, so the client is left waiting for the last two
  // bytes. That alone must not raise an alert.
  peer.sendRaw(whole.substr(0, whole.size() - 2));
  harness.advanceMs(50);
  EXPECT_TRUE(GameHarness::alerts().empty());
  peer.closeConnection();
  pump([] { return !GameHarness::alerts().empty(); });
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Connection lost"});
}

class MalformedAnswers : public MalformedServerInputTest,
                         public ::testing::WithParamInterface<MalformedAnswer> {};

// Snapshots the records, delivers one answer and checks that nothing of it reached the hub. Unlike
// the broken frames, these answers are valid on the wire, so the connection has to survive them.
TEST_P(MalformedAnswers, EndInAnAlertOrARefusedSpin) {
  const MalformedAnswer& c = GetParam();
  const auto slots = hub.userSlots;
  const auto result = hub.spinResult();
  deliver(c.command, c.answer);
  harness.advanceMs(100);

  const std::vector<std::string> alerts = GameHarness::alerts();
  // No value means no alert at all, while an empty text means one alert that says nothing; the two
  // must not be confused when adding a case.
  if (!c.alert) {
    EXPECT_TRUE(alerts.empty());
  } else if (!c.cut) {
    EXPECT_EQ(alerts, std::vector<std::string>{*c.alert});
  } else {
    ASSERT_EQ(alerts.size(), 1u);
    // rfind from position 0 matches only at the start, so this is a prefix test. For an empty
    // expected text it always holds, and the length and the dots below do the checking.
    EXPECT_EQ(alerts[0].rfind(*c.alert, 0), 0u);
    // The 3 makes room for the "..." that follows the cut text.
    EXPECT_LE(alerts[0].size(), AlertWindow::MAX_NOTICE_LENGTH + 3);
    EXPECT_EQ(alerts[0].substr(alerts[0].size() - 3), "...");
  }
  EXPECT_EQ(spinFails, c.spinFails ? 1 : 0);
  EXPECT_EQ(spinResults, 0);
  EXPECT_EQ(hub.userSlots, slots);
  EXPECT_EQ(hub.spinResult(), result);
  EXPECT_TRUE(command.client()->isConnected());
}

// Takes the answer by value, so the caller's object is left alone when it passes a copy.
net::TypedObject with(net::TypedObject answer, const std::string& key, net::Value value) {
  answer.put(key, std::move(value));
  return answer;
}

// Everything but "spinResult" comes from a complete answer, so a refusal can only be due to that
// value.
net::TypedObject spinWithResult(net::Value spinResult) {
  return with(spinAnswer(SpinAnswer{}), "spinResult", std::move(spinResult));
}

// The message is a plain Value so that a case can give it the wrong type, such as a number or an
// object.
net::TypedObject refusalWith(net::Value message) {
  net::TypedObject answer;
  answer.putBool("success", false).put("errorMessage", std::move(message));
  return answer;
}

const std::string kHuge(100 * 1024, 'x');

// The last two values of a case are `cut` and `spinFails`. A refusal whose message is absent or
// not text is expected to alert with an empty text, and an answer without "success" counts as a
// refusal. A spin that claims success but has unusable contents gives no alert, only the failed
// spin.
INSTANTIATE_TEST_SUITE_P(
    MalformedServerInput, MalformedAnswers,
    ::testing::Values(
        MalformedAnswer{"ASpinResultThatIsText", "spin",
                        spinWithResult(net::Value::ofString("5 columns")), std::nullopt, false,
                        true},
        MalformedAnswer{"ASpinGridThatIsOneList", "spin",
                        spinWithResult(net::Value::ofObject(
                            net::TypedObject{}.putIntArray("slots", {1, 2, 3, 4, 5}))),
                        std::nullopt, false, true},
        MalformedAnswer{"ASpinSymbolOfTheLargestInt", "spin",
                        [] {
                          SpinAnswer spin;
                          spin.slots[2][1] = 2147483647;
                          return spinAnswer(spin);
                        }(),
                        std::nullopt, false, true},
        MalformedAnswer{"ASpinWinBelowZero", "spin",
                        [] {
                          SpinAnswer spin;
                          spin.winChips = -5000;
                          return spinAnswer(spin);
                        }(),
                        std::nullopt, false, true},
        MalformedAnswer{"ASpinRefusalWithoutMessage", "spin",
                        net::TypedObject{}.putBool("success", false), "", false, true},
        MalformedAnswer{"ASpinRefusalWithANumberForMessage", "spin",
                        refusalWith(net::Value::ofInt(7)), "", false, true},
        MalformedAnswer{"ASpinRefusalOf100KB", "spin", refusalWith(net::Value::ofString(kHuge)),
                        "xxxxxxxxxx", true, true},
        MalformedAnswer{"AStoreRefusalOf100KB", "getStore",
                        refusalWith(net::Value::ofString(kHuge)), "xxxxxxxxxx", true, false},
        MalformedAnswer{"AGiftRefusalOfManyLines", "sendGift",
                        refusalWith(net::Value::ofString(std::string(5000, '\n') + "end")), "",
                        true, false},
        MalformedAnswer{"ABonusGameAnswerWithoutSuccess", "finishBonusGame", net::TypedObject{},
                        "", false, false},
        MalformedAnswer{"AProfileRefusalWithAnObjectForMessage", "getProfile",
                        refusalWith(net::Value::ofObject(net::TypedObject{}.putInt("a", 1))), "",
                        false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quintara::game::testing
