#pragma once
// Base of tests that run every case on both storage engines: each case gets a fresh database of
// its own, opened as db(); the PostgreSQL cases skip, saying why, when there is no PostgreSQL.
//
//   class LedgerTest : public BackendTest {};
//   TEST_P(LedgerTest, ...) { Ledger(db()) ... }
//   INSTANTIATE_TEST_SUITE_P(Engines, LedgerTest, kBothBackends, backendParamName);

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/Database.h"
#include "server/storage/Migrations.h"
#include "tests/server/support/ScratchDatabase.h"

namespace quintara::server::testing {

class BackendTest : public ::testing::TestWithParam<TestBackend> {
 protected:
  void SetUp() override {
    std::string reason;
    if (!ScratchDatabase::available(GetParam(), &reason)) {
      GTEST_SKIP() << reason;
    }
    scratch_.emplace(GetParam());
    db_ = std::make_unique<Database>(scratch_->location());
  }
  void TearDown() override {
    db_.reset();
    scratch_.reset();
  }

  Database& db() { return *db_; }
  // For more connections to the same database.
  const std::string& location() const { return scratch_->location(); }
  bool onPostgres() const { return GetParam() == TestBackend::Postgres; }

  // Runs `work(connection, i)` for i in [0, count) on as many threads at once, each with a
  // connection of its own to this database, as several servers would; what they threw, in words.
  std::vector<std::string> onConnections(int count,
                                         const std::function<void(Database&, int)>& work) const {
    std::mutex errorsMutex;
    std::vector<std::string> errors;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
      threads.emplace_back([&, i] {
        try {
          Database own(location());
          work(own, i);
        } catch (const std::exception& e) {
          const std::lock_guard lock(errorsMutex);
          errors.push_back(e.what());
        }
      });
    }
    for (auto& thread : threads) {
      thread.join();
    }
    return errors;
  }

 private:
  std::optional<ScratchDatabase> scratch_;
  std::unique_ptr<Database> db_;
};

// The same over a database brought to the latest schema.
class MigratedBackendTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (!IsSkipped()) {
      migrate(db());
    }
  }
};

inline const auto kBothBackends = ::testing::Values(TestBackend::Sqlite, TestBackend::Postgres);

inline std::string backendParamName(const ::testing::TestParamInfo<TestBackend>& info) {
  return backendName(info.param);
}

}  // namespace quintara::server::testing
