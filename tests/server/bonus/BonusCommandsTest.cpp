/*
 * Calls the bonus command handlers directly, without a network, against a scratch database and a
 * fake context whose clock the tests move by hand. A test sets ctx_.now and the player's balance,
 * sends a command through run(), and compares the answer with what the ledger holds. Collections
 * are due once per interval, with an earlier one per UTC day for a player who has too few chips to
 * spin. The last test covers reading the chips and interval from the server settings.
 */
#include "server/bonus/BonusCommands.h"

#include <gtest/gtest.h>

#include <string>

#include "server/core/CommandContext.h"
#include "server/core/ServerConfig.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "server/storage/Migrations.h"
#include "tests/server/social/FakeCommandContext.h"
#include "tests/server/support/ScratchDatabase.h"

namespace quintara::server {
namespace {

using net::TypedObject;

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kDayMs = 24 * 60 * kMinuteMs;
constexpr std::int64_t kBonus = 700;
constexpr std::int64_t kStart = 5000;
constexpr auto kInterval = std::chrono::minutes(180);
// The same interval as kInterval, in the milliseconds that ctx_.now counts. The two must change
// together.
constexpr std::int64_t kIntervalMs = 180 * kMinuteMs;

class BonusCommandsTest : public ::testing::Test {
 protected:
  BonusCommandsTest() : db_(scratch_.location()), ctx_(db_) {
    migrate(db_);
    registerBonusCommands(registry_, BonusSettings{{kBonus, kInterval}});
    // Early in a UTC day, so that the interval never crosses midnight unless a test says so.
    ctx_.now = 1'700'006'400'000 - 1'700'006'400'000 % kDayMs + 60 * kMinuteMs;
    // The clock has to be set before this, since the account is created at ctx_.now. The guest
    // starts with kStart chips, which the balance checks build on.
    ctx_.user =
        AccountStore(db_)
            .findOrCreateGuest("ann-device", NewAccount{.displayName = "Ann"}, kStart, ctx_.now)
            .account.id;
  }

  // Sends the command with empty parameters. A handler that returns no answer is recorded as a
  // failure and yields an empty object, so the calling test goes on.
  TypedObject run(const std::string& command) {
    const CommandHandler* handler = registry_.find(command);
    EXPECT_NE(handler, nullptr) << command;
    const auto answer = (*handler)(ctx_, TypedObject{});
    EXPECT_TRUE(answer.has_value()) << command;
    return answer.value_or(TypedObject{});
  }
  std::int64_t chips() { return Ledger(db_).balance(ctx_.user); }
  // Books the difference through the ledger instead of writing the balance, so audit() still finds
  // the two in agreement. Going from 5700 to 0 adds a row of -5700, and its own reason keeps it
  // out of bonusRows().
  void setChips(std::int64_t chips) {
    Ledger(db_).move(ctx_.user, chips - this->chips(), "test.adjust", "", ctx_.now);
  }
  // Counts the player's bonus rows and checks that their sum is the count times kBonus. SUM over
  // no rows is NULL in SQL, so COALESCE turns it into 0 and the check also holds before the first
  // bonus.
  int bonusRows() {
    auto q = db_.query(
        "SELECT COUNT(*), COALESCE(SUM(delta), 0) FROM ledger "
        "WHERE user_id = ?1 AND reason = 'bonus.timed'",
        ctx_.user);
    q.next();
    EXPECT_EQ(q.int64(1), q.int64(0) * kBonus) << "every bonus row credits the bonus";
    return static_cast<int>(q.int64(0));
  }
  static bool succeeded(const TypedObject& answer) { return answer.getBool("success") == true; }

  // The order of these members matters: db_ opens the location scratch_ provides and ctx_ is built
  // on db_. They are initialised in this order and destroyed in reverse.
  testing::ScratchDatabase scratch_;
  Database db_;
  testing::FakeCommandContext ctx_;
  CommandRegistry registry_;
};

TEST_F(BonusCommandsTest, TheFirstBonusIsDueAtOnceThenOnceEveryInterval) {
  TypedObject info = run("getBonusInfo");
  ASSERT_TRUE(succeeded(info));
  EXPECT_EQ(info.getLong("bonusChips"), kBonus);
  EXPECT_EQ(info.getLong("nextBonusIn"), 0);
  EXPECT_EQ(info.getLong("nextBonusAt"), ctx_.now);

  TypedObject collected = run("collectBonus");
  ASSERT_TRUE(succeeded(collected));
  EXPECT_EQ(collected.getLong("collected"), kBonus);
  EXPECT_EQ(collected.getLong("nextBonusAt"), ctx_.now + kIntervalMs);
  // nextBonusAt is in milliseconds but nextBonusIn is in seconds: 10,800,000 ms gives 10,800.
  EXPECT_EQ(collected.getLong("nextBonusIn"), kIntervalMs / 1000);
  EXPECT_EQ(chips(), kStart + kBonus);
  ASSERT_EQ(ctx_.variables.size(), 1u);
  EXPECT_EQ(ctx_.variables[0].second, "gameInfo");

  // One millisecond early is not due, on the server's clock; the answer says when it will be.
  ctx_.clearMarks();
  ctx_.now += kIntervalMs - 1;
  // Repeated refusals must not push the due time back, so each try gets the same answer.
  for (int i = 0; i < 3; ++i) {
    const TypedObject early = run("collectBonus");
    EXPECT_FALSE(succeeded(early));
    EXPECT_EQ(*early.getString("errorMessage"), kBonusNotReady);
    EXPECT_EQ(early.getLong("nextBonusIn"), 1) << "rounded up to a whole second";
  }
  EXPECT_TRUE(ctx_.variables.empty());
  EXPECT_EQ(run("getBonusInfo").getLong("nextBonusIn"), 1);

  ctx_.now += 1;
  EXPECT_EQ(run("getBonusInfo").getLong("nextBonusIn"), 0);
  EXPECT_TRUE(succeeded(run("collectBonus")));
  EXPECT_FALSE(succeeded(run("collectBonus")));
  EXPECT_EQ(chips(), kStart + 2 * kBonus);
  EXPECT_EQ(bonusRows(), 2);
  EXPECT_TRUE(Ledger(db_).audit().empty());
}

TEST_F(BonusCommandsTest, APlayerWhoCannotSpinGetsItAtOnceButOncePerDay) {
  ASSERT_TRUE(succeeded(run("collectBonus")));
  ctx_.now += 10 * kMinuteMs;
  // Exactly the cheapest spin is still a spin.
  setChips(ChipBonus::cheapestSpin());
  // Ten minutes into the interval, a balance that still covers the cheapest spin earns no early
  // bonus.
  EXPECT_FALSE(succeeded(run("collectBonus")));

  setChips(ChipBonus::cheapestSpin() - 1);
  EXPECT_EQ(run("getBonusInfo").getLong("nextBonusIn"), 0);
  TypedObject rescued = run("collectBonus");
  ASSERT_TRUE(succeeded(rescued));
  EXPECT_EQ(chips(), ChipBonus::cheapestSpin() - 1 + kBonus);
  // An early bonus restarts the interval too, counted from the moment it was collected.
  EXPECT_EQ(rescued.getLong("nextBonusAt"), ctx_.now + kIntervalMs);

  // Broke again the same day: the interval rules, or tomorrow's rescue if that comes first.
  ctx_.now += 10 * kMinuteMs;
  setChips(0);
  TypedObject refused = run("collectBonus");
  EXPECT_FALSE(succeeded(refused));
  // The rescue was at 01:10 UTC and it is now 01:20, so the next bonus is due at 04:10: three
  // hours from now less the ten minutes already passed.
  EXPECT_EQ(refused.getLong("nextBonusAt"), ctx_.now + kIntervalMs - 10 * kMinuteMs);
  ctx_.now += kIntervalMs;
  EXPECT_TRUE(succeeded(run("collectBonus")));

  // Late on the next day, the rescue after today's (at midnight UTC) comes before the interval
  // ends.
  ctx_.now = (ctx_.now / kDayMs + 2) * kDayMs - 30 * kMinuteMs;
  // It is 23:30 and the last collection was at 04:20 the day before, so the interval has long
  // passed and this doesn't depend on the balance.
  ASSERT_TRUE(succeeded(run("collectBonus")));
  setChips(0);
  ASSERT_TRUE(succeeded(run("collectBonus")));  // today's rescue
  setChips(0);
  refused = run("collectBonus");
  EXPECT_FALSE(succeeded(refused));
  // The interval would end at 02:30, but a new day's rescue is possible from midnight, 30 minutes
  // away, and the earlier of the two is reported.
  EXPECT_EQ(refused.getLong("nextBonusAt"), (ctx_.now / kDayMs + 1) * kDayMs);
  ctx_.now = (ctx_.now / kDayMs + 1) * kDayMs;
  EXPECT_TRUE(succeeded(run("collectBonus")));
  // The six are the first bonus, the rescue, the one after the interval, the two at 23:30 and the
  // one at midnight.
  EXPECT_EQ(bonusRows(), 6);
  EXPECT_TRUE(Ledger(db_).audit().empty());
}

TEST_F(BonusCommandsTest, TheLedgerNamesEveryBonusWithItsOwnReason) {
  ASSERT_TRUE(succeeded(run("collectBonus")));
  const auto history = Ledger(db_).history(ctx_.user, 1);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].reason, ledger_reason::kChipBonus);
  EXPECT_EQ(history[0].delta, kBonus);
  EXPECT_EQ(history[0].balanceAfter, kStart + kBonus);
  EXPECT_EQ(history[0].createdMs, ctx_.now);
}

TEST(BonusSettingsTest, DefaultsAndSettingsFileAndRefusals) {
  ServerConfig config;
  EXPECT_EQ(BonusSettings::fromConfig(config).rules.chips, 10000);
  EXPECT_EQ(BonusSettings::fromConfig(config).rules.interval, std::chrono::minutes(240));
  config.settings = {{"bonus", {{"chips", 2500}, {"intervalMinutes", 30}}}};
  EXPECT_EQ(BonusSettings::fromConfig(config).rules.chips, 2500);
  EXPECT_EQ(BonusSettings::fromConfig(config).rules.interval, std::chrono::minutes(30));
  // The bad values are a section that is not an object, a bonus of zero chips, minutes given as a
  // string, and an interval of zero.
  for (const nlohmann::json& bad :
       {nlohmann::json(3), nlohmann::json{{"chips", 0}}, nlohmann::json{{"intervalMinutes", "1"}},
        nlohmann::json{{"intervalMinutes", 0}}}) {
    config.settings = {{"bonus", bad}};
    EXPECT_THROW(BonusSettings::fromConfig(config), ConfigError) << bad.dump();
  }
}

}  // namespace
}  // namespace quintara::server
