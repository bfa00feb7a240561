#pragma once
// The PostgreSQL that the tests of this process use, found once: the server named by
// $QUINTARA_TEST_POSTGRES_URL; else the one whose URL ctest's "server_postgres" fixture wrote
// to $QUINTARA_TEST_POSTGRES_URL_FILE, which only the tests that require the fixture are given;
// else a private one started here through scripts/start-postgres.sh and
// stopped when the process ends; else none, with the reason. Hands out fresh databases on it.

#include <optional>
#include <string>

#include "tests/server/support/TempDir.h"

namespace quintara::server::testing {

class TestPostgres {
 public:
  // The one of this process, found (or started) on first use.
  static TestPostgres& instance();
  ~TestPostgres();
  TestPostgres(const TestPostgres&) = delete;
  TestPostgres& operator=(const TestPostgres&) = delete;

  bool available() const { return !adminUrl_.empty(); }
  // Why there is none, for GTEST_SKIP.
  const std::string& unavailableReason() const { return reason_; }

  // Creates an empty database and returns its URL. Throws when there is no server.
  std::string createDatabase();
  // Drops a database made by createDatabase, with whatever connections it still has.
  void dropDatabase(const std::string& url);

 private:
  TestPostgres();
  void startOwn();
  std::string urlOf(const std::string& database) const;

  std::string adminUrl_;  // a database to connect to for CREATE DATABASE
  std::string reason_;
  std::optional<TempDir> ownDir_;  // the instance started here, if any
  int created_ = 0;
};

}  // namespace quintara::server::testing
