#pragma once
// Native extensions: platform facilities reached by an identifier. A context is opened from the
// registry (none when this platform lacks the extension), its functions are called by name with
// JSON arguments, and it reports what happens later as StatusEvent(code, level) on itself.
// Event thread only.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/EventDispatcher.h"
#include "runtime/Loop.h"

namespace quintara::runtime {

// Thrown by call() for a function the extension does not have, and by functions for arguments
// they cannot use; the message names the extension and the function.
class ExtensionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ExtensionContext : public EventDispatcher,
                         public std::enable_shared_from_this<ExtensionContext> {
 public:
  using Function = std::function<nlohmann::json(const nlohmann::json& args)>;

  // The loop must outlive the context; it carries the posted status reports.
  ExtensionContext(std::string identifier, Loop& loop);
  ~ExtensionContext() override;

  const std::string& identifier() const { return identifier_; }

  // Makes `name` callable, replacing an earlier function of that name.
  void defineFunction(const std::string& name, Function function);
  bool hasFunction(std::string_view name) const;
  // Runs the function now and returns its result (null when it returns nothing).
  nlohmann::json call(std::string_view functionName, const nlohmann::json& args = nullptr);

  // Dispatches StatusEvent(code, level) to the listeners now.
  void dispatchStatus(const std::string& code, const std::string& level);
  // Dispatches it from the loop at its next turn, as a platform's report arrives after the call
  // that caused it. Dropped if the context is gone by then. The context must be held by a
  // shared_ptr.
  void postStatus(std::string code, std::string level);

 private:
  std::string identifier_;
  Loop& loop_;
  std::map<std::string, Function, std::less<>> functions_;
};

class ExtensionRegistry {
 public:
  using Factory = std::function<std::shared_ptr<ExtensionContext>()>;

  // Makes `identifier` available on this platform, replacing an earlier factory.
  void registerExtension(const std::string& identifier, Factory factory);
  bool has(std::string_view identifier) const;
  // A context from the extension's factory, or null when the extension is not available.
  std::shared_ptr<ExtensionContext> open(std::string_view identifier) const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace quintara::runtime
