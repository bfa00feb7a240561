/*
 * Asks the native extension for a device id and turns each failure into a debug line and an empty
 * result, so callers need no exception handling for it. The opened context is cached in context_
 * for as long as the runtime's stage lives.
 */
#include "game/utils/AndroidUtilsController.h"

#include <stdexcept>

#include "runtime/DeviceId.h"
#include "runtime/Runtime.h"

namespace quintara::game {

AndroidUtilsController& AndroidUtilsController::getInstance() {
  static AndroidUtilsController instance;
  return instance;
}

void AndroidUtilsController::setIdentifier(std::string identifier) {
  identifier_ = std::move(identifier);
  // Without this, context() would go on returning the extension opened under the former
  // identifier.
  context_.reset();
}

std::shared_ptr<runtime::ExtensionContext> AndroidUtilsController::context() {
  if (auto open = context_.get()) {
    return open;
  }
  runtime::Runtime& runtime = runtime::Runtime::current();
  auto opened = runtime.extensions().open(identifier_);
  // Only a successful open is cached, so after a failure the next call tries again.
  if (opened) {
    context_.reset(opened, runtime.stage().lifeToken());
  }
  return opened;
}

std::optional<std::string> AndroidUtilsController::generateDeviceId() {
  runtime::DebugOutput& debug = runtime::Runtime::current().debug();
  const auto extension = context();
  if (!extension) {
    debug.write("device utility " + identifier_ + " is not available on this platform");
    return std::nullopt;
  }
  try {
    const nlohmann::json id = extension->call(GENERATE_DEVICE_ID);
    if (id.is_string() && !id.get<std::string>().empty()) {
      return id.get<std::string>();
    }
    // Only the JSON type name is logged, for example "null" or "number", or "string" for an empty
    // text.
    debug.write("device utility: " + std::string(GENERATE_DEVICE_ID) + " gave no device id (a " +
                id.type_name() + ")");
  } catch (const std::exception& e) {
    debug.write(std::string("device utility: ") + e.what());
  }
  return std::nullopt;
}

std::optional<std::string> AndroidUtilsController::keptDeviceId() {
  runtime::Runtime& runtime = runtime::Runtime::current();
  try {
    // Name lookup before :: ignores variables, so this still means the namespace, despite the
    // local reference of the same name.
    return runtime::keptDeviceId(runtime.stores(), runtime.debug());
  } catch (const std::runtime_error& e) {
    runtime.debug().write(std::string("device id: ") + e.what());
  }
  return std::nullopt;
}

}  // namespace quintara::game
