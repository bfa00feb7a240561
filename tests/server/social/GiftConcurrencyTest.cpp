// Gifts under several servers at once: each thread is a server with its own connection to one
// database, racing the others for the same gifts and the same daily allowance.
#include <gtest/gtest.h>

#include <atomic>

#include "server/social/GiftBook.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "server/storage/Migrations.h"
#include "server/storage/Transaction.h"
#include "tests/server/support/BackendTest.h"

namespace quintara::server {
namespace {

constexpr std::int64_t kNow = 1'700'000'000'000;
constexpr std::int64_t kStart = 1000;
constexpr int kServers = 4;

class GiftConcurrency : public testing::MigratedBackendTest {
 protected:
  std::int64_t newPlayer(const std::string& device) {
    return AccountStore(db())
        .findOrCreateGuest(device, NewAccount{.displayName = "P"}, kStart, kNow)
        .account.id;
  }

  // Runs `work(db, server)` on kServers threads at once, each with its own connection.
  void onEveryServer(const std::function<void(Database&, int)>& work) {
    const std::vector<std::string> errors = onConnections(kServers, work);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
};

TEST_P(GiftConcurrency, EveryGiftIsCreditedOnceHoweverManyServersAcceptIt) {
  constexpr GiftRules kRules{.chips = 50};
  const std::int64_t receiver = newPlayer("receiver");
  std::vector<std::int64_t> gifts;
  for (int i = 0; i < 12; ++i) {
    const std::int64_t sender = newPlayer("sender-" + std::to_string(i));
    ASSERT_EQ(GiftBook(db(), kNow, kRules).send(sender, receiver), GiftBook::Sending::Allowed);
  }
  {
    auto q = db().query("SELECT id FROM messages WHERE user_id = ?1 AND code = 'SG'", receiver);
    while (q.next()) {
      gifts.push_back(q.int64(0));
    }
  }
  ASSERT_EQ(gifts.size(), 12u);

  std::atomic<int> credited{0};
  std::atomic<int> refused{0};
  onEveryServer([&](Database& own, int server) {
    // Each server goes through the gifts in its own order.
    std::vector<std::int64_t> order = gifts;
    std::rotate(order.begin(), order.begin() + server * 3, order.end());
    for (const std::int64_t gift : order) {
      GiftBook::Acceptance result{};
      Transaction::run(own, [&] { result = GiftBook(own, kNow, kRules).accept(receiver, gift); });
      (result == GiftBook::Acceptance::Credited ? credited : refused) += 1;
    }
  });
  EXPECT_EQ(credited.load(), 12);
  EXPECT_EQ(refused.load(), 12 * (kServers - 1));
  Ledger ledger(db());
  EXPECT_EQ(ledger.balance(receiver), kStart + 12 * kRules.chips);
  EXPECT_TRUE(ledger.audit().empty());
}

TEST_P(GiftConcurrency, TheDailyAllowanceHoldsAgainstSendersOnSeveralServers) {
  // Room for three gifts a day, and eight senders on four servers trying at once.
  constexpr GiftRules kRules{.chips = 100, .receivablePerDay = 300};
  const std::int64_t receiver = newPlayer("receiver");
  std::vector<std::int64_t> senders;
  for (int i = 0; i < 8; ++i) {
    senders.push_back(newPlayer("sender-" + std::to_string(i)));
  }
  std::atomic<int> sent{0};
  onEveryServer([&](Database& own, int server) {
    for (int i = server; i < static_cast<int>(senders.size()); i += kServers) {
      GiftBook::Sending result{};
      Transaction::run(own,
                       [&] { result = GiftBook(own, kNow, kRules).send(senders[i], receiver); });
      sent += result == GiftBook::Sending::Allowed ? 1 : 0;
    }
  });
  EXPECT_EQ(sent.load(), 3);
  auto q = db().query(
      "SELECT COUNT(*), COALESCE(SUM(gift_chips), 0) FROM messages WHERE user_id = ?1 AND "
      "code = 'SG'",
      receiver);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.int64(0), 3);
  EXPECT_EQ(q.int64(1), 300);
}

INSTANTIATE_TEST_SUITE_P(Engines, GiftConcurrency, testing::kBothBackends,
                         testing::backendParamName);

}  // namespace
}  // namespace quintara::server
