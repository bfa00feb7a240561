#include "tests/server/support/PrivateRedis.h"

#include <stdio.h>
#include <sys/stat.h>

#include <filesystem>

namespace quintara::server::testing {

namespace {

// The one Redis of this test process, between SetUp and TearDown.
struct Running {
  bool tried = false;
  std::optional<TempDir> dir;
  std::optional<RedisAddress> address;
  std::string whyMissing = "the private Redis was not started (register PrivateRedis)";
};

Running& running() {
  static Running r;
  return r;
}

std::string quoted(const std::string& text) {
  std::string q = "'";
  for (const char c : text) {
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return q + "'";
}

// Standard output of `command`, without the last line break; `ok` when it exited with 0.
std::string run(const std::string& command, bool& ok) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ok = false;
    return out;
  }
  char chunk[256];
  while (fgets(chunk, sizeof chunk, pipe) != nullptr) {
    out += chunk;
  }
  ok = pclose(pipe) == 0;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  return out;
}

// Started on first use, so that tests without Redis do not wait for one.
void startOnce() {
  Running& r = running();
  if (r.tried) {
    return;
  }
  r.tried = true;
  bool ok = false;
  run("command -v redis-server >/dev/null 2>&1", ok);
  if (!ok) {
    r.whyMissing = "redis-server is not installed (scripts/install-deps.sh installs it)";
    return;
  }
  r.dir.emplace();
  // The server may run as another user (never as root): it must reach its folder in ours.
  chmod(r.dir->path().c_str(), 0755);
  const std::string url = run("TMPDIR=" + quoted(r.dir->path().string()) + " " +
                                  quoted(QUINTARA_START_REDIS) + " 2>/dev/null",
                              ok);
  r.address = ok ? RedisAddress::parse(url) : std::nullopt;
  if (!r.address) {
    r.whyMissing = "scripts/start-redis.sh did not start Redis (printed \"" + url + "\")";
  }
}

}  // namespace

void PrivateRedis::SetUp() {}

void PrivateRedis::TearDown() {
  Running& r = running();
  if (!r.dir) {
    return;
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(r.dir->path(), ec)) {
    if (entry.path().filename().string().starts_with("quintara-redis.")) {
      bool ok = false;
      run(quoted(QUINTARA_START_REDIS) + " stop " + quoted(entry.path().string()) + " 2>&1", ok);
    }
  }
  r.address.reset();
  r.dir.reset();
  r.tried = false;
}

const std::optional<RedisAddress>& PrivateRedis::address() {
  startOnce();
  return running().address;
}

const std::string& PrivateRedis::whyMissing() {
  startOnce();
  return running().whyMissing;
}

std::string PrivateRedis::url() {
  return address() ? "redis://" + address()->text() : std::string();
}

}  // namespace quintara::server::testing
