#pragma once
// Device ids of the guest sign-in: 128 bits from the operating system's cryptographic random
// source (never the seeded random of a run), written as 32 lowercase hexadecimal digits, and the
// one an installation keeps under "deviceId" in the local store "deviceInfo". An id is never
// written to the debug output. Event thread only (the local stores are).

#include <string>
#include <string_view>

namespace quintara::runtime {

class DebugOutput;
class LocalStores;

inline constexpr const char* DEVICE_ID_STORE = "deviceInfo";
inline constexpr const char* DEVICE_ID_KEY = "deviceId";

// A new id. Throws std::runtime_error when the system's random source cannot be read.
std::string makeDeviceId();

// Whether the text has the form of a device id.
bool isDeviceId(std::string_view text);

// The kept id, or a new one kept and written at once. A kept value that is not a device id is
// replaced (the debug output says so, without the value); a failed write leaves the id in the
// store for its next flush. Throws std::runtime_error when the store or a new id cannot be had.
std::string keptDeviceId(LocalStores& stores, DebugOutput& debug);

}  // namespace quintara::runtime
