#include "server/storage/WalCheckpointer.h"

#include <sched.h>
#include <sqlite3.h>
#include <unistd.h>

#include "server/storage/DatabaseError.h"
#include "server/storage/SqliteEngine.h"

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
    sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
    // While it waits for the writer it already holds new writes back: wait in small steps.
    sqlite3_busy_handler(db, &SqliteEngine::retrySoon, nullptr);
  }
  ~Connection() { sqlite3_close(db); }
  sqlite3* db = nullptr;
  std::mutex mutex;
};

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file,
                                 std::chrono::milliseconds interval, int restartFrames,
                                 ErrorSink onError)
    : connection_(std::make_unique<Connection>(file)),
      interval_(interval),
      restartFrames_(restartFrames),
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
  const auto checkpoint = [this](int mode) {
    Progress progress;
    const int rc = sqlite3_wal_checkpoint_v2(connection_->db, nullptr, mode, &progress.logFrames,
                                             &progress.copiedFrames);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
      throw DatabaseError(rc, std::string("checkpoint failed: ") + sqlite3_errmsg(connection_->db));
    }
    return progress;
  };
  // The copy never holds the writer up. A writer that keeps writing never finds the log fully
  // copied, though, so it never starts it over: once the log is long, a second step holds new
  // writes back while it copies what came in meanwhile (a few milliseconds), so that the next
  // write restarts the log.
  const Progress passive = checkpoint(SQLITE_CHECKPOINT_PASSIVE);
  if (passive.logFrames < restartFrames_) {
    return passive;
  }
  return checkpoint(SQLITE_CHECKPOINT_RESTART);
}

namespace {

bool setIdle(pid_t thread, bool idle) {
  sched_param param{};
  return sched_setscheduler(thread, idle ? SCHED_IDLE : SCHED_OTHER, &param) == 0;
}

}  // namespace

void WalCheckpointer::hurry() {
  const pid_t thread = threadId_.load();
  if (thread != 0 && !hurried_.exchange(true)) {
    setIdle(thread, false);
  }
}

void WalCheckpointer::run() {
  // Idle priority: checkpoints use only the time the game thread leaves over.
  threadId_ = gettid();
  setIdle(0, true);
  std::unique_lock lock(mutex_);
  for (;;) {
    const bool stopping = wake_.wait_for(lock, interval_, [this] { return stopping_; });
    lock.unlock();
    try {
      const Progress progress = checkpointNow();
      if (hurried_ && progress.logFrames < restartFrames_) {
        setIdle(0, true);
        hurried_ = false;
      }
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
