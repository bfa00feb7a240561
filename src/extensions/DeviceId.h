#pragma once
// Device ids of the guest sign-in: 128 bits from the operating system's cryptographic random
// source (never the game's seeded random), written as 32 lowercase hexadecimal digits.

#include <string>
#include <string_view>

namespace quintara::extensions {

// A new id. Throws std::runtime_error when the system's random source cannot be read.
std::string makeDeviceId();

// Whether the text has the form of a device id.
bool isDeviceId(std::string_view text);

}  // namespace quintara::extensions
