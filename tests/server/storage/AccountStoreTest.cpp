#include "server/storage/AccountStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "server/storage/Migrations.h"
#include "tests/server/support/BackendTest.h"
#include "tests/server/support/TempDir.h"

namespace quintara::server {
namespace {

constexpr std::int64_t kNow = 1'700'000'000'000;

class AccountStoreTest : public testing::MigratedBackendTest {
 protected:
  void SetUp() override {
    MigratedBackendTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    store_.emplace(db());
  }

  std::optional<AccountStore> store_;
};

// Where SQLite keeps the data: its files.
class AccountStoreFileTest : public ::testing::Test {
 protected:
  AccountStoreFileTest() : db_(dir_ / "accounts.db"), store_(db_) { migrate(db_); }

  testing::TempDir dir_;
  Database db_;
  AccountStore store_;
};

TEST_P(AccountStoreTest, AGuestIsCreatedOnceWithTheStartingChips) {
  const NewAccount profile{"Guest", "Guest", "", "", 5, "AND", "VLS"};
  const auto first =
      store_->findOrCreateGuest("0123456789abcdef0123456789abcdef", profile, 100000, kNow);
  EXPECT_TRUE(first.created);
  EXPECT_EQ(first.account.displayName, "Guest");
  EXPECT_EQ(first.account.accountType, 5);
  EXPECT_EQ(first.account.createdMs, kNow);
  EXPECT_FALSE(first.account.socialId.has_value());
  EXPECT_EQ(Ledger(db()).balance(first.account.id), 100000);

  const auto again =
      store_->findOrCreateGuest("0123456789abcdef0123456789abcdef", profile, 7, kNow);
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.account.id, first.account.id);
  EXPECT_EQ(Ledger(db()).balance(first.account.id), 100000);
}

TEST_P(AccountStoreTest, GuestAndSocialIdsAreSeparateNamespaces) {
  const auto guest = store_->findOrCreateGuest("42", NewAccount{.displayName = "Guest"}, 10, kNow);
  const auto social = store_->findOrCreateSocial("42", NewAccount{.displayName = "Ann"}, 10, kNow);
  const auto other = store_->findOrCreateGuest("43", NewAccount{.displayName = "Guest"}, 10, kNow);
  EXPECT_TRUE(social.created);
  EXPECT_NE(guest.account.id, social.account.id);
  EXPECT_NE(guest.account.id, other.account.id);
  EXPECT_EQ(social.account.socialId, "42");
  EXPECT_EQ(store_->findOrCreateSocial("42", NewAccount{.displayName = "x"}, 10, kNow).account.id,
            social.account.id);
}

TEST_P(AccountStoreTest, ProfileAndCountersUpdate) {
  const std::int64_t id =
      store_->findOrCreateGuest("d", NewAccount{.displayName = "Guest"}, 10, kNow).account.id;
  store_->setProfile(id, "Zed", "http://h/ava2.jpg");
  store_->recordWin(id, 500);
  store_->recordWin(id, 200);
  store_->countJackpot(id);
  store_->recordLogin(id, kNow + 5);
  store_->recordLogout(id, kNow + 9);
  store_->setCurrentSlots(id, 2);
  const Account a = *store_->find(id);
  EXPECT_EQ(a.displayName, "Zed");
  EXPECT_EQ(a.avatar, "http://h/ava2.jpg");
  EXPECT_EQ(a.biggestWon, 500);
  EXPECT_EQ(a.jackpots, 1);
  EXPECT_EQ(a.loggedInMs, kNow + 5);
  EXPECT_EQ(a.loggedOutMs, kNow + 9);
  EXPECT_EQ(a.currentSlotsId, 2);
  EXPECT_FALSE(store_->find(id + 1).has_value());
}

TEST_P(AccountStoreTest, EmptyCredentialsAreRefused) {
  EXPECT_THROW(store_->findOrCreateGuest("", NewAccount{.displayName = "Guest"}, 10, kNow),
               std::invalid_argument);
  EXPECT_THROW(store_->findOrCreateSocial("", NewAccount{.displayName = "Guest"}, 10, kNow),
               std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountStoreTest, testing::kBothBackends,
                         testing::backendParamName);

TEST_F(AccountStoreFileTest, TheDeviceIdIsNotStoredInTheClear) {
  const std::string device = "feedfacecafebeef0011223344556677";
  store_.findOrCreateGuest(device, NewAccount{.displayName = "Guest"}, 10, kNow);
  db_.executeScript("PRAGMA wal_checkpoint(TRUNCATE)");
  for (const char* name : {"accounts.db", "accounts.db-wal"}) {
    std::ifstream in(dir_ / name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find(device), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace quintara::server
