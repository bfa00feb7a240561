#pragma once
// Copies the write-ahead log of a database file into the file itself, from a thread and a
// connection of its own, every `interval`. The game thread's connection then never stops for a
// checkpoint (and its fsync) in the middle of a request; pair it with
// Database::disableAutoCheckpoint(). Checkpoints are PASSIVE: they never wait for the writer.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace quintara::server {

class WalCheckpointer {
 public:
  using ErrorSink = std::function<void(const std::string& message)>;

  // Opens its own connection to `file` (throws DatabaseError) and starts the thread. Errors of
  // later checkpoints go to `onError`, from the checkpointer's thread.
  WalCheckpointer(const std::filesystem::path& file, std::chrono::milliseconds interval,
                  ErrorSink onError);
  // Stops the thread after a last checkpoint.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  struct Progress {
    int logFrames = 0;     // frames in the log
    int copiedFrames = 0;  // of those, the frames now in the database file
  };
  // Checkpoints now, from the calling thread. Throws DatabaseError. Safe while the thread runs
  // (they take turns).
  Progress checkpointNow();

 private:
  void run();

  struct Connection;
  std::unique_ptr<Connection> connection_;
  std::chrono::milliseconds interval_;
  ErrorSink onError_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace quintara::server
