#pragma once
// A program run as a child process for tests of executables: its standard output and error are
// piped back, its environment is the test's with some variables set or removed. The child is
// killed if still running when this goes.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quintara::testing {

// A loopback port that was free a moment ago: bound, read and let go (the kernel hands out
// ephemeral ports in turn, so it is not handed out again at once). For a child that must be told
// its port, or a port nobody listens on.
std::uint16_t freeLoopbackPort();

class ChildProcess {
 public:
  // Variables to set (a value) or remove (none).
  using Environment = std::map<std::string, std::optional<std::string>>;

  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const Environment& environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The next line of standard output (without its end); none at its end, or when nothing came
  // within `limit` (a bound against a hung child, not a timing).
  std::optional<std::string> readLine(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Waits for the exit and returns the exit status (-1 when killed by a signal); the rest of
  // both outputs is collected meanwhile.
  int wait();
  // Everything written to standard error (complete after wait()).
  const std::string& errorOutput() const { return stderr_; }
  const std::string& remainingOutput() const { return stdout_; }

 private:
  void drain(int timeoutMs);
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string stdout_;
  std::string stderr_;
  std::optional<int> status_;
};

// The lines of a text (a trailing line end adds no empty line).
std::vector<std::string> linesOf(const std::string& text);

}  // namespace quintara::testing
