/*
 * Starts a program with posix_spawn and collects its two output streams through pipes. The
 * constructor launches the child; drain does the reading and appends to the stdout_ and stderr_
 * buffers. Both readLine and wait go through drain, so standard error is emptied even while a test
 * waits for a line. A descriptor of -1 marks a stream that has ended, and wait reads until both
 * are at -1 before it reaps the child.
 */
#include "ChildProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

extern char** environ;

namespace quintara::testing {

std::uint16_t freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // sin_port stays 0, which lets the kernel pick the port at bind; getsockname then writes the
  // choice back here.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const Environment& environment) {
  int out[2];
  int err[2];
  // The child must not inherit the pipe ends themselves; the dup2 copies at 1 and 2 do not carry
  // the close-on-exec flag. On failure pid_ stays -1, so started() is false.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    return;
  }
  std::map<std::string, std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq != std::string::npos) {
      variables[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
  }
  for (const auto& [name, value] : environment) {
    if (value) {
      variables[name] = *value;
    } else {
      variables.erase(name);
    }
  }
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : variables) {
    envStrings.push_back(name + "=" + value);
  }
  // These pointers go into envStrings, which must be complete by now: growing it later could move
  // the strings.
  std::vector<char*> envp;
  for (auto& s : envStrings) {
    envp.push_back(s.data());
  }
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argStrings) {
    argv.push_back(s.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  const int rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  // With the parent's write ends closed, read can report the end of a stream; drain relies on
  // that.
  out_ = out[0];
  err_ = err[0];
  if (rc != 0) {
    pid_ = -1;
  }
}

ChildProcess::~ChildProcess() {
  // Once status_ is set the child is reaped and its pid may belong to another process, so it must
  // not be signalled.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) {
    ::close(out_);
  }
  if (err_ >= 0) {
    ::close(err_);
  }
}

void ChildProcess::drain(int timeoutMs) {
  // poll skips negative descriptors, so an ended stream is left alone.
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  if (::poll(fds, 2, timeoutMs) <= 0) {
    return;
  }
  char buffer[4096];
  // A hang-up may come without POLLIN, so any event leads to a read; a result of 0 then closes the
  // stream.
  if (fds[0].revents != 0) {
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n > 0) {
      stdout_.append(buffer, static_cast<std::size_t>(n));
    } else {
      ::close(out_);
      out_ = -1;
    }
  }
  if (fds[1].revents != 0) {
    const ssize_t n = ::read(err_, buffer, sizeof buffer);
    if (n > 0) {
      stderr_.append(buffer, static_cast<std::size_t>(n));
    } else {
      ::close(err_);
      err_ = -1;
    }
  }
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto end = stdout_.find('\n');
    if (end != std::string::npos) {
      std::string line = stdout_.substr(0, end);
      stdout_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    // A last piece without a line end is not returned; it stays in stdout_.
    if (out_ < 0 || left.count() <= 0) {
      return std::nullopt;
    }
    drain(static_cast<int>(left.count()));
  }
}

int ChildProcess::wait() {
  if (pid_ <= 0) {
    return -1;
  }
  if (!status_) {
    // Both pipes are emptied before waitpid, since a child blocked on a full pipe would not exit.
    while (out_ >= 0 || err_ >= 0) {
      drain(-1);
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return *status_;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace quintara::testing
