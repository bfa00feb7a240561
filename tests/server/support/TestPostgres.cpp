/*
 * Finds a PostgreSQL server once per process and makes scratch databases on it. The constructor
 * tries a URL from the environment, then a URL file, then startOwn, which sets either adminUrl_ or
 * reason_. createDatabase and dropDatabase each open their own connection to adminUrl_ to run
 * their statements, and urlOf builds the URL handed to the test.
 */
#include "tests/server/support/TestPostgres.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "server/storage/Database.h"

namespace quintara::server::testing {

namespace {

// Gives an empty string when the file is missing or its first line is empty, which makes the
// constructor fall through to startOwn.
std::string firstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The script's output, or nullopt when it failed.
std::optional<std::string> runScript(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return std::nullopt;
  }
  std::string out;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
    out += buffer.data();
  }
  if (::pclose(pipe) != 0) {
    return std::nullopt;
  }
  // Strips the trailing line break, which would otherwise end up inside the URL.
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  return out;
}

const std::string kScript = std::string(QUINTARA_SOURCE_DIR) + "/scripts/start-postgres.sh";

}  // namespace

TestPostgres& TestPostgres::instance() {
  static TestPostgres postgres;
  return postgres;
}

TestPostgres::TestPostgres() {
  if (const char* url = std::getenv("QUINTARA_TEST_POSTGRES_URL"); url != nullptr && *url) {
    adminUrl_ = url;
    return;
  }
  if (const char* file = std::getenv("QUINTARA_TEST_POSTGRES_URL_FILE"); file != nullptr && *file) {
    if (const std::string url = firstLine(file); !url.empty()) {
      adminUrl_ = url;
      return;
    }
  }
  startOwn();
}

void TestPostgres::startOwn() {
  if (::access("/usr/lib/postgresql/15/bin/pg_ctl", X_OK) != 0 &&
      std::getenv("PG_BIN") == nullptr) {
    reason_ =
        "no PostgreSQL: QUINTARA_TEST_POSTGRES_URL is not set, no ctest fixture is running and "
        "PostgreSQL 15 is not installed";
    return;
  }
  ownDir_.emplace();
  const auto url = runScript(kScript + " start " + ownDir_->path().string() + " 2>&1");
  // Standard error is merged into the output, so a script that exits with 0 may still have printed
  // something other than a URL; the prefix check catches that and puts the text in reason_. A
  // nonzero exit leaves no text, only "failed".
  if (!url || url->find("postgresql://") != 0) {
    reason_ = "no PostgreSQL: " + kScript + " could not start one: " + url.value_or("failed");
    ownDir_.reset();
    return;
  }
  adminUrl_ = *url;
}

TestPostgres::~TestPostgres() {
  if (ownDir_) {
    runScript(kScript + " stop " + ownDir_->path().string() + " >/dev/null 2>&1");
  }
}

std::string TestPostgres::urlOf(const std::string& database) const {
  const std::size_t hostStart = adminUrl_.find("://") + 3;
  const std::size_t slash = adminUrl_.find('/', hostStart);
  const std::size_t query = adminUrl_.find('?', hostStart);
  // Keeps scheme and host and swaps the database name: h/old?a=1 after the scheme becomes
  // h/new?a=1 for database new. A missing slash or query is npos, the largest value, so min picks
  // whichever exists.
  const std::string base = adminUrl_.substr(0, std::min(slash, query));
  return base + "/" + database +
         (query == std::string::npos ? std::string() : adminUrl_.substr(query));
}

std::string TestPostgres::createDatabase() {
  if (!available()) {
    throw std::runtime_error(reason_);
  }
  // The process id keeps test processes running side by side apart, the counter the databases of
  // one process. Ids can recur, so the DROP below clears a leftover of the same name.
  const std::string name =
      "qx_test_" + std::to_string(::getpid()) + "_" + std::to_string(++created_);
  Database admin(adminUrl_);
  admin.executeScript("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  admin.executeScript("CREATE DATABASE " + name);
  return urlOf(name);
}

void TestPostgres::dropDatabase(const std::string& url) {
  const std::size_t slash = url.find('/', url.find("://") + 3);
  const std::size_t query = url.find('?', slash);
  const std::string name =
      url.substr(slash + 1, query == std::string::npos ? query : query - slash - 1);
  Database admin(adminUrl_);
  admin.executeScript("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

}  // namespace quintara::server::testing
