#pragma once
// One run of the `quintara-server` executable with its standard output and error captured,
// killed when the object ends if it still runs.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quintara::server::testing {

class ServerProcess {
 public:
  ServerProcess(const std::string& executable, std::vector<std::string> args);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // The first line of standard output (waits up to 20 s), or "" when it ends without one.
  std::string firstLine();
  // Everything on standard error after the process ended.
  std::string errors();
  // Sends `signal` (0: none) and returns the exit status, or -1 when killed by a signal.
  int finish(int signal);

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

struct Ports {
  std::uint16_t game = 0;
  std::uint16_t http = 0;
};

// The ports of the ready line, `quintara-server ready game=127.0.0.1:P http=127.0.0.1:Q`.
std::optional<Ports> readyPorts(const std::string& line);

}  // namespace quintara::server::testing
