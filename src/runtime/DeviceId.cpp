/*
 * Generates, checks and keeps the installation's device id. keptDeviceId returns the stored value
 * if it passes the form check; otherwise it generates an id, stores it and flushes the store.
 * Later calls then find that id and return it unchanged.
 */
#include "runtime/DeviceId.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "runtime/DebugOutput.h"
#include "runtime/LocalStore.h"

namespace quintara::runtime {

std::string makeDeviceId() {
  std::array<unsigned char, 16> bytes{};
  std::size_t filled = 0;
  // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes on
  // from `filled` until all 16 bytes are there.
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw std::runtime_error(std::string("cannot read the system's random source: ") +
                               std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id;
  id.reserve(bytes.size() * 2);
  for (const unsigned char byte : bytes) {
    // High half first: byte 0xA7 becomes "a7".
    id.push_back(kDigits[byte >> 4]);
    id.push_back(kDigits[byte & 0x0f]);
  }
  return id;
}

bool isDeviceId(std::string_view text) {
  if (text.size() != 32) {
    return false;
  }
  for (const char c : text) {
    // Uppercase digits are refused, matching what makeDeviceId writes.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

std::string keptDeviceId(LocalStores& stores, DebugOutput& debug) {
  std::string why;
  LocalStore* store = stores.store(DEVICE_ID_STORE, &why);
  if (store == nullptr) {
    throw std::runtime_error("no local store \"" + std::string(DEVICE_ID_STORE) + "\": " + why);
  }
  if (const auto kept = store->get(DEVICE_ID_KEY)) {
    // The type is tested first, so the string reference is only taken from a string.
    if (kept->is_string() && isDeviceId(kept->get_ref<const std::string&>())) {
      return kept->get<std::string>();
    }
    // Say that it happened, not what the value was: it may be a real id with a typo.
    debug.write("the kept device id is malformed; a new one replaces it");
  }
  std::string id = makeDeviceId();
  store->set(DEVICE_ID_KEY, id);
  store->flush();  // a failure is on the debug output already; the id stays for the next flush
  return id;
}

}  // namespace quintara::runtime
