/*
 * Tests the device id through an extension context, against a real file in the harness's data
 * folder. generate() opens a context and asks for the id, and keptOnDisk() reads the stored copy,
 * so a test can compare the two. restart() plays a new run of the program on the same folder.
 */
#include "extensions/DeviceUtilityStandIn.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runtime/DeviceId.h"
#include "tests/extensions/ExtensionsHarness.h"

namespace quintara::extensions {
namespace {

using nlohmann::json;
using runtime::isDeviceId;
using testing::ExtensionsHarness;

class DeviceUtilityTest : public ::testing::Test {
 protected:
  std::string generate() {
    const auto context = harness_.open(harness_.settings().deviceUtility.identifier);
    EXPECT_NE(context, nullptr);
    const json id = context->call("generateDeviceId");
    EXPECT_TRUE(id.is_string());
    return id.is_string() ? id.get<std::string>() : "";
  }
  // The parse does not throw on bad text, but value() throws when the result is not an object, so
  // a missing file fails the test with an exception.
  json keptOnDisk() {
    return json::parse(harness_.dir().read("deviceInfo.json"), nullptr, false)
        .value("deviceId", json());
  }

  ExtensionsHarness harness_;
};

TEST_F(DeviceUtilityTest, TheIdIsMadeOnceAndKeptAcrossRuns) {
  const std::string id = generate();
  EXPECT_TRUE(isDeviceId(id)) << id;
  EXPECT_EQ(generate(), id);
  EXPECT_EQ(keptOnDisk(), id) << "written at once, not at exit";

  // The disk check has to come before this call: restart() flushes the stores and would hide an id
  // written late.
  harness_.restart();
  EXPECT_EQ(generate(), id);
  EXPECT_FALSE(harness_.debugText().find(id) != std::string::npos) << "never logged";
}

TEST_F(DeviceUtilityTest, AMalformedKeptIdIsReplacedWithoutLoggingIt) {
  for (const char* kept : {R"("ABCDEF0123456789ABCDEF0123456789")", "42", R"("guest-7")"}) {
    SCOPED_TRACE(kept);
    harness_.dir().write("deviceInfo.json", std::string(R"({"deviceId": )") + kept + "}");
    harness_.restart();
    // Cleared after the restart, so the word malformed must come from the generate() call of this
    // pass.
    harness_.debug().clear();
    const std::string id = generate();
    EXPECT_TRUE(isDeviceId(id)) << id;
    EXPECT_EQ(keptOnDisk(), id);
    EXPECT_TRUE(harness_.debug().contains("malformed"));
    EXPECT_EQ(harness_.debugText().find(json::parse(kept).dump()), std::string::npos);
  }
}

TEST_F(DeviceUtilityTest, GenerateDeviceIdTakesNoArguments) {
  const auto context = harness_.open(harness_.settings().deviceUtility.identifier);
  EXPECT_THROW(context->call("generateDeviceId", json{{"seed", 1}}), runtime::ExtensionError);
  EXPECT_TRUE(isDeviceId(context->call("generateDeviceId", json::array()).get<std::string>()));
}

}  // namespace
}  // namespace quintara::extensions
