// Device ids: their form, a new one each time, and the one a data folder keeps.
#include "runtime/DeviceId.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>

#include "runtime/DebugOutput.h"
#include "runtime/LocalStore.h"

namespace quintara::runtime {
namespace {

namespace fs = std::filesystem;

TEST(DeviceId, IsThirtyTwoLowercaseHexDigitsAndNewEveryTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string id = makeDeviceId();
    EXPECT_TRUE(isDeviceId(id)) << id;
    seen.insert(id);
  }
  // A set drops duplicates, so 64 entries after 64 calls mean that no id came up twice.
  EXPECT_EQ(seen.size(), 64u);

  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"0123456789abcdef0123456789abcdef", true},  {"0123456789ABCDEF0123456789abcdef", false},
      {"0123456789abcdef0123456789abcde", false},  {"0123456789abcdef0123456789abcdef0", false},
      {"0123456789abcdeg0123456789abcdef", false}, {"", false},
  };
  // The refused texts are one with capital letters, one of 31 digits, one of 33, one with a 'g'
  // and the empty one.
  for (const auto& c : cases) {
    EXPECT_EQ(isDeviceId(c.text), c.valid) << c.text;
  }
}

TEST(DeviceId, TheKeptIdIsMadeOnceWrittenAtOnceAndReadBackAfterARestart) {
  std::string pattern = (fs::temp_directory_path() / "quintara-device-XXXXXX").string();
  // mkdtemp fills in the X's in place, so afterwards the pattern holds the real path.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  DebugOutput debug;
  debug.setSink(nullptr);
  std::string id;
  {
    LocalStores stores(dir, debug);
    id = keptDeviceId(stores, debug);
    EXPECT_TRUE(isDeviceId(id)) << id;
    EXPECT_EQ(keptDeviceId(stores, debug), id);
    // Asked while the stores still live, because their destruction flushes too and would hide a
    // late write.
    EXPECT_FALSE(stores.store(DEVICE_ID_STORE)->dirty()) << "written at once, not at exit";
  }
  {
    // Fresh stores over the same folder have just the file to read the id from, as after a
    // restart.
    LocalStores stores(dir, debug);
    EXPECT_EQ(keptDeviceId(stores, debug), id);
    stores.store(DEVICE_ID_STORE)->set(DEVICE_ID_KEY, "not-an-id");
    // A kept value that fails isDeviceId is replaced by a new id, not handed out.
    const std::string replaced = keptDeviceId(stores, debug);
    EXPECT_TRUE(isDeviceId(replaced)) << replaced;
    EXPECT_NE(replaced, id);
    EXPECT_TRUE(debug.contains("malformed"));
    EXPECT_FALSE(debug.contains("not-an-id")) << "a kept value is never logged";
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace quintara::runtime
