/*
 * Brings a database up to the newest schema, one numbered step at a time. migrate() takes the
 * MigrationLock, reads the stored version and walks kMigrations in order, running each step above
 * that version in its own Transaction together with the write of its number. The stored version
 * therefore names the last step committed, and an interrupted run resumes after it. The version is
 * read again inside each transaction, because another server may have moved it. Each step carries
 * SQL for both dialects, which have to stay in step with each other.
 */
#include "server/storage/Migrations.h"

#include <array>
#include <string>

#include "server/storage/Database.h"
#include "server/storage/DatabaseError.h"
#include "server/storage/Transaction.h"

namespace quintara::server {

namespace {

// Times are milliseconds since the Unix epoch; chips are whole numbers (64-bit).
constexpr std::string_view kInitialSchema = R"sql(
-- A player. Guests are found by a hash of their device id (the id itself is a credential and is
-- never stored); social-network players by their verified user id there.
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY,
  guest_key BLOB UNIQUE,
  social_id TEXT UNIQUE,
  display_name TEXT NOT NULL,
  user_name TEXT NOT NULL DEFAULT '',
  avatar TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  account_type INTEGER NOT NULL DEFAULT 2,
  platform_id TEXT NOT NULL DEFAULT 'AND',
  provider_id TEXT NOT NULL DEFAULT 'VLS',
  money TEXT NOT NULL DEFAULT '0',
  cash TEXT NOT NULL DEFAULT '0',
  glory INTEGER NOT NULL DEFAULT 0,
  player_rank INTEGER NOT NULL DEFAULT 0,
  logo TEXT NOT NULL DEFAULT '',
  wish_list TEXT NOT NULL DEFAULT '[]',
  biggest_won INTEGER NOT NULL DEFAULT 0,
  jackpots INTEGER NOT NULL DEFAULT 0,
  daily_ticket INTEGER NOT NULL DEFAULT 0,
  friend_ticket INTEGER NOT NULL DEFAULT 0,
  current_slots_id INTEGER,
  created_ms INTEGER NOT NULL,
  logged_in_ms INTEGER NOT NULL DEFAULT 0,
  logged_out_ms INTEGER NOT NULL DEFAULT 0,
  CHECK ((guest_key IS NULL) <> (social_id IS NULL))
);

-- The chips of a player. Only the Ledger writes here, together with a ledger row.
CREATE TABLE balances (
  user_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  chips INTEGER NOT NULL CHECK (chips >= 0)
);

-- Every chip movement, with its reason; the sum of a player's deltas is the balance.
CREATE TABLE ledger (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES accounts(id),
  delta INTEGER NOT NULL,
  balance_after INTEGER NOT NULL CHECK (balance_after >= 0),
  reason TEXT NOT NULL,
  reference TEXT NOT NULL DEFAULT '',
  created_ms INTEGER NOT NULL
);
CREATE INDEX ledger_by_user ON ledger(user_id, id);

-- A player's settings and free spins on one machine tier; lines is a JSON int array.
CREATE TABLE user_slots (
  user_id INTEGER NOT NULL REFERENCES accounts(id),
  slots_id INTEGER NOT NULL CHECK (slots_id BETWEEN 1 AND 3),
  bet INTEGER NOT NULL,
  lines TEXT NOT NULL DEFAULT '[]',
  auto_option TEXT NOT NULL DEFAULT '',
  auto_value INTEGER NOT NULL DEFAULT 0,
  free_spins INTEGER NOT NULL DEFAULT 0 CHECK (free_spins >= 0),
  first_played_ms INTEGER,
  last_played_ms INTEGER,
  PRIMARY KEY (user_id, slots_id)
) WITHOUT ROWID;

-- The progressive jackpot of each tier.
CREATE TABLE jackpots (
  slots_id INTEGER PRIMARY KEY CHECK (slots_id BETWEEN 1 AND 3),
  amount INTEGER NOT NULL CHECK (amount >= 0),
  updated_ms INTEGER NOT NULL DEFAULT 0
);

-- A bonus game awarded by a spin: started once, finished (and paid) once.
CREATE TABLE bonus_games (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES accounts(id),
  slots_id INTEGER NOT NULL CHECK (slots_id BETWEEN 1 AND 3),
  game_id TEXT NOT NULL CHECK (game_id IN ('pg', 'qa')),
  times INTEGER NOT NULL CHECK (times >= 1),
  bet INTEGER NOT NULL,
  line_count INTEGER NOT NULL,
  awarded_ms INTEGER NOT NULL,
  started_ms INTEGER,
  finished_ms INTEGER,
  picked_gifts TEXT,
  win_chips INTEGER
);
CREATE INDEX bonus_games_by_user ON bonus_games(user_id, finished_ms, id);

-- News feed entries: user_id owns the feed, ref_user_id is who the entry is about or from.
CREATE TABLE messages (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES accounts(id),
  ref_user_id INTEGER NOT NULL REFERENCES accounts(id),
  code TEXT NOT NULL CHECK (code IN ('WJ', 'S5', 'FP', 'OM', 'AF', 'AB', 'SG')),
  data TEXT NOT NULL DEFAULT '{}',
  created_ms INTEGER NOT NULL,
  deleted INTEGER NOT NULL DEFAULT 0,
  gift_chips INTEGER NOT NULL DEFAULT 0 CHECK (gift_chips >= 0),
  accepted_ms INTEGER
);
CREATE INDEX messages_by_user ON messages(user_id, deleted, created_ms);

-- One chip gift per sender, receiver and UTC day (days since the epoch).
CREATE TABLE gift_sends (
  sender_id INTEGER NOT NULL REFERENCES accounts(id),
  receiver_id INTEGER NOT NULL REFERENCES accounts(id),
  day INTEGER NOT NULL,
  message_id INTEGER REFERENCES messages(id),
  created_ms INTEGER NOT NULL,
  PRIMARY KEY (sender_id, receiver_id, day)
) WITHOUT ROWID;

-- Who follows whom; a player's buddies are the players they follow.
CREATE TABLE follows (
  follower_id INTEGER NOT NULL REFERENCES accounts(id),
  followee_id INTEGER NOT NULL REFERENCES accounts(id),
  created_ms INTEGER NOT NULL,
  PRIMARY KEY (follower_id, followee_id),
  CHECK (follower_id <> followee_id)
) WITHOUT ROWID;
CREATE INDEX follows_by_followee ON follows(followee_id, follower_id);

-- The chip store.
CREATE TABLE products (
  p_id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  pic_list TEXT NOT NULL DEFAULT '',
  price REAL NOT NULL CHECK (price > 0),
  symbol TEXT NOT NULL DEFAULT '$',
  currency_code TEXT NOT NULL DEFAULT 'USD',
  chips INTEGER NOT NULL CHECK (chips > 0),
  sort_order INTEGER NOT NULL DEFAULT 0
);
INSERT INTO products (p_id, name, pic_list, price, symbol, currency_code, chips, sort_order) VALUES
  ('qx.chips.50k', '50,000 Chips', 'chips1', 0.99, '$', 'USD', 50000, 1),
  ('qx.chips.300k', '300,000 Chips', 'chips2', 4.99, '$', 'USD', 300000, 2),
  ('qx.chips.700k', '700,000 Chips', 'chips3', 9.99, '$', 'USD', 700000, 3),
  ('qx.chips.1600k', '1,600,000 Chips', 'chips4', 19.99, '$', 'USD', 1600000, 4),
  ('qx.chips.5m', '5,000,000 Chips', 'chips5', 49.99, '$', 'USD', 5000000, 5);

-- Store orders credited, by the billing order id: an order is credited at most once.
CREATE TABLE purchases (
  order_id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES accounts(id),
  notification_id TEXT NOT NULL,
  product_id TEXT NOT NULL,
  chips INTEGER NOT NULL CHECK (chips >= 0),
  purchase_time_ms INTEGER NOT NULL,
  credited_ms INTEGER NOT NULL
);
CREATE INDEX purchases_by_user ON purchases(user_id);
)sql";

// The jackpot pool grows by fractions of a chip (a share of each bet); the part below a whole
// chip is kept in ten-thousandths of a chip so that small bets still feed it.
constexpr std::string_view kJackpotFraction = R"sql(
ALTER TABLE jackpots ADD COLUMN fraction INTEGER NOT NULL DEFAULT 0
  CHECK (fraction BETWEEN 0 AND 9999);
)sql";

// The timed chip bonus: when each player last collected it, and the UTC day of the last bonus
// given at once because the player could not afford a spin.
constexpr std::string_view kChipBonus = R"sql(
CREATE TABLE chip_bonuses (
  user_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  collected_ms INTEGER NOT NULL,
  rescue_day INTEGER
);
)sql";

// The gift chips a player was sent today are summed at every gift.
constexpr std::string_view kGiftsByReceiver = R"sql(
CREATE INDEX gift_sends_by_receiver ON gift_sends(receiver_id, day);
)sql";

// The jackpot pool of a tier, spread over rows so that servers sharing the database feed it
// without writing one row by turns: the pool is the base in `jackpots` (the seed when there is
// none) plus the units of every shard; a server adds to its own shard, a win empties them all.
constexpr std::string_view kJackpotShards = R"sql(
CREATE TABLE jackpot_shards (
  slots_id INTEGER NOT NULL,
  shard INTEGER NOT NULL,
  units INTEGER NOT NULL,
  updated_ms INTEGER NOT NULL,
  PRIMARY KEY (slots_id, shard)
);
)sql";

// The same schema for PostgreSQL, version by version: 64-bit integers throughout, identity
// columns where SQLite has its rowid, bytea for blobs.
constexpr std::string_view kInitialSchemaPostgres = R"sql(
CREATE TABLE accounts (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  guest_key BYTEA UNIQUE,
  social_id TEXT UNIQUE,
  display_name TEXT NOT NULL,
  user_name TEXT NOT NULL DEFAULT '',
  avatar TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  account_type BIGINT NOT NULL DEFAULT 2,
  platform_id TEXT NOT NULL DEFAULT 'AND',
  provider_id TEXT NOT NULL DEFAULT 'VLS',
  money TEXT NOT NULL DEFAULT '0',
  cash TEXT NOT NULL DEFAULT '0',
  glory BIGINT NOT NULL DEFAULT 0,
  player_rank BIGINT NOT NULL DEFAULT 0,
  logo TEXT NOT NULL DEFAULT '',
  wish_list TEXT NOT NULL DEFAULT '[]',
  biggest_won BIGINT NOT NULL DEFAULT 0,
  jackpots BIGINT NOT NULL DEFAULT 0,
  daily_ticket BIGINT NOT NULL DEFAULT 0,
  friend_ticket BIGINT NOT NULL DEFAULT 0,
  current_slots_id BIGINT,
  created_ms BIGINT NOT NULL,
  logged_in_ms BIGINT NOT NULL DEFAULT 0,
  logged_out_ms BIGINT NOT NULL DEFAULT 0,
  CHECK ((guest_key IS NULL) <> (social_id IS NULL))
);

CREATE TABLE balances (
  user_id BIGINT PRIMARY KEY REFERENCES accounts(id),
  chips BIGINT NOT NULL CHECK (chips >= 0)
);

CREATE TABLE ledger (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES accounts(id),
  delta BIGINT NOT NULL,
  balance_after BIGINT NOT NULL CHECK (balance_after >= 0),
  reason TEXT NOT NULL,
  reference TEXT NOT NULL DEFAULT '',
  created_ms BIGINT NOT NULL
);
CREATE INDEX ledger_by_user ON ledger(user_id, id);

CREATE TABLE user_slots (
  user_id BIGINT NOT NULL REFERENCES accounts(id),
  slots_id BIGINT NOT NULL CHECK (slots_id BETWEEN 1 AND 3),
  bet BIGINT NOT NULL,
  lines TEXT NOT NULL DEFAULT '[]',
  auto_option TEXT NOT NULL DEFAULT '',
  auto_value BIGINT NOT NULL DEFAULT 0,
  free_spins BIGINT NOT NULL DEFAULT 0 CHECK (free_spins >= 0),
  first_played_ms BIGINT,
  last_played_ms BIGINT,
  PRIMARY KEY (user_id, slots_id)
);

CREATE TABLE jackpots (
  slots_id BIGINT PRIMARY KEY CHECK (slots_id BETWEEN 1 AND 3),
  amount BIGINT NOT NULL CHECK (amount >= 0),
  updated_ms BIGINT NOT NULL DEFAULT 0
);

CREATE TABLE bonus_games (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES accounts(id),
  slots_id BIGINT NOT NULL CHECK (slots_id BETWEEN 1 AND 3),
  game_id TEXT NOT NULL CHECK (game_id IN ('pg', 'qa')),
  times BIGINT NOT NULL CHECK (times >= 1),
  bet BIGINT NOT NULL,
  line_count BIGINT NOT NULL,
  awarded_ms BIGINT NOT NULL,
  started_ms BIGINT,
  finished_ms BIGINT,
  picked_gifts TEXT,
  win_chips BIGINT
);
CREATE INDEX bonus_games_by_user ON bonus_games(user_id, finished_ms, id);

CREATE TABLE messages (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES accounts(id),
  ref_user_id BIGINT NOT NULL REFERENCES accounts(id),
  code TEXT NOT NULL CHECK (code IN ('WJ', 'S5', 'FP', 'OM', 'AF', 'AB', 'SG')),
  data TEXT NOT NULL DEFAULT '{}',
  created_ms BIGINT NOT NULL,
  deleted BIGINT NOT NULL DEFAULT 0,
  gift_chips BIGINT NOT NULL DEFAULT 0 CHECK (gift_chips >= 0),
  accepted_ms BIGINT
);
CREATE INDEX messages_by_user ON messages(user_id, deleted, created_ms);

CREATE TABLE gift_sends (
  sender_id BIGINT NOT NULL REFERENCES accounts(id),
  receiver_id BIGINT NOT NULL REFERENCES accounts(id),
  day BIGINT NOT NULL,
  message_id BIGINT REFERENCES messages(id),
  created_ms BIGINT NOT NULL,
  PRIMARY KEY (sender_id, receiver_id, day)
);

CREATE TABLE follows (
  follower_id BIGINT NOT NULL REFERENCES accounts(id),
  followee_id BIGINT NOT NULL REFERENCES accounts(id),
  created_ms BIGINT NOT NULL,
  PRIMARY KEY (follower_id, followee_id),
  CHECK (follower_id <> followee_id)
);
CREATE INDEX follows_by_followee ON follows(followee_id, follower_id);

CREATE TABLE products (
  p_id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  pic_list TEXT NOT NULL DEFAULT '',
  price DOUBLE PRECISION NOT NULL CHECK (price > 0),
  symbol TEXT NOT NULL DEFAULT '$',
  currency_code TEXT NOT NULL DEFAULT 'USD',
  chips BIGINT NOT NULL CHECK (chips > 0),
  sort_order BIGINT NOT NULL DEFAULT 0
);
INSERT INTO products (p_id, name, pic_list, price, symbol, currency_code, chips, sort_order) VALUES
  ('qx.chips.50k', '50,000 Chips', 'chips1', 0.99, '$', 'USD', 50000, 1),
  ('qx.chips.300k', '300,000 Chips', 'chips2', 4.99, '$', 'USD', 300000, 2),
  ('qx.chips.700k', '700,000 Chips', 'chips3', 9.99, '$', 'USD', 700000, 3),
  ('qx.chips.1600k', '1,600,000 Chips', 'chips4', 19.99, '$', 'USD', 1600000, 4),
  ('qx.chips.5m', '5,000,000 Chips', 'chips5', 49.99, '$', 'USD', 5000000, 5);

CREATE TABLE purchases (
  order_id TEXT PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES accounts(id),
  notification_id TEXT NOT NULL,
  product_id TEXT NOT NULL,
  chips BIGINT NOT NULL CHECK (chips >= 0),
  purchase_time_ms BIGINT NOT NULL,
  credited_ms BIGINT NOT NULL
);
CREATE INDEX purchases_by_user ON purchases(user_id);
)sql";

// BIGINT is the only difference from the SQLite text, because INTEGER is 32 bits wide in
// PostgreSQL. The default of 0 lets a NOT NULL column be added to a table that already has rows.
// Values stop at 9999 since 10000 parts make a whole chip: 9999 plus 2 has to be stored as one
// chip more in amount and a fraction of 1.
constexpr std::string_view kJackpotFractionPostgres = R"sql(
ALTER TABLE jackpots ADD COLUMN fraction BIGINT NOT NULL DEFAULT 0
  CHECK (fraction BETWEEN 0 AND 9999);
)sql";

// The primary key allows one row per player. A row cannot be inserted without a collection time,
// while rescue_day may stay NULL.
constexpr std::string_view kChipBonusPostgres = R"sql(
CREATE TABLE chip_bonuses (
  user_id BIGINT PRIMARY KEY REFERENCES accounts(id),
  collected_ms BIGINT NOT NULL,
  rescue_day BIGINT
);
)sql";

// The key leads with slots_id, so the rows of one tier can be found through its index when they
// are summed. SQLite connections have shard 0 and need one row per tier; PostgreSQL connections
// have a shard from 1 to 1024.
constexpr std::string_view kJackpotShardsPostgres = R"sql(
CREATE TABLE jackpot_shards (
  slots_id BIGINT NOT NULL,
  shard BIGINT NOT NULL,
  units BIGINT NOT NULL,
  updated_ms BIGINT NOT NULL,
  PRIMARY KEY (slots_id, shard)
);
)sql";

// Versions must rise from entry to entry, because migrate() runs them in array order and
// latestSchemaVersion() relies on the last one. A step that a database has passed is not run on it
// again, so an edit to its SQL reaches new databases only; a change for existing ones needs a new
// entry at the end with a higher number.
constexpr std::array kMigrations{
    Migration{1, "initial schema", kInitialSchema, kInitialSchemaPostgres},
    Migration{2, "jackpot fraction", kJackpotFraction, kJackpotFractionPostgres},
    Migration{3, "chip bonus", kChipBonus, kChipBonusPostgres},
    // The same SQL on both.
    Migration{4, "gifts by receiver", kGiftsByReceiver, kGiftsByReceiver},
    Migration{5, "jackpot shards", kJackpotShards, kJackpotShardsPostgres},
};

// Where the schema version is kept: SQLite's header field, or a table of one row.
constexpr std::string_view kVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)";

// Runs in the transaction of the migration it records, so that the number and the schema change
// commit or roll back together. On PostgreSQL the version table must exist by then.
void writeVersion(Database& db, int version) {
  if (db.dialect() == SqlDialect::Sqlite) {
    db.executeScript("PRAGMA user_version = " + std::to_string(version));
    return;
  }
  // The table starts empty, so on a new database the UPDATE of migration 1 changes 0 rows and the
  // INSERT adds the row; migration 2 then changes that row to 2. The table keeps a single row this
  // way.
  if (db.execute("UPDATE schema_version SET version = ?1", version) == 0) {
    db.execute("INSERT INTO schema_version (version) VALUES (?1)", version);
  }
}

// Servers that start together take turns at the migrations (PostgreSQL: a session lock of the
// whole database, whatever schema it is in; SQLite: each migration's write lock, below).
class MigrationLock {
 public:
  // An arbitrary key of the server's own: "QXMG".
  static constexpr std::int64_t kKey = 0x51584D47;

  // pg_advisory_lock waits until no other session holds the key. The lock belongs to the session
  // and not to a transaction, so it lasts past the commits of the single migrations.
  explicit MigrationLock(Database& db) : db_(db) {
    if (db_.dialect() == SqlDialect::Postgres) {
      db_.query("SELECT pg_advisory_lock(?1)", kKey).run();
    }
  }
  ~MigrationLock() {
    if (db_.dialect() == SqlDialect::Postgres) {
      // Destructors are noexcept, so an exception leaving this one would end the process, and it
      // may be running because a migration threw.
      try {
        db_.query("SELECT pg_advisory_unlock(?1)", kKey).run();
      } catch (...) {
        // The lock ends with the session anyway.
      }
    }
  }
  // The destructor of a copy would release a lock that the copy had not taken.
  MigrationLock(const MigrationLock&) = delete;
  MigrationLock& operator=(const MigrationLock&) = delete;

 private:
  // Not owned: the Database must outlive the lock, and the unlock has to go through the same
  // connection that locked.
  Database& db_;
};

}  // namespace

// The span views a static array, so it stays valid for the life of the program.
std::span<const Migration> migrations() {
  return kMigrations;
}

int latestSchemaVersion() {
  return kMigrations.back().version;
}

// Gives 0 for a database that no migration has touched. migrate() also calls this inside a
// transaction, so a missing version table must not raise an error: PostgreSQL refuses further
// statements in a transaction after one.
int schemaVersion(Database& db) {
  if (db.dialect() == SqlDialect::Sqlite) {
    // A new SQLite file has user_version 0, so it needs no case of its own.
    auto q = db.query("PRAGMA user_version");
    return q.next() ? q.int32(0) : 0;
  }
  {
    // to_regclass gives NULL for an unknown table, where selecting from it would fail. It looks
    // the name up along the search path, as the unqualified names in the other statements are. The
    // block ends this query before the next one starts.
    auto exists = db.query("SELECT to_regclass('schema_version') IS NOT NULL");
    if (!exists.next() || exists.int64(0) == 0) {
      return 0;
    }
  }
  auto q = db.query("SELECT MAX(version) FROM schema_version");
  return q.next() ? q.int32(0) : 0;
}

// Returns how many migrations this call applied, 0 when the database was up to date. With version
// 3 stored, entries 1 to 3 are skipped, 4 and 5 run, and the result is 2. An error ends the run,
// but the migrations committed before it stay.
int migrate(Database& db) {
  // Taken before the version is read, so that a server that waited sees what the previous holder
  // committed. Declared first, it is also destroyed last, after the Transaction of a failed
  // migration; PostgreSQL would refuse the unlock inside a failed transaction.
  const MigrationLock lock(db);
  const int current = schemaVersion(db);
  // An older server cannot know what a newer schema holds, so it stops before changing anything.
  // Code 0 marks an error of the storage layer itself.
  if (current > latestSchemaVersion()) {
    throw DatabaseError(0, "database " + db.location() + " has schema version " +
                               std::to_string(current) + ", newer than this server's " +
                               std::to_string(latestSchemaVersion()));
  }
  int applied = 0;
  for (const Migration& migration : kMigrations) {
    if (migration.version <= current) {
      continue;
    }
    // One transaction per migration: if 5 fails, 4 stays committed with its number.
    Transaction transaction(db);
    // Another server may have got here first (SQLite: before this one had the write lock).
    if (schemaVersion(db) >= migration.version) {
      // Leaves the loop body without commit(), as nothing was written, and without counting a step
      // that this call did not run.
      continue;
    }
    try {
      // Has to come before writeVersion(), which updates this table. From the second migration on
      // it does nothing, and because PostgreSQL can roll back CREATE TABLE, a failed first
      // migration leaves no version table behind.
      if (db.dialect() == SqlDialect::Postgres) {
        db.executeScript(std::string(kVersionTable));
      }
      // Goes through executeScript() because a migration may hold several statements, while
      // prepare() takes one.
      db.executeScript(std::string(migration.sqlFor(db.dialect())));
      writeVersion(db, migration.version);
    } catch (const DatabaseError& e) {
      // For migration 3 the text starts with "migration 3 (chip bonus): ", followed by the
      // engine's message.
      const std::string what = "migration " + std::to_string(migration.version) + " (" +
                               std::string(migration.name) + "): " + e.what();
      // DatabaseError has one constructor for result codes and one for SQLSTATEs. Choosing by the
      // caught error keeps isConstraint() and isRetryable() answering as they did for it: a 40001
      // still counts as retryable under the longer message.
      if (e.sqlState().empty()) {
        throw DatabaseError(e.code(), what);
      }
      throw DatabaseError(e.sqlState(), what);
    }
    transaction.commit();
    // Reached only when commit() returned, so a failed commit is not counted.
    ++applied;
  }
  return applied;
}

}  // namespace quintara::server
