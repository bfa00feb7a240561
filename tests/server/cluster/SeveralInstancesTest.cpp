// Three `quintara-server` processes on one PostgreSQL and one Redis, as behind one address: the
// load tool's bots spin on all three while players on different instances send each other gifts
// and accept them, and one instance is killed outright (SIGKILL) in the middle. Afterwards the
// books agree: every balance is the sum of its ledger, every chip is accounted for by a known
// reason, no gift was credited twice, every spin a bot was answered is in the ledger once; and
// the killed instance's players sign in again on the others.

#include <signal.h>

#include <gtest/gtest.h>

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/Codec.h"
#include "server/bus/RedisBus.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "tests/server/support/PrivateRedis.h"
#include "tests/server/support/ScratchDatabase.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TempDir.h"
#include "tests/server/support/TestClient.h"
#include "tools/load/Bot.h"
#include "tools/load/LatencyStats.h"
#include "tools/load/SpinJournal.h"

namespace quintara::server {
namespace {

using testing::PrivateRedis;
using testing::ScratchDatabase;
using testing::ServerProcess;
using testing::TempDir;
using testing::TestBackend;
using testing::TestClient;
using tools::SpinJournal;
using namespace std::chrono_literals;

const ::testing::Environment* const kRedis = ::testing::AddGlobalTestEnvironment(new PrivateRedis);

constexpr int kInstances = 3;
constexpr int kKilled = 2;  // the instance that is killed
constexpr int kBots = 200;
constexpr int kGiftersPerInstance = 4;
constexpr int kGifters = kInstances * kGiftersPerInstance;
constexpr std::int64_t kStartingChips = 100000;
constexpr std::int64_t kGiftChips = 5000;
constexpr auto kPresenceTtl = 1s;
// All bots together: well below what three instances on one PostgreSQL answer (a few hundred
// spins per second, every spin updating the shared jackpot), so that a machine busy with other
// tests still answers the gifters promptly.
constexpr double kSpinsPerSecond = 100;
// For one request of a gifter, however busy the instances are.
constexpr auto kAnswerBound = 10s;
constexpr auto kSpinningBeforeKill = 1500ms;
constexpr auto kSpinningAfterKill = 1000ms;

// Every reason a chip may move for; anything else in the ledger made or lost chips unaccounted.
const std::set<std::string> kKnownReasons = {"account.start", "spin.bet",    "spin.win",
                                             "spin.jackpot",  "bonus.pg",    "bonus.qa",
                                             "bonus.timed",   "gift.accept", "store.purchase"};

// One instance with its standard error read as it comes, so that a chatty log never blocks it.
class Instance {
 public:
  explicit Instance(std::vector<std::string> args)
      : process_(QUINTARA_SERVER_EXE, std::move(args)),
        log_(std::async(std::launch::async, [this] { return process_.errors(); })) {}
  ~Instance() {
    if (running_) {
      process_.finish(SIGKILL);
    }
    log_.wait();
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // The game port from the ready line; none when the instance did not come up.
  std::optional<std::uint16_t> waitReady() {
    const auto ports = testing::readyPorts(process_.firstLine());
    if (ports) {
      port_ = ports->game;
    }
    return ports ? std::optional(ports->game) : std::nullopt;
  }
  std::uint16_t port() const { return port_; }

  int finish(int signal) {
    running_ = false;
    return process_.finish(signal);
  }
  // Its standard error, once it has ended.
  const std::string& log() {
    if (!logText_) {
      logText_ = log_.get();
    }
    return *logText_;
  }

 private:
  ServerProcess process_;
  std::future<std::string> log_;
  std::optional<std::string> logText_;
  std::uint16_t port_ = 0;
  bool running_ = true;
};

// The guest parameters the load bots sign in with, so that a sign-in here finds a bot's account.
net::TypedObject botGuestParams(const std::string& deviceId) {
  net::TypedObject params = TestClient::guestParams(deviceId);
  params.putInt("accountType", 2);
  return params;
}

std::optional<std::int64_t> chipsOf(const wire::LoginResult& result) {
  const auto user = net::codec::decode(result.user());
  const net::Value* game = user ? user->variable("gameInfo") : nullptr;
  const net::TypedObject* info = game != nullptr ? game->asObject() : nullptr;
  return info != nullptr ? info->getLong("chips") : std::nullopt;
}

bool succeeded(const net::TypedObject& answer) {
  return answer.getBool("success") == true;
}

std::string errorOf(const net::TypedObject& answer) {
  const std::string* message = answer.getString("errorMessage");
  return message != nullptr ? *message : std::string();
}

std::string botDevice(int i) {
  return "cluster-bot-" + std::to_string(i) + std::string(20, '0');
}

// A player of the gifting: signed in on one instance and in the lobby, sending gifts to players
// on the other instances and accepting theirs.
struct Gifter {
  std::string device;
  int instance = 0;
  std::int64_t id = 0;
  std::unique_ptr<TestClient> client;
  std::int32_t room = 0;
  std::set<std::int64_t> accepted;  // feed entries credited on accepting

  void signIn(std::uint16_t port) {
    client = std::make_unique<TestClient>(port);
    const auto login = client->signInGuest(device);
    id = std::stoll(login.result.user().name());
    room = client->joinRoom().room().id();
  }

  // The answer to `command`. Bounded as a whole: the lobby's pushes keep arriving meanwhile.
  net::TypedObject request(const std::string& command, net::TypedObject params = {}) {
    params.putString("command", command);
    wire::Frame frame;
    frame.mutable_extension_request()->set_command(command);
    net::codec::encode(params, frame.mutable_extension_request()->mutable_params());
    frame.mutable_extension_request()->set_room_id(room);
    client->send(frame);
    const auto bound = std::chrono::steady_clock::now() + kAnswerBound;
    while (std::chrono::steady_clock::now() < bound) {
      const auto answer = client->receive();
      if (!answer) {
        throw std::runtime_error("connection closed waiting for \"" + command + "\"");
      }
      if (answer->has_extension_response() && answer->extension_response().command() == command) {
        if (auto decoded = net::codec::decode(answer->extension_response().params())) {
          return *decoded;
        }
        throw std::runtime_error("a malformed answer to \"" + command + "\"");
      }
    }
    throw std::runtime_error("no answer to \"" + command + "\" within " +
                             std::to_string(kAnswerBound.count()) + " s");
  }

  // The gifts waiting in the feed.
  std::vector<std::int64_t> giftsInFeed() {
    const auto answer = request("getMessages");
    std::vector<std::int64_t> ids;
    if (const auto* messages = answer.getObjectArray("messages")) {
      for (const auto& m : *messages) {
        if (const auto* code = m.getString("code"); code != nullptr && *code == "SG") {
          ids.push_back(m.getInt("id").value_or(0));
        }
      }
    }
    return ids;
  }

  net::TypedObject accept(std::int64_t message) {
    net::TypedObject params;
    params.putInt("id", static_cast<std::int32_t>(message));
    return request("acceptGift", std::move(params));
  }
};

class SeveralInstances : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!ScratchDatabase::available(TestBackend::Postgres, &why)) {
      GTEST_SKIP() << why;
    }
    if (!PrivateRedis::address()) {
      GTEST_SKIP() << PrivateRedis::whyMissing();
    }
    database_.emplace(TestBackend::Postgres);
    std::ofstream(dir_ / "settings.json")
        << R"({"bus": {"presenceTtlSeconds": )" << kPresenceTtl.count()
        << R"(}, "social": {"giftChips": )" << kGiftChips << "}}";
  }

  std::vector<std::string> instanceArgs(int i) const {
    return {"--port",
            "0",
            "--http-port",
            "0",
            "--data-dir",
            (dir_ / ("data-" + std::to_string(i))).string(),
            "--config",
            (dir_ / "settings.json").string(),
            "--storage-url",
            database_->location(),
            "--bus",
            PrivateRedis::url(),
            "--starting-chips",
            std::to_string(kStartingChips),
            "--seed",
            std::to_string(i + 1)};
  }

  // What the instances' logs said, for a failure message.
  std::string logs() {
    std::string text;
    for (std::size_t i = 0; i < instances_.size(); ++i) {
      if (instances_[i] && !running_[i]) {
        const std::string& log = instances_[i]->log();
        text += "--- instance " + std::to_string(i) + " (last 4000 bytes):\n" +
                log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
      }
    }
    return text;
  }

  int finish(int i, int signal) {
    running_[static_cast<std::size_t>(i)] = false;
    return instances_[static_cast<std::size_t>(i)]->finish(signal);
  }

  TempDir dir_;
  std::optional<ScratchDatabase> database_;
  std::vector<std::unique_ptr<Instance>> instances_;
  std::vector<bool> running_;
};

TEST_F(SeveralInstances, KeepTheBooksThroughSpinsGiftsAndAKilledInstance) {
  // All three at once: their migrations and start-up writes race on the fresh database.
  for (int i = 0; i < kInstances; ++i) {
    instances_.push_back(std::make_unique<Instance>(instanceArgs(i)));
    running_.push_back(true);
  }
  for (int i = 0; i < kInstances; ++i) {
    if (!instances_[static_cast<std::size_t>(i)]->waitReady()) {
      finish(i, SIGKILL);
      FAIL() << "instance " << i << " did not start\n" << logs();
    }
  }
  const auto port = [&](int i) { return instances_[static_cast<std::size_t>(i)]->port(); };

  // The bots, bot i on instance i % 3, spinning on a thread of their own.
  asio::io_context io;
  tools::BotTotals totals;
  tools::LatencyStats latency;
  std::vector<std::unique_ptr<SpinJournal>> journals;
  std::vector<std::shared_ptr<tools::Bot>> bots;
  std::atomic<int> ready = 0;
  const auto interval = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(kBots / kSpinsPerSecond));
  for (int i = 0; i < kBots; ++i) {
    journals.push_back(std::make_unique<SpinJournal>());
    tools::Bot::Setup setup{
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port(i % kInstances)),
        botDevice(i), 1, interval, journals.back().get()};
    bots.push_back(
        std::make_shared<tools::Bot>(io, std::move(setup), totals, latency, [&] { ++ready; }));
    bots.back()->start();
  }
  std::thread network([&] { io.run(); });
  struct JoinAtExit {
    asio::io_context& io;
    std::thread& thread;
    ~JoinAtExit() {
      io.stop();
      if (thread.joinable()) {
        thread.join();
      }
    }
  } joinAtExit{io, network};
  const auto signInBound = std::chrono::steady_clock::now() + 30s;
  while (ready < kBots && std::chrono::steady_clock::now() < signInBound) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(ready.load(), kBots) << "bots signed in (or failed) within 30 s";
  asio::post(io, [&] {
    for (auto& bot : bots) {
      bot->go();
    }
  });
  const auto spinningSince = std::chrono::steady_clock::now();

  // Gifts between players on different instances while the bots spin: each gifter sends one to
  // every gifter elsewhere, then accepts half of what came before the kill.
  std::vector<Gifter> gifters(kGifters);
  for (int g = 0; g < kGifters; ++g) {
    gifters[static_cast<std::size_t>(g)].device = "cluster-gifter-" + std::to_string(g);
    gifters[static_cast<std::size_t>(g)].instance = g % kInstances;
    ASSERT_NO_THROW(gifters[static_cast<std::size_t>(g)].signIn(port(g % kInstances)))
        << "gifter " << g;
  }
  int sent = 0;
  for (auto& from : gifters) {
    for (const auto& to : gifters) {
      if (to.instance == from.instance) {
        continue;
      }
      net::TypedObject params;
      params.putString("friendId", std::to_string(to.id));
      const auto answer = from.request("sendGift", std::move(params));
      ASSERT_TRUE(succeeded(answer))
          << "gift " << from.id << " -> " << to.id << ": " << errorOf(answer);
      ++sent;
    }
  }
  constexpr int kGiftsEach = (kInstances - 1) * kGiftersPerInstance;
  for (auto& gifter : gifters) {
    const auto gifts = gifter.giftsInFeed();
    ASSERT_EQ(gifts.size(), static_cast<std::size_t>(kGiftsEach)) << "gifts of " << gifter.id;
    for (std::size_t k = 0; k < gifts.size() / 2; ++k) {
      ASSERT_TRUE(succeeded(gifter.accept(gifts[k]))) << "gift " << gifts[k];
      gifter.accepted.insert(gifts[k]);
      EXPECT_FALSE(succeeded(gifter.accept(gifts[k]))) << "gift " << gifts[k] << " again";
    }
  }

  std::this_thread::sleep_for(
      kSpinningBeforeKill -
      std::min<std::chrono::steady_clock::duration>(
          kSpinningBeforeKill, std::chrono::steady_clock::now() - spinningSince));
  EXPECT_EQ(finish(kKilled, SIGKILL), -1);
  const auto killedAt = std::chrono::steady_clock::now();

  // The killed instance's gifters come back on the others at once, well within the presence
  // time to live: what they accepted before stays accepted, and the rest is credited now.
  // The k-th player of the killed instance goes to the k-th survivor in turn.
  std::vector<int> survivors;
  for (int i = 0; i < kInstances; ++i) {
    if (i != kKilled) {
      survivors.push_back(i);
    }
  }
  const auto survivor = [&](int k) {
    return survivors[static_cast<std::size_t>(k) % survivors.size()];
  };
  for (int g = 0; g < kGifters; ++g) {
    Gifter& gifter = gifters[static_cast<std::size_t>(g)];
    if (gifter.instance == kKilled) {
      const std::int64_t before = gifter.id;
      gifter.instance = survivor(g / kInstances);
      ASSERT_NO_THROW(gifter.signIn(port(gifter.instance))) << "gifter " << g << " again";
      EXPECT_EQ(gifter.id, before);
    }
    for (const std::int64_t message : gifter.giftsInFeed()) {
      const auto answer = gifter.accept(message);
      EXPECT_EQ(succeeded(answer), !gifter.accepted.contains(message))
          << "gift " << message << " of " << gifter.id << ": " << errorOf(answer);
      gifter.accepted.insert(message);
    }
  }

  std::this_thread::sleep_for(kSpinningAfterKill);
  asio::post(io, [&] {
    for (auto& bot : bots) {
      bot->stop();
    }
  });
  network.join();
  const int botsOnKilled = kBots / kInstances + (kKilled < kBots % kInstances ? 1 : 0);
  EXPECT_EQ(totals.failures, botsOnKilled) << "only the killed instance's bots lose their server";
  EXPECT_EQ(totals.mismatches, 0) << "balances the bots were told added up";
  for (int i = 0; i < kBots; ++i) {
    ASSERT_TRUE(journals[static_cast<std::size_t>(i)]->userId()) << "bot " << i;
  }

  // The killed instance's bots read as signed out within the presence time to live, and sign
  // in again on the other instances with the balance the books hold.
  RedisBusOptions watching;
  watching.address = *PrivateRedis::address();
  watching.instanceId = "cluster-test-watcher";
  RedisBus watcher(std::move(watching));
  watcher.start([](BusMessage) {});
  std::vector<std::int64_t> killedBots;
  for (int i = kKilled; i < kBots; i += kInstances) {
    killedBots.push_back(*journals[static_cast<std::size_t>(i)]->userId());
  }
  const auto anyOnline = [&] {
    for (const bool online : watcher.onlineElsewhere(killedBots)) {
      if (online) {
        return true;
      }
    }
    return false;
  };
  while (anyOnline() && std::chrono::steady_clock::now() - killedAt < 5 * kPresenceTtl) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_FALSE(anyOnline()) << "the killed instance's players still read as signed in";
  // The bound, with room for a loaded machine's scheduling.
  EXPECT_LE(std::chrono::steady_clock::now() - killedAt, kPresenceTtl + 1s);

  Database db(database_->location());
  const Ledger ledger(db);
  for (int i = kKilled; i < kBots; i += kInstances) {
    const std::int64_t id = *journals[static_cast<std::size_t>(i)]->userId();
    TestClient client(port(survivor(i / kInstances)));
    ASSERT_TRUE(client.handshake());
    const auto login = client.login(botGuestParams(botDevice(i)));
    ASSERT_TRUE(login.result.success()) << "bot " << i << ": " << login.result.error_message();
    EXPECT_EQ(login.result.user().name(), std::to_string(id)) << "bot " << i;
    EXPECT_EQ(chipsOf(login.result), ledger.balance(id)) << "bot " << i;
  }

  for (int i = 0; i < kInstances; ++i) {
    if (i != kKilled) {
      EXPECT_EQ(finish(i, SIGTERM), 0) << "instance " << i << " stops cleanly\n" << logs();
    }
  }

  // The books.
  EXPECT_TRUE(ledger.audit().empty()) << "accounts whose ledger does not add up to the balance";
  std::int64_t accounts = 0;
  {
    auto q = db.query("SELECT COUNT(*) FROM accounts");
    ASSERT_TRUE(q.next());
    accounts = q.int64(0);
  }
  EXPECT_EQ(accounts, kBots + kGifters);
  std::int64_t movedByOthers = 0;
  {
    auto q = db.query(
        "SELECT reason, COUNT(*), SUM(delta), MIN(delta), MAX(delta) FROM ledger "
        "GROUP BY reason ORDER BY reason");
    while (q.next()) {
      const std::string reason = q.text(0);
      SCOPED_TRACE("reason " + reason);
      EXPECT_TRUE(kKnownReasons.contains(reason)) << "chips moved for an unknown reason";
      if (reason == "account.start") {
        EXPECT_EQ(q.int64(1), accounts) << "one opening balance per account";
        EXPECT_EQ(q.int64(3), kStartingChips);
        EXPECT_EQ(q.int64(4), kStartingChips);
      } else {
        movedByOthers += q.int64(2);
      }
      if (reason == "spin.bet") {
        EXPECT_LT(q.int64(4), 0) << "bets only take chips";
      }
      if (reason == "spin.win" || reason == "gift.accept") {
        EXPECT_GT(q.int64(3), 0) << "wins and gifts only give chips";
      }
    }
  }
  EXPECT_EQ(ledger.totalChips(), kStartingChips * accounts + movedByOthers)
      << "chips held are the opening balances and the known movements";

  // Every gift once: sent, accepted once, credited once to its receiver with its chips.
  std::int64_t acceptedByTest = 0;
  for (const auto& gifter : gifters) {
    acceptedByTest += static_cast<std::int64_t>(gifter.accepted.size());
  }
  EXPECT_EQ(acceptedByTest, sent);
  {
    auto q = db.query(
        "SELECT COUNT(*), COUNT(accepted_ms), COALESCE(SUM(gift_chips), 0) FROM messages "
        "WHERE code = 'SG'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.int64(0), sent);
    EXPECT_EQ(q.int64(1), sent);
    EXPECT_EQ(q.int64(2), sent * kGiftChips);
  }
  {
    auto q = db.query(
        "SELECT COUNT(*), COUNT(DISTINCT l.reference), COALESCE(SUM(l.delta), 0), "
        "COUNT(m.id) FROM ledger l LEFT JOIN messages m ON 'message:' || m.id = l.reference "
        "AND m.user_id = l.user_id AND m.code = 'SG' WHERE l.reason = 'gift.accept'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.int64(0), sent) << "gift credits";
    EXPECT_EQ(q.int64(1), sent) << "gifts credited (a gift credited twice shows as fewer)";
    EXPECT_EQ(q.int64(2), sent * kGiftChips);
    EXPECT_EQ(q.int64(3), sent) << "credits that match a gift to that very player";
  }

  // Every spin a bot was answered is in its player's ledger once, with at most the one in
  // flight when its instance died or it stopped.
  std::size_t acknowledged = 0;
  for (int i = 0; i < kBots; ++i) {
    const SpinJournal& journal = *journals[static_cast<std::size_t>(i)];
    std::vector<SpinJournal::Row> rows;
    auto q = db.query(
        "SELECT reason, delta, balance_after FROM ledger WHERE user_id = ?1 "
        "ORDER BY id",
        *journal.userId());
    while (q.next()) {
      rows.push_back({q.text(0), q.int64(1), q.int64(2)});
    }
    EXPECT_EQ(journal.check(rows), std::nullopt) << "bot " << i << ", player " << *journal.userId();
    acknowledged += journal.spins().size();
  }
  EXPECT_GT(acknowledged, static_cast<std::size_t>(kBots)) << "the bots hardly spun";
  if (HasFailure()) {
    ADD_FAILURE() << logs();
  }
}

}  // namespace
}  // namespace quintara::server
