/*
 * Keeps two name-to-callable maps: functions on a context, and context factories in a registry. A
 * caller opens a context by identifier, then gets results either at once from call() or later
 * through postStatus(), which queues a loop task that ends in dispatchStatus().
 */
#include "runtime/NativeExtension.h"

#include "runtime/Event.h"

namespace quintara::runtime {

ExtensionContext::ExtensionContext(std::string identifier, Loop& loop)
    : identifier_(std::move(identifier)), loop_(loop) {}

ExtensionContext::~ExtensionContext() = default;

void ExtensionContext::defineFunction(const std::string& name, Function function) {
  functions_[name] = std::move(function);
}

bool ExtensionContext::hasFunction(std::string_view name) const {
  return functions_.find(name) != functions_.end();
}

nlohmann::json ExtensionContext::call(std::string_view functionName, const nlohmann::json& args) {
  const auto it = functions_.find(functionName);
  // An entry holding an empty function is reported like a missing name; invoking it would throw
  // std::bad_function_call instead.
  if (it == functions_.end() || !it->second) {
    throw ExtensionError("extension " + identifier_ + " has no function \"" +
                         std::string(functionName) + "\"");
  }
  // A copy, so that a function may redefine or remove itself while it runs.
  const Function function = it->second;
  return function(args);
}

void ExtensionContext::dispatchStatus(const std::string& code, const std::string& level) {
  StatusEvent event(code, level);
  dispatchEvent(event);
}

void ExtensionContext::postStatus(std::string code, std::string level) {
  std::weak_ptr<ExtensionContext> self = weak_from_this();
  loop_.schedule(loop_.now(),
                 [self = std::move(self), code = std::move(code), level = std::move(level)] {
                   // The lock also holds the context during the dispatch, so a listener that drops
                   // the last other reference cannot destroy it midway.
                   if (const auto context = self.lock()) {
                     context->dispatchStatus(code, level);
                   }
                 });
}

void ExtensionRegistry::registerExtension(const std::string& identifier, Factory factory) {
  factories_[identifier] = std::move(factory);
}

bool ExtensionRegistry::has(std::string_view identifier) const {
  return factories_.find(identifier) != factories_.end();
}

std::shared_ptr<ExtensionContext> ExtensionRegistry::open(std::string_view identifier) const {
  const auto it = factories_.find(identifier);
  if (it == factories_.end() || !it->second) {
    return nullptr;
  }
  // The factory runs on each open, so it decides whether callers share a context, and its null
  // result passes through.
  return it->second();
}

}  // namespace quintara::runtime
