/*
 * Picks the engine from the location, opens it, and then chooses the shard by the engine's
 * dialect. Queries reach the engine through statement(), which compiles each SQL text on first use
 * and keeps it in cache_. Cached statements belong to the connection, so they are dropped before
 * the engine goes.
 */
#include "server/storage/Database.h"

#include <random>

#include "server/storage/PostgresEngine.h"
#include "server/storage/SqliteEngine.h"

namespace quintara::server {

namespace {

std::unique_ptr<DatabaseEngine> openEngine(const std::string& location) {
  if (Database::isPostgresUrl(location)) {
    return std::make_unique<PostgresEngine>(location);
  }
  return std::make_unique<SqliteEngine>(location);
}

std::int64_t shardOf(const DatabaseEngine& engine) {
  if (engine.dialect() == SqlDialect::Sqlite) {
    return 0;
  }
  std::random_device device;
  return std::uniform_int_distribution<std::int64_t>(1, Database::kShards)(device);
}

}  // namespace

Database::Database(const std::string& location)
    : engine_(openEngine(location)), shard_(shardOf(*engine_)) {}

Database::Database(std::unique_ptr<DatabaseEngine> engine)
    : engine_(std::move(engine)), shard_(shardOf(*engine_)) {}

Database::~Database() {
  cache_.clear();
}

bool Database::isPostgresUrl(std::string_view location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

SqliteEngine* Database::sqlite() {
  // The cast relies on the dialect alone: an engine passed in that reports Sqlite must be a
  // SqliteEngine.
  return engine_->dialect() == SqlDialect::Sqlite ? static_cast<SqliteEngine*>(engine_.get())
                                                  : nullptr;
}

Statement& Database::statement(std::string_view sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) {
    it = cache_.emplace(std::string(sql), engine_->prepare(sql)).first;
  }
  // The reference survives later growth of cache_, since the map holds only a pointer to the
  // statement.
  return *it->second;
}

}  // namespace quintara::server
