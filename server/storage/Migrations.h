#pragma once
// The versioned schema of the server's database. Each migration runs once, in its own
// transaction, and records its version in the database (SQLite: PRAGMA user_version; PostgreSQL:
// the table schema_version). Each migration has its SQL for each engine. A migration that
// shipped is never edited: a change of schema is a new migration appended to the list.

#include <span>
#include <string_view>

#include "server/storage/DatabaseEngine.h"

namespace quintara::server {

class Database;

struct Migration {
  int version;                // 1, 2, 3, ... without gaps
  std::string_view name;      // for the log
  std::string_view sqlite;    // one or more statements
  std::string_view postgres;  // the same for PostgreSQL

  std::string_view sqlFor(SqlDialect dialect) const {
    return dialect == SqlDialect::Sqlite ? sqlite : postgres;
  }
};

// Every migration of the server, oldest first.
std::span<const Migration> migrations();
int latestSchemaVersion();
int schemaVersion(Database& db);

// Brings the database up to the latest version and returns how many migrations ran; servers that
// start together on one database take turns, and only the first runs each migration. Throws
// DatabaseError (leaving the last good version in place) when a migration fails, and when the
// database was written by a newer server than this one.
int migrate(Database& db);

}  // namespace quintara::server
