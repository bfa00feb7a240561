// The Redis bus against a private Redis: one sign-in per account across instances, presence
// that ends with its instance, the messages in order and only to the others, and an instance
// that keeps answering (alone) while Redis is away.

#include "server/bus/RedisBus.h"

#include <gtest/gtest.h>
#include <asio.hpp>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/server/support/FrameReading.h"
#include "tests/server/support/PrivateRedis.h"

namespace quintara::server {
namespace {

using testing::PrivateRedis;
using testing::within;
using namespace std::chrono_literals;

// What a bus received, for the test thread to wait on.
class Inbox {
 public:
  // The callback keeps a pointer to this inbox, so the inbox has to outlive the bus it is given
  // to. Tests declare it before the bus, which is then destroyed first.
  MessageBus::Receiver receiver() {
    return [this](BusMessage message) {
      std::lock_guard lock(mutex_);
      messages_.push_back(std::move(message));
      arrived_.notify_all();
    };
  }
  // The first `n` messages, or what came within `bound`.
  std::vector<BusMessage> wait(std::size_t n, std::chrono::milliseconds bound = 5s) {
    // Returns a copy of everything received so far and removes nothing: with three messages in,
    // wait(1) returns all three at once. Callers that need an exact count check the size.
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, bound, [&] { return messages_.size() >= n; });
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<BusMessage> messages_;
};

// Buses are locals of the test body, so they are gone before the fixture's warning list, which
// their warn callbacks reach through `this`.
class RedisBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, so bus() can dereference the address without
    // checking it.
    if (!PrivateRedis::address()) {
      GTEST_SKIP() << PrivateRedis::whyMissing();
    }
  }

  // A bus of instance `name` in this test's own key space.
  std::unique_ptr<RedisBus> bus(const std::string& name, Inbox* inbox = nullptr,
                                std::chrono::milliseconds ttl = 15s) {
    RedisBusOptions options;
    options.address = *PrivateRedis::address();
    // The tests share one Redis and reuse small ids such as account 1. The test's name as key
    // space keeps one test's claims out of another's, while buses within a test still see each
    // other.
    options.ns = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    options.instanceId = name;
    options.presenceTtl = ttl;
    options.warn = [this](const std::string& line) {
      std::lock_guard lock(warningsMutex_);
      warnings_.push_back(line);
    };
    auto made = std::make_unique<RedisBus>(std::move(options));
    // Without an inbox the bus still gets a receiver, one that drops what arrives.
    made->start(inbox != nullptr ? inbox->receiver() : [](BusMessage) {});
    // Redis keeps no published message for a later subscriber, so a test that published before the
    // subscription stood would lose messages.
    EXPECT_TRUE(within(5s, [&] { return made->subscribed(); }));
    return made;
  }

  std::vector<std::string> warnings() {
    std::lock_guard lock(warningsMutex_);
    return warnings_;
  }

 private:
  std::mutex warningsMutex_;
  std::vector<std::string> warnings_;
};

TEST_F(RedisBusTest, OneSignInPerAccountAcrossInstances) {
  auto a = bus("a");
  auto b = bus("b");
  // The result of claim() tells whether another instance held the account: false here as nobody
  // did, true for b below as a still holds it.
  EXPECT_FALSE(a->claim(1));
  EXPECT_EQ(b->onlineElsewhere({1, 2}), (std::vector<bool>{true, false}));
  // An instance's own players are its own business, not someone else's.
  EXPECT_EQ(a->onlineElsewhere({1}), std::vector<bool>{false});

  EXPECT_TRUE(b->claim(1));
  EXPECT_EQ(a->onlineElsewhere({1}), std::vector<bool>{true});
  // The sign-out of the older sign-in leaves the newer one standing.
  a->release(1);
  EXPECT_EQ(a->onlineElsewhere({1}), std::vector<bool>{true});
  b->release(1);
  EXPECT_EQ(a->onlineElsewhere({1}), std::vector<bool>{false});

  // A sign-in again on the same instance is no sign-in elsewhere.
  EXPECT_FALSE(a->claim(3));
  EXPECT_FALSE(a->claim(3));
  EXPECT_EQ(b->onlineElsewhere({3}), std::vector<bool>{true});
}

TEST_F(RedisBusTest, SignedInElsewhereNamesOnlyOtherInstancesPlayersUpToTheLimit) {
  auto a = bus("a");
  auto b = bus("b");
  for (std::int64_t id = 1; id <= 5; ++id) {
    a->claim(id);
  }
  b->claim(6);
  auto seen = b->signedInElsewhere(10);
  // The ids come in no promised order, so they are sorted before comparing. For the same reason
  // the limited call below checks only the count and the range, not which three ids it got.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(a->signedInElsewhere(10), std::vector<std::int64_t>{6});
  const auto some = b->signedInElsewhere(3);
  EXPECT_EQ(some.size(), 3u);
  for (const auto id : some) {
    EXPECT_TRUE(id >= 1 && id <= 5) << id;
  }
  EXPECT_TRUE(b->signedInElsewhere(0).empty());
}

TEST_F(RedisBusTest, AStoppedInstanceSignsItsPlayersOut) {
  auto a = bus("a");
  auto b = bus("b");
  a->claim(1);
  a->claim(2);
  ASSERT_EQ(b->onlineElsewhere({1, 2}), (std::vector<bool>{true, true}));
  // The claims have the default 15 s to live, so reading them as gone right after this shows that
  // stop() removed them rather than that they expired.
  a->stop();
  EXPECT_EQ(b->onlineElsewhere({1, 2}), (std::vector<bool>{false, false}));
}

TEST_F(RedisBusTest, ClaimsOutliveTheirTimeToLiveWhileTheirInstanceLives) {
  auto a = bus("a", nullptr, 300ms);
  auto b = bus("b");
  a->claim(1);
  // More than three times the 300 ms to live, so the claim still stands only if the bus kept
  // refreshing it.
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(b->onlineElsewhere({1}), std::vector<bool>{true});
}

TEST_F(RedisBusTest, MessagesReachTheOtherInstancesInOrderAndNotTheSender) {
  Inbox atA;
  Inbox atB;
  auto a = bus("a", &atA);
  auto b = bus("b", &atB);
  // The explicit length of the room message keeps its leading zero byte, which would otherwise end
  // the string at once.
  const std::vector<BusMessage> sent = {
      BusMessage::signedIn(1),
      BusMessage::variables(2, {"userInfo", "gameInfo"}),
      BusMessage::buddyState(3),
      BusMessage::buddyList(4, 5, true),
      BusMessage::room(std::string("\x00\x01frame", 7)),
  };
  for (const auto& message : sent) {
    a->publish(message);
  }
  b->publish(BusMessage::buddyState(99));

  const auto received = atB.wait(sent.size());
  ASSERT_EQ(received.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    BusMessage expected = sent[i];
    // The messages were built without a sender; the receiving side sees the publishing instance's
    // id there.
    expected.from = "a";
    EXPECT_EQ(received[i], expected) << i;
  }
  // A message of its own echoed to a by now would show up as an extra entry or in place of user
  // 99.
  const auto back = atA.wait(1);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back.front().user, 99);
  EXPECT_EQ(back.front().from, "b");
}

TEST_F(RedisBusTest, AnInstanceWithoutRedisAnswersAloneAndSaysSo) {
  asio::io_context io;
  std::uint16_t closedPort = 0;
  {
    // Port 0 lets the system pick a free port. The acceptor closes at the end of this block,
    // leaving a port where nothing listens.
    asio::ip::tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
    closedPort = probe.local_endpoint().port();
  }
  std::vector<std::string> lines;
  std::mutex linesMutex;
  RedisBusOptions options;
  options.address = {"127.0.0.1", closedPort};
  options.instanceId = "alone";
  options.warn = [&](const std::string& line) {
    std::lock_guard lock(linesMutex);
    lines.push_back(line);
  };
  RedisBus alone(std::move(options));
  alone.start([](BusMessage) {});
  // With no Redis to ask, nobody counts as signed in elsewhere, so the claim reports no earlier
  // holder and the queries below come back false or empty.
  EXPECT_FALSE(alone.claim(1));
  EXPECT_EQ(alone.onlineElsewhere({1, 2}), (std::vector<bool>{false, false}));
  EXPECT_TRUE(alone.signedInElsewhere(10).empty());
  alone.publish(BusMessage::buddyState(1));
  alone.release(1);
  EXPECT_TRUE(within(5s, [&] {
    std::lock_guard lock(linesMutex);
    // One line has to hold the address, the word "unreachable" and the role together. Each of the
    // three roles needs such a line, and they may come at different times, hence the polling.
    const auto says = [&](const char* role) {
      return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("127.0.0.1:" + std::to_string(closedPort)) != std::string::npos &&
               line.find("unreachable") != std::string::npos &&
               line.find(role) != std::string::npos;
      });
    };
    return says("presence") && says("publisher") && says("subscriber");
  }));
  alone.stop();
}

TEST_F(RedisBusTest, AfterRedisLosesItsConnectionsAndKeysClaimsAndMessagesComeBack) {
  Inbox atB;
  auto a = bus("a", nullptr, 1500ms);
  auto b = bus("b", &atB);
  a->claim(1);
  {
    // The test's own connection, which SKIPME spares so that it can still read the reply to the
    // kill.
    RedisConnection admin(*PrivateRedis::address(), 1s, 1s);
    ASSERT_TRUE(admin.ok());
    ASSERT_TRUE(admin.command({"FLUSHALL"}));
    // Every client but this one, the subscribers among them: as after a restart of Redis.
    ASSERT_TRUE(admin.command({"CLIENT", "KILL", "SKIPME", "yes"}));
  }
  // Nobody calls claim() again after the flush, so this turns true only when a's bus writes its
  // claim back by itself.
  EXPECT_TRUE(within(5s, [&] { return b->onlineElsewhere({1}) == std::vector<bool>{true}; }));
  // Messages published before the subscriber is back are lost: publish until one arrives.
  EXPECT_TRUE(within(5s, [&] {
    a->publish(BusMessage::buddyState(7));
    // The short bound lets the loop publish again soon. Several copies may arrive in the end,
    // which does no harm as only the last is looked at.
    const auto received = atB.wait(1, 100ms);
    return !received.empty() && received.back().user == 7;
  }));
  // Both buses warn into the same list, so the recovery line may come from either.
  const auto lines = warnings();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("reachable again") != std::string::npos;
  }));
}

}  // namespace
}  // namespace quintara::server
