/*
 * Starts a server executable as a child process and reads its standard output and error through
 * two pipes. A test usually reads the first line, takes the ports from it with readyPorts, and
 * ends the child with finish(). errors() reads to the end of the stream, so it blocks while the
 * child still holds it open and belongs after finish().
 */
#include "tests/server/support/ServerProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>

extern char** environ;

namespace quintara::server::testing {

namespace {

// Reads byte by byte so that nothing after the line break is consumed. The 20 seconds apply to
// each byte, not the line. On a timeout or end of stream it returns what it has, perhaps nothing.
std::string readLine(int fd) {
  std::string line;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) {
      return line;
    }
    char c;
    if (read(fd, &c, 1) != 1 || c == '\n') {
      return line;
    }
    line.push_back(c);
  }
}

}  // namespace

ServerProcess::ServerProcess(const std::string& executable, std::vector<std::string> args) {
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) {
    throw std::runtime_error("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  args.insert(args.begin(), executable);
  std::vector<char*> argv;
  // The pointers lead into the strings of `args`, which must not change until the child is
  // spawned.
  for (auto& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + executable);
  }
  posix_spawn_file_actions_destroy(&actions);
  // While the parent kept a write end open, reading would never reach the end of the stream, even
  // after the child's exit.
  close(out[1]);
  close(err[1]);
  out_ = out[0];
  err_ = err[0];
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    // Collects the exit status, or the killed child would stay as a zombie.
    waitpid(pid_, nullptr, 0);
  }
  close(out_);
  close(err_);
}

std::string ServerProcess::firstLine() {
  return readLine(out_);
}

std::string ServerProcess::errors() {
  std::string text;
  char chunk[4096];
  ssize_t n;
  while ((n = read(err_, chunk, sizeof chunk)) > 0) {
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

int ServerProcess::finish(int signal) {
  // A pid of 0 or -1 would signal the whole group or every process we may reach.
  if (pid_ <= 0) {
    return -1;
  }
  // With 0 nothing is sent, and the call waits for the child to exit by itself.
  if (signal != 0) {
    kill(pid_, signal);
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  // Keeps the destructor from killing an unrelated process that has since got the same pid.
  pid_ = -1;
  // A child ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<Ports> readyPorts(const std::string& line) {
  static const std::regex ready(
      R"(quintara-server ready game=127\.0\.0\.1:(\d+) http=127\.0\.0\.1:(\d+))");
  std::smatch m;
  // The whole line has to match. One ending its two addresses in :4000 and :8080 gives Ports{4000,
  // 8080}, the game port first.
  if (!std::regex_match(line, m, ready)) {
    return std::nullopt;
  }
  return Ports{static_cast<std::uint16_t>(std::stoi(m[1])),
               static_cast<std::uint16_t>(std::stoi(m[2]))};
}

}  // namespace quintara::server::testing
