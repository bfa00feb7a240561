// The protocol client's slot game against the scripted peer: the requests as they leave (keys,
// order, types, the lines as they stand), and each answer decoded into the hub in its fixed
// order, with the failures that alert.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/control/clientToServerCommand/ClientToServerCommand.h"
#include "support/WireFrames.h"
#include "tests/game/support/ProtocolFixture.h"
#include "tests/game/support/SlotAnswers.h"

namespace quintara::game::testing {
namespace {

namespace frames = test::frames;
using Type = net::Value::Type;

// Joins the lobby like the malformed-input fixture but delivers no slots answer, so each test
// chooses the records it starts from. The events of the slot game are written down by name in the
// order they fire, and the tests compare the whole list, which catches missing, extra and
// misordered events alike.
class SlotCommandsTest : public ProtocolFixture {
 protected:
  SlotCommandsTest() {
    for (const std::string_view event :
         {MainData::UPDATE_CURRENT_BET, MainData::GET_SLOTS_INFO_SUCCESS, MainData::HAVE_FREE_SPIN,
          MainData::UPDATE_SPIN_RESULT, MainData::SPIN_FAIL, MainData::UPDATE_START_BONUS_GAME,
          MainData::FINISH_BONUS_GAME_SUCCESS}) {
      slotSubscriptions_.push_back(hub.subscribe(
          event,
          [this, name = std::string(event)](runtime::Event&) { slotEvents.push_back(name); }));
    }
    hub.slotsId = 1;
    answerJoinsWith(net::Room{3, "QXRoom"});
    connectAndLogIn(net::User{42, "42", {}});
    command.joinLobbyRoom();
    pump([&] { return countOf("joinLobbySuccess") > 0; });
  }

  // Grows over the whole test. A test that loads the machine first clears it before the step it
  // wants to examine.
  std::vector<std::string> slotEvents;

 private:
  // Declared after slotEvents and therefore destroyed before it, because the handlers append to
  // that list.
  std::vector<runtime::Subscription> slotSubscriptions_;
};

// ----- requests

TEST_F(SlotCommandsTest, ASpinCarriesTheLinesAsTheyStandAndTheServersAutoOptionUnchanged) {
  MachineAnswer machine;
  machine.bet = 50;
  machine.chosenLines = {0, 1, 2};
  // Distinctive values, so that the request below can only contain them if the client sends back
  // what the server gave it.
  machine.autoOption = "server-option";
  machine.autoValue = 9;
  deliver("getSlotsInfo", slotsInfoAnswer(machine));
  // The player chooses other lines and another bet after the answer.
  hub.userSlots->lines = {2, 7, 15};
  hub.setCurrentBet(100);
  command.spin();

  const net::TypedObject sent = lastRequest("spin");
  // Compares the keys as a list, so their order is fixed too, with "command" at the end.
  EXPECT_EQ(keysOf(sent), (std::vector<std::string>{"slotsId", "lines", "bet", "autoOption",
                                                    "autoValue", "command"}));
  EXPECT_EQ(sent.getInt("slotsId"), 1);
  // Stops the test here if the array is missing or of another type, since the next line
  // dereferences it.
  ASSERT_TRUE(sent.getIntArray("lines"));
  EXPECT_EQ(*sent.getIntArray("lines"), (net::IntArray{2, 7, 15}));
  EXPECT_EQ(sent.getInt("bet"), 100);
  EXPECT_EQ(*sent.getString("autoOption"), "server-option");
  EXPECT_EQ(sent.getInt("autoValue"), 9);

  // The answer's lines replace the player's.
  SpinAnswer answer;
  // The player's {2, 7, 15} must give way to {0, 1}: the lines in the hub belong to the player
  // only until the next answer.
  answer.machine.chosenLines = {0, 1};
  deliver("spin", spinAnswer(answer));
  EXPECT_EQ(hub.userSlots->lines, (std::vector<int>{0, 1}));
}

TEST_F(SlotCommandsTest, TheMachineAndBonusRequestsCarryTheirKeysWithTheirTypes) {
  // Differs from the fixture's 1 and from the 2 passed to startBonusGame, which shows that
  // startGame reads the machine from the hub while startBonusGame uses its argument.
  hub.slotsId = 3;
  command.startPlayingSlot();
  command.stopPlayingSlot();
  command.startBonusGame(2);
  command.finishBonusGame("qa", 2500);

  const net::TypedObject start = lastRequest("startGame");
  EXPECT_EQ(keysOf(start), (std::vector<std::string>{"slotsId", "command"}));
  EXPECT_EQ(start.getInt("slotsId"), 3);
  // Leaving a machine names no machine: the request holds nothing besides the command.
  EXPECT_EQ(keysOf(lastRequest("stopGame")), std::vector<std::string>{"command"});
  EXPECT_EQ(lastRequest("startBonusGame").getInt("slotsId"), 2);

  const net::TypedObject finish = lastRequest("finishBonusGame");
  EXPECT_EQ(keysOf(finish), (std::vector<std::string>{"gameId", "winChips", "command"}));
  EXPECT_EQ(*finish.getString("gameId"), "qa");
  ASSERT_TRUE(finish.find("winChips"));
  // Fixes the type as well as the value: 2500 would fit an int, but winnings must leave as a Long.
  EXPECT_EQ(finish.find("winChips")->type(), Type::Long);
  EXPECT_EQ(finish.getLong("winChips"), 2500);
}

// ----- "getSlotsInfo" and its push

struct FreeSpinCase {
  // The free spins left in the answer and the full list of events that this number must produce.
  int freeSpins;
  std::vector<std::string> events;
};

class SlotsInfoAnswer : public SlotCommandsTest,
                        public ::testing::WithParamInterface<FreeSpinCase> {};

TEST_P(SlotsInfoAnswer, PulsesHaveFreeSpinAfterTheInformationOnlyWithFreeSpinsLeft) {
  MachineAnswer machine;
  machine.freeSpins = GetParam().freeSpins;
  machine.bet = 50;
  // Beyond the largest 32-bit int, 2,147,483,647, so a jackpot narrowed on its way into the hub
  // would fail the comparison below.
  machine.jackpot = 7'000'000'000;
  deliver("getSlotsInfo", slotsInfoAnswer(machine));

  EXPECT_EQ(slotEvents, GetParam().events);
  EXPECT_EQ(hub.currentBet(), 50);
  // Both records must exist before the checks below dereference them.
  ASSERT_TRUE(hub.slotsInfo && hub.userSlots);
  EXPECT_EQ(hub.slotsInfo->betSteps, (std::vector<int>{10, 50, 100}));
  EXPECT_EQ(hub.slotsInfo->jackpot, 7'000'000'000.0);
  EXPECT_EQ(hub.userSlots->lines, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(hub.userSlots->autoOption, "none");
  EXPECT_EQ(hub.userSlots->freeSpins, GetParam().freeSpins);
}

// With 0 free spins the list ends at getSlotsInfoSuccess; with 3, haveFreeSpin follows it. A
// handler of haveFreeSpin can therefore rely on the information having been announced.
INSTANTIATE_TEST_SUITE_P(
    SlotCommands, SlotsInfoAnswer,
    ::testing::Values(FreeSpinCase{0, {"updateCurrentBet", "getSlotsInfoSuccess"}},
                      FreeSpinCase{3, {"updateCurrentBet", "getSlotsInfoSuccess", "haveFreeSpin"}}),
    [](const auto& info) { return "freeSpins" + std::to_string(info.param.freeSpins); });

TEST_F(SlotCommandsTest, TheBetIsAnnouncedWhileTheHubStillHoldsThePreviousRecords) {
  // The test puts its own records into the hub so that it can recognise them by pointer, whatever
  // they contain.
  const auto oldInfo = std::make_shared<SlotsInfo>();
  const auto oldSlots = std::make_shared<UserSlots>();
  hub.slotsInfo = oldInfo;
  hub.userSlots = oldSlots;
  std::shared_ptr<SlotsInfo> infoSeen;
  std::shared_ptr<UserSlots> slotsSeen;
  int betSeen = 0;
  // Copies the state at the moment of the event, since after the delivery the order in which the
  // hub was changed can no longer be seen.
  const auto sub = hub.subscribe(MainData::UPDATE_CURRENT_BET, [&](runtime::Event&) {
    infoSeen = hub.slotsInfo;
    slotsSeen = hub.userSlots;
    betSeen = hub.currentBet();
  });
  MachineAnswer machine;
  machine.bet = 100;
  deliver("getSlotsInfo", slotsInfoAnswer(machine));

  EXPECT_EQ(betSeen, 100);
  // A handler of this event sees the new bet beside the old records, so it must not read the
  // machine's new details from the hub yet.
  EXPECT_EQ(infoSeen, oldInfo);
  EXPECT_EQ(slotsSeen, oldSlots);
  // Once the answer is fully handled, both records have been replaced by new objects.
  EXPECT_NE(hub.slotsInfo, oldInfo);
  EXPECT_NE(hub.userSlots, oldSlots);
}

TEST_F(SlotCommandsTest, ASlotsInfoPushReplacesTheRecordOnlyForTheTierPlayed) {
  deliver("getSlotsInfo", slotsInfoAnswer(MachineAnswer{}));
  const auto atEntry = hub.slotsInfo;
  const auto slots = hub.userSlots;
  // Drops the events of loading the machine, so that the lists below hold only what the pushes
  // cause.
  slotEvents.clear();

  MachineAnswer otherTier;
  // The hub plays tier 1, so this push must leave the record alone and stay silent, even though
  // its jackpot differs.
  otherTier.slotsId = 2;
  otherTier.jackpot = 99;
  net::TypedObject push;
  push.putObject("slotsInfo", slotsInfoObject(otherTier));
  deliver("updateSlotsInfo", push);
  EXPECT_TRUE(slotEvents.empty());
  EXPECT_EQ(hub.slotsInfo, atEntry);

  MachineAnswer thisTier;
  thisTier.jackpot = 123456;
  // Starts from an empty object again, so nothing of the other tier's push remains.
  push = {};
  push.putObject("slotsInfo", slotsInfoObject(thisTier));
  deliver("updateSlotsInfo", push);
  EXPECT_EQ(slotEvents, std::vector<std::string>{"getSlotsInfoSuccess"});
  EXPECT_EQ(hub.slotsInfo->jackpot, 123456);
  EXPECT_EQ(hub.userSlots, slots) << "a push carries no user-slots record";
}

// ----- "spin"

TEST_F(SlotCommandsTest, ASpinAnswerSetsTheBetAndRecordsBeforeItAnnouncesTheResult) {
  deliver("getSlotsInfo", slotsInfoAnswer(MachineAnswer{}));
  slotEvents.clear();
  SpinAnswer answer;
  // Five columns of three symbols, outer list by column. No two columns are alike, so swapped
  // columns would be noticed.
  answer.slots = {{0, 1, 2}, {3, 4, 5}, {6, 0, 1}, {2, 3, 4}, {5, 6, 0}};
  // The matched lists have different lengths, 3 and 4, and the lines are not in rising order, so
  // the decoder has to keep both length and order as sent.
  answer.payLines = {{7, {0, 1, 2}}, {3, {5, 6, 7, 8}}};
  answer.winChips = 5'000'000'123;
  answer.isWinJackpot = true;
  // The spin result and the user's record each carry a free spin count. 4 here and 6 in the
  // machine's part show that the two are not mixed up.
  answer.freeSpins = 4;
  answer.bonusGames = {{"qa", 2}, {"pg", 3}};
  answer.machine.bet = 50;
  answer.machine.freeSpins = 6;
  std::shared_ptr<UserSlots> slotsAtResult;
  // Keeps the record that is in the hub when the result is announced. It must already be the new
  // one with 6 free spins, because a handler of the result may read it.
  const auto sub = hub.subscribe(MainData::UPDATE_SPIN_RESULT,
                                 [&](runtime::Event&) { slotsAtResult = hub.userSlots; });
  deliver("spin", spinAnswer(answer));

  // getSlotsInfoSuccess is also recorded by the fixture, so its absence here shows that a spin
  // answer does not announce the machine's information again.
  EXPECT_EQ(slotEvents, (std::vector<std::string>{"updateCurrentBet", "updateSpinResult"}));
  EXPECT_EQ(hub.currentBet(), 50);
  ASSERT_TRUE(slotsAtResult);
  EXPECT_EQ(slotsAtResult->freeSpins, 6);
  const SpinResult& r = *hub.spinResult();
  EXPECT_EQ(r.slots,
            (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4, 5}, {6, 0, 1}, {2, 3, 4}, {5, 6, 0}}));
  ASSERT_EQ(r.payLines.size(), 2u);
  EXPECT_EQ(r.payLines[0].line, 7);
  EXPECT_EQ(r.payLines[1].line, 3);
  EXPECT_EQ(r.payLines[1].matched, (std::vector<int>{5, 6, 7, 8}));
  EXPECT_EQ(r.winChips, 5'000'000'123.0);
  EXPECT_TRUE(r.isWinJackpot);
  EXPECT_EQ(r.freeSpins, 4);
  ASSERT_EQ(r.bonusGames.size(), 2u);
  EXPECT_EQ(r.bonusGames[0].gameId, "qa");
  EXPECT_EQ(r.bonusGames[0].times, 2);
  EXPECT_EQ(r.bonusGames[1].gameId, "pg");
  EXPECT_EQ(r.bonusGames[1].times, 3);
}

TEST_F(SlotCommandsTest, ARefusedSpinAlertsFirstThenSignalsAndKeepsTheRecords) {
  deliver("getSlotsInfo", slotsInfoAnswer(MachineAnswer{}));
  const auto slots = hub.userSlots;
  const auto result = hub.spinResult();
  const int bet = hub.currentBet();
  slotEvents.clear();
  std::vector<std::string> alertsAtFail;
  // Copies the alerts at the time of the signal. If the signal came first the copy would be empty,
  // though the alert would be there by the end of the test.
  const auto sub = hub.subscribe(MainData::SPIN_FAIL,
                                 [&](runtime::Event&) { alertsAtFail = GameHarness::alerts(); });
  deliver("spin", refusal("Not enough chips to spin"));

  EXPECT_EQ(alertsAtFail, std::vector<std::string>{"Not enough chips to spin"});
  EXPECT_EQ(slotEvents, std::vector<std::string>{"spinFail"});
  EXPECT_EQ(hub.userSlots, slots);
  EXPECT_EQ(hub.spinResult(), result);
  EXPECT_EQ(hub.currentBet(), bet);
}

// What the machine cannot show, or a win below nothing, is refused like an answer without its
// records: no alert, the records kept, spinFail so that the reels stop on a loss.
struct MalformedSpinCase {
  // One way to spoil a spin answer: `change` edits the values before encoding, while the dropped
  // keys are taken out of the encoded answer. A case may leave `change` empty.
  const char* name;
  std::function<void(SpinAnswer&)> change;
  // Keys dropped from the answer's "spinResult" ("" for none), then from the answer itself.
  std::string droppedFromResult = {};
  std::string droppedFromAnswer = {};
};

void PrintTo(const MalformedSpinCase& c, std::ostream* os) {
  *os << c.name;
}

class MalformedSpinAnswer : public SlotCommandsTest,
                            public ::testing::WithParamInterface<MalformedSpinCase> {};

TEST_P(MalformedSpinAnswer, IsPlayedOutAsARefusedSpinWithTheRecordsKept) {
  deliver("getSlotsInfo", slotsInfoAnswer(MachineAnswer{}));
  const auto slots = hub.userSlots;
  const auto result = hub.spinResult();
  const int bet = hub.currentBet();
  slotEvents.clear();
  SpinAnswer spin;
  spin.machine.bet = 50;
  // Cases that only drop a key have no function, and calling an empty std::function throws.
  if (GetParam().change) {
    GetParam().change(spin);
  }
  net::TypedObject answer = spinAnswer(spin);
  if (!GetParam().droppedFromResult.empty()) {
    // Works on a copy of the nested object, so it has to be put back under the same key for the
    // removal to take effect.
    net::TypedObject inner = *answer.getObject("spinResult");
    inner.remove(GetParam().droppedFromResult);
    answer.putObject("spinResult", std::move(inner));
  }
  if (!GetParam().droppedFromAnswer.empty()) {
    answer.remove(GetParam().droppedFromAnswer);
  }
  deliver("spin", answer);

  EXPECT_EQ(slotEvents, std::vector<std::string>{"spinFail"});
  EXPECT_TRUE(GameHarness::alerts().empty());
  EXPECT_EQ(hub.userSlots, slots);
  EXPECT_EQ(hub.spinResult(), result);
  EXPECT_EQ(hub.currentBet(), bet);
  // The player sees no alert, so the single debug entry is the visible trace of why the spin was
  // refused.
  EXPECT_EQ(harness.runtime().debug().count("spin answer"), 1u);
}

// The accepted grid is five columns of three symbols numbered 0 to 6. The cases step just outside
// it: symbol 7 or -1, four or six columns, two or four symbols in a column, a win of -1.
INSTANTIATE_TEST_SUITE_P(
    SlotCommands, MalformedSpinAnswer,
    ::testing::Values(
        MalformedSpinCase{"NoSpinResult", {}, "", "spinResult"},
        MalformedSpinCase{"NoUserSlots", {}, "", "userSlots"},
        MalformedSpinCase{"NoGrid", {}, "slots", ""},
        MalformedSpinCase{"ASymbolPastTheSet", [](SpinAnswer& a) { a.slots[2][1] = 7; }},
        MalformedSpinCase{"TheLargestInt", [](SpinAnswer& a) { a.slots[0][0] = 2147483647; }},
        MalformedSpinCase{"ANegativeSymbol", [](SpinAnswer& a) { a.slots[4][2] = -1; }},
        MalformedSpinCase{"FourColumns", [](SpinAnswer& a) { a.slots.pop_back(); }},
        MalformedSpinCase{"SixColumns",
                          [](SpinAnswer& a) {
                            a.slots.push_back({1, 2, 3});
                          }},
        MalformedSpinCase{"AColumnOfTwo",
                          [](SpinAnswer& a) {
                            a.slots[3] = {1, 2};
                          }},
        MalformedSpinCase{"AColumnOfFour",
                          [](SpinAnswer& a) {
                            a.slots[1] = {1, 2, 3, 4};
                          }},
        MalformedSpinCase{"NoColumns", [](SpinAnswer& a) { a.slots.clear(); }},
        MalformedSpinCase{"AWinBelowZero", [](SpinAnswer& a) { a.winChips = -1; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the cases above: the outermost symbols 0 and 6 and a win of exactly 0 are
// still valid, so the checks must not be tightened to exclude them.
TEST_F(SlotCommandsTest, EverySymbolOfTheSetAndANilWinAreTaken) {
  deliver("getSlotsInfo", slotsInfoAnswer(MachineAnswer{}));
  slotEvents.clear();
  SpinAnswer spin;
  spin.slots = {{0, 6, 0}, {6, 0, 6}, {0, 0, 0}, {6, 6, 6}, {3, 0, 6}};
  spin.winChips = 0;
  deliver("spin", spinAnswer(spin));
  EXPECT_EQ(slotEvents, (std::vector<std::string>{"updateCurrentBet", "updateSpinResult"}));
  EXPECT_EQ(hub.spinResult()->slots[4], (std::vector<int>{3, 0, 6}));
}

// ----- bonus games

struct StartBonusCase {
  // One answer to "startBonusGame" with what must follow it: the events, the alerts, and whether
  // the refused handler is called.
  const char* name;
  net::TypedObject answer;
  std::vector<std::string> events;
  std::vector<std::string> alerts;
  bool refusedHandlerRuns;
};

// Takes any Value, so the key can also be present with a null, which has to be treated like a
// missing one.
net::TypedObject withPicks(const net::Value& picks) {
  net::TypedObject answer = success();
  answer.put("pickedGifts", picks);
  return answer;
}

class StartBonusGameAnswer : public SlotCommandsTest,
                             public ::testing::WithParamInterface<StartBonusCase> {};

TEST_P(StartBonusGameAnswer, OnlyPickedGiftsAnnounceAGiftGameAnythingElseEndsTheStart) {
  const StartBonusCase& c = GetParam();
  bool refusedHandlerRan = false;
  // Set before the delivery, since the handler is called while the answer is being handled. It is
  // the one sign of an ended start when the server sends no message.
  command.setStartBonusGameRefusedHandler([&] { refusedHandlerRan = true; });
  deliver("startBonusGame", c.answer);
  EXPECT_EQ(slotEvents, c.events);
  EXPECT_EQ(GameHarness::alerts(), c.alerts);
  EXPECT_EQ(refusedHandlerRan, c.refusedHandlerRuns);
  // Only a case that announces a gift game is sure to have a result to dereference. The picks must
  // arrive in the server's order, 4, 1, 10.
  if (!c.events.empty()) {
    EXPECT_EQ(*hub.startBonusGameResult(), (std::vector<int>{4, 1, 10}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    SlotCommands, StartBonusGameAnswer,
    // A start without picks opens no gift game: it ends the same way as a refused one, without
    // an alert since the server gave no message.
    ::testing::Values(StartBonusCase{"noPicks", success(), {}, {}, true},
                      StartBonusCase{"nullPicks", withPicks(net::Value::null()), {}, {}, true},
                      StartBonusCase{"picks",
                                     withPicks(net::Value::ofIntArray({4, 1, 10})),
                                     {"updateStartBonusGame"},
                                     {},
                                     false},
                      StartBonusCase{"refused",
                                     refusal("No bonus game is waiting on this machine"),
                                     {},
                                     {"No bonus game is waiting on this machine"},
                                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlotCommandsTest, AFinishedBonusGameIsSignalledAndARefusalAlerts) {
  deliver("finishBonusGame", success());
  EXPECT_EQ(slotEvents, std::vector<std::string>{"finishBonusGameSuccess"});
  EXPECT_TRUE(GameHarness::alerts().empty());

  deliver("finishBonusGame", refusal("No started bonus game \"qa\" to finish"));
  // The list was not cleared after the first answer, so still holding one entry means that the
  // refusal signalled no second success.
  EXPECT_EQ(slotEvents, std::vector<std::string>{"finishBonusGameSuccess"});
  EXPECT_EQ(GameHarness::alerts(),
            std::vector<std::string>{"No started bonus game \"qa\" to finish"});
}

}  // namespace
}  // namespace quintara::game::testing
