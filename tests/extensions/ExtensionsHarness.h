#pragma once
// Test helpers of the stand-ins: a data folder of its own, and the runtime services of a desktop
// host on a virtual clock, with the stand-ins registered. restart() is a new run of the program
// on the same data folder: new stores read from the files, a new registry.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "extensions/DesktopExtensions.h"
#include "runtime/DebugOutput.h"
#include "runtime/Event.h"
#include "runtime/HttpClient.h"
#include "runtime/LocalStore.h"
#include "runtime/NativeExtension.h"
#include "tests/support/StageHarness.h"

namespace quintara::extensions::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quintara-extensions-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The whole text of a file in the folder ("" when there is none).
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name) << text;
  }

 private:
  std::filesystem::path path_;
};

class ExtensionsHarness {
 public:
  explicit ExtensionsHarness(DesktopExtensionSettings settings = {})
      : settings_(std::move(settings)), http_(stage_.loop) {
    debug_.setSink({});
    restart();
  }

  // Drops every context and the registry, then loads the stores again and registers anew.
  void restart() {
    registry_.reset();
    if (stores_) {
      stores_->flushAll();
    }
    stores_.reset();
    stores_.emplace(dir_.path(), debug_);
    registry_.emplace();
    script_ = registerDesktopExtensions(*registry_, host(), settings_);
  }

  DesktopHost host() { return DesktopHost{stage_.loop, *stores_, http_, *stage_.stage, debug_}; }

  // A context with its status reports recorded as "CODE|level".
  std::shared_ptr<runtime::ExtensionContext> open(const std::string& identifier) {
    auto context = registry_->open(identifier);
    if (context) {
      subscriptions_.push_back(context->subscribe(runtime::StatusEvent::STATUS, [this](auto& e) {
        const auto& status = static_cast<runtime::StatusEvent&>(e);
        statuses_.push_back(status.code() + "|" + status.level());
      }));
    }
    return context;
  }

  // Runs frames, waiting on the sockets between them, until `done` holds; the bound only keeps a
  // broken test from hanging.
  template <class Done>
  bool runUntil(Done done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      http_.wait(5);
      stage_.loop.advance(runtime::millis(16));
    }
    return done();
  }
  // Runs until `count` status reports have come (or the bound passes).
  bool runUntilStatuses(std::size_t count) {
    return runUntil([&] { return statuses_.size() >= count; });
  }
  // Runs one frame: the reports posted by the calls so far come out.
  void frame() { stage_.frame(); }

  std::vector<std::string> takeStatuses() { return std::exchange(statuses_, {}); }
  const std::vector<std::string>& statuses() const { return statuses_; }

  TempDir& dir() { return dir_; }
  runtime::DebugOutput& debug() { return debug_; }
  runtime::LocalStores& stores() { return *stores_; }
  runtime::HttpClient& http() { return http_; }
  ExtensionScript& script() { return *script_; }
  quintara::testing::StageHarness& stage() { return stage_; }
  const DesktopExtensionSettings& settings() const { return settings_; }

  // Every debug line, joined.
  std::string debugText() const {
    std::string text;
    for (const auto& line : debug_.lines()) {
      text += line + "\n";
    }
    return text;
  }

 private:
  TempDir dir_;
  DesktopExtensionSettings settings_;
  runtime::DebugOutput debug_;
  quintara::testing::StageHarness stage_;
  runtime::HttpClient http_;
  std::optional<runtime::LocalStores> stores_;
  std::optional<runtime::ExtensionRegistry> registry_;
  std::shared_ptr<ExtensionScript> script_;
  std::vector<runtime::Subscription> subscriptions_;
  std::vector<std::string> statuses_;
};

}  // namespace quintara::extensions::testing
