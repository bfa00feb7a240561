/*
 * Runs handshakeRefusal over a table of protocol and client version pairs. An accepted pair yields
 * no refusal; each rejected one yields the same text, whichever part was wrong.
 */
#include "server/core/Handshake.h"

#include <gtest/gtest.h>

namespace quintara::server {
namespace {

struct Case {
  const char* protocol;
  std::string clientVersion;
  bool accepted;
};

TEST(Handshake, AcceptsMajorOneOnly) {
  // The major must be exactly 1, and a minor, if given, one run of digits. The 20-digit minor
  // exceeds a signed 64-bit integer and still passes.
  const Case cases[] = {
      {"quintara/1", "desktop 0.1", true},
      {"quintara/1.0", "", true},
      {"quintara/1.27", "x", true},
      {"quintara/1.12345678901234567890", "x", true},
      {"quintara/2", "x", false},
      {"quintara/10", "x", false},
      {"quintara/01", "x", false},
      {"quintara/1.", "x", false},
      {"quintara/1.x", "x", false},
      {"quintara/1.2.3", "x", false},
      {"quintara/", "x", false},
      {"Quintara/1", "x", false},
      {"", "x", false},
      {"quintara/1", std::string(64, 'v'), true},
      {"quintara/1", std::string(65, 'v'), false},
      // 64 characters of two bytes each are still 64 characters.
      {"quintara/1",
       [] {
         std::string s;
         // Gives 128 bytes, so a limit counted in bytes would wrongly refuse it.
         for (int i = 0; i < 64; ++i)
           s += "\xC3\xA9";
         return s;
       }(),
       true},
  };
  for (const Case& c : cases) {
    const auto refusal = handshakeRefusal(c.protocol, c.clientVersion);
    EXPECT_EQ(!refusal.has_value(), c.accepted)
        << "protocol \"" << c.protocol << "\", version of " << c.clientVersion.size() << " bytes";
    if (refusal) {
      EXPECT_EQ(*refusal, "Unsupported protocol");
    }
  }
}

}  // namespace
}  // namespace quintara::server
