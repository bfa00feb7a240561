#include "server/storage/WalCheckpointer.h"

#include <pthread.h>
#include <sched.h>
#include <sqlite3.h>

#include "server/storage/DatabaseError.h"

namespace quintara::server {

struct WalCheckpointer::Connection {
  explicit Connection(const std::filesystem::path& file) {
    const int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      throw DatabaseError(rc, "checkpointer cannot open " + file.string() + ": " + message);
    }
    // Reading the journal mode also makes the connection open the log, which a checkpoint needs.
    sqlite3_exec(db, "PRAGMA busy_timeout=1000; PRAGMA journal_mode=WAL;", nullptr, nullptr,
                 nullptr);
  }
  ~Connection() { sqlite3_close(db); }
  sqlite3* db = nullptr;
  std::mutex mutex;
};

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file,
                                 std::chrono::milliseconds interval, ErrorSink onError)
    : connection_(std::make_unique<Connection>(file)),
      interval_(interval),
      onError_(std::move(onError)),
      thread_([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

WalCheckpointer::Progress WalCheckpointer::checkpointNow() {
  std::lock_guard lock(connection_->mutex);
  Progress progress;
  const int rc = sqlite3_wal_checkpoint_v2(connection_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                           &progress.logFrames, &progress.copiedFrames);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
    throw DatabaseError(rc, std::string("checkpoint failed: ") + sqlite3_errmsg(connection_->db));
  }
  return progress;
}

void WalCheckpointer::run() {
  // Checkpoints run on the time the game thread leaves over: on a single core, a checkpoint
  // in the middle of a burst of requests would otherwise delay their answers.
  sched_param idle{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
  std::unique_lock lock(mutex_);
  for (;;) {
    const bool stopping = wake_.wait_for(lock, interval_, [this] { return stopping_; });
    lock.unlock();
    try {
      checkpointNow();
    } catch (const DatabaseError& e) {
      onError_(e.what());
    }
    if (stopping) {
      return;
    }
    lock.lock();
  }
}

}  // namespace quintara::server
