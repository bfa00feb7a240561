#pragma once
// A database of its own for one test, on either engine, gone when the object ends: a SQLite file
// in a temporary directory, or a fresh database on the TestPostgres. Declare it before the
// Database objects that open location(), so that they close first.
//
//   ScratchDatabase scratch_{TestBackend::Postgres};
//   Database db_{scratch_.location()};

#include <optional>
#include <ostream>
#include <string>

#include "tests/server/support/TempDir.h"

namespace quintara::server::testing {

enum class TestBackend { Sqlite, Postgres };

// For printing test parameters: "Sqlite", "Postgres".
std::string backendName(TestBackend backend);
inline void PrintTo(TestBackend backend, std::ostream* out) {
  *out << backendName(backend);
}

class ScratchDatabase {
 public:
  // Throws std::runtime_error when the backend is PostgreSQL and there is none (check
  // available() first to skip instead).
  explicit ScratchDatabase(TestBackend backend);
  // The backend that $QUINTARA_TEST_DATABASE names ("postgres"; SQLite in memory otherwise):
  // the server suites run on SQLite, and once more on PostgreSQL in ctest.
  ScratchDatabase();
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  static TestBackend fromEnvironment();
  // False, with the reason, when `backend` cannot be had here.
  static bool available(TestBackend backend, std::string* reason = nullptr);

  TestBackend backend() const { return backend_; }
  // What Database opens.
  const std::string& location() const { return location_; }

 private:
  TestBackend backend_;
  std::optional<TempDir> dir_;
  std::string location_;
};

}  // namespace quintara::server::testing
