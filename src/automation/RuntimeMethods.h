#pragma once
// The automation methods the runtime answers by itself: hello, tree, find, tap, press, move,
// release, key, setText, advance, waitFor, now, screenshot, sounds, store and quit. The game adds
// its own (hub, extensions) on the same server.
//
// Virtual time: advance and waitFor run the loop inside the request; input methods dispatch at
// once and run only their handlers. Real time: advance and waitFor answer later from the loop
// (the server is then one of its sources), input is dispatched at once.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "automation/AutomationServer.h"
#include "runtime/Runtime.h"

namespace quintara::automation {

class RuntimeMethods {
 public:
  // Longest span one advance or waitFor may cover (a day).
  static constexpr long long MAX_SPAN_MS = 24LL * 3600 * 1000;

  // `quit` runs after the answer to "quit" is queued (the app flushes it and exits 0). The
  // runtime must outlive this object, which must outlive the server's use of its methods.
  RuntimeMethods(runtime::Runtime& runtime, std::function<void()> quit);
  ~RuntimeMethods();
  RuntimeMethods(const RuntimeMethods&) = delete;
  RuntimeMethods& operator=(const RuntimeMethods&) = delete;

  void install(AutomationServer& server);

 private:
  struct Wait;
  nlohmann::json hello() const;
  nlohmann::json tree(const nlohmann::json& params);
  nlohmann::json find(const nlohmann::json& params);
  nlohmann::json tap(const nlohmann::json& params);
  nlohmann::json key(const nlohmann::json& params);
  nlohmann::json setText(const nlohmann::json& params);
  void advance(const nlohmann::json& params, const Reply& reply);
  void waitFor(const nlohmann::json& params, const Reply& reply);
  nlohmann::json now() const;
  nlohmann::json screenshot(const nlohmann::json& params);
  nlohmann::json sounds(const nlohmann::json& params) const;
  nlohmann::json store(const nlohmann::json& params);

  // The node at a path, or RpcError -32000.
  runtime::Node& nodeAt(const std::string& path);

  runtime::Runtime& runtime_;
  std::function<void()> quit_;
  // Real-time waits in progress; ended (without an answer) when this object goes.
  std::shared_ptr<Wait> wait_;
};

}  // namespace quintara::automation
