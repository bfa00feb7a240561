/*
 * Picks a backend and gives each object a database location of its own. On SQLite that is memory
 * or a file in a temporary directory, which vanish by themselves. On PostgreSQL it is a database
 * created on the shared TestPostgres, which the destructor has to drop.
 */
#include "tests/server/support/ScratchDatabase.h"

#include <cstdlib>
#include <string_view>

#include "tests/server/support/TestPostgres.h"

namespace quintara::server::testing {

std::string backendName(TestBackend backend) {
  return backend == TestBackend::Sqlite ? "Sqlite" : "Postgres";
}

// Unset, or set to anything but exactly "postgres", means SQLite.
TestBackend ScratchDatabase::fromEnvironment() {
  const char* name = std::getenv("QUINTARA_TEST_DATABASE");
  return name != nullptr && std::string_view(name) == "postgres" ? TestBackend::Postgres
                                                                 : TestBackend::Sqlite;
}

bool ScratchDatabase::available(TestBackend backend, std::string* reason) {
  if (backend == TestBackend::Sqlite || TestPostgres::instance().available()) {
    return true;
  }
  if (reason != nullptr) {
    *reason = TestPostgres::instance().unavailableReason();
  }
  return false;
}

ScratchDatabase::ScratchDatabase() : backend_(fromEnvironment()) {
  if (backend_ == TestBackend::Sqlite) {
    // Each connection to this name gets a separate, empty database, so tests needing several
    // connections use the other constructor.
    location_ = ":memory:";
  } else {
    location_ = TestPostgres::instance().createDatabase();
  }
}

ScratchDatabase::ScratchDatabase(TestBackend backend) : backend_(backend) {
  if (backend_ == TestBackend::Sqlite) {
    dir_.emplace();
    location_ = (*dir_ / "test.db").string();
  } else {
    location_ = TestPostgres::instance().createDatabase();
  }
}

ScratchDatabase::~ScratchDatabase() {
  if (backend_ == TestBackend::Postgres) {
    // An exception leaving a destructor would end the whole test process.
    try {
      TestPostgres::instance().dropDatabase(location_);
    } catch (...) {
      // The server is gone; so is the database.
    }
  }
}

}  // namespace quintara::server::testing
