#pragma once
// Copies the write-ahead log of a database file into the file itself, from a thread and a
// connection of its own, every `interval`. The game thread's connection then never stops for the
// bulk of a checkpoint (and its fsync) in the middle of a request; pair it with
// Database::onLogGrowth() calling hurry(). Each round copies without blocking the
// writer; once the log holds `restartFrames` frames, the round also holds new writes back for the
// short rest (what came in meanwhile, and an fsync) so that the log starts over instead of growing
// without end. The thread runs at idle priority, so on a shared core the game thread goes first; on
// a saturated core it falls behind and the writer's automatic checkpoint takes over.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <sys/types.h>

namespace quintara::server {

class WalCheckpointer {
 public:
  using ErrorSink = std::function<void(const std::string& message)>;

  // Opens its own connection to `file` (throws DatabaseError) and starts the thread. Errors of
  // later checkpoints go to `onError`, from the checkpointer's thread.
  WalCheckpointer(const std::filesystem::path& file, std::chrono::milliseconds interval,
                  int restartFrames, ErrorSink onError);
  // Stops the thread after a last checkpoint.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  struct Progress {
    int logFrames = 0;     // frames in the log after the checkpoint
    int copiedFrames = 0;  // of those, the frames now in the database file
  };
  // Checkpoints now, from the calling thread. Throws DatabaseError. Safe while the thread runs
  // (they take turns).
  Progress checkpointNow();
  // Thread-safe: the checkpoints have fallen behind; run at normal priority until they catch up.
  // Needs the right to raise a thread's priority (CAP_SYS_NICE or RLIMIT_NICE); without it the
  // checkpoints stay idle and catch up once the load eases.
  void hurry();

 private:
  void run();

  struct Connection;
  std::unique_ptr<Connection> connection_;
  std::chrono::milliseconds interval_;
  int restartFrames_;
  ErrorSink onError_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<pid_t> threadId_{0};
  std::atomic<bool> hurried_{false};
  std::thread thread_;
};

}  // namespace quintara::server
