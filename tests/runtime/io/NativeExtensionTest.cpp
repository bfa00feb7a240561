/*
 * Checks how native extensions are registered, opened and called by name, and how their status
 * reports come back as events. The fixture registers one factory that builds a context with two
 * functions on the shared loop and counts how often it runs. Reports take two paths:
 * dispatchStatus() reaches the listeners during the call, while postStatus() waits for the loop to
 * advance.
 */
#include "runtime/NativeExtension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Clock.h"
#include "runtime/Event.h"
#include "runtime/Loop.h"

namespace quintara::runtime {
namespace {

const std::string kDeviceUtils = "viv.izevovorovuvaz.deviceutils";

class NativeExtensionTest : public ::testing::Test {
 protected:
  NativeExtensionTest() : loop_(clock_) {
    // The factory runs when the extension is opened, not here, so opened_ stays 0 until a test
    // calls open().
    registry_.registerExtension(kDeviceUtils, [this] {
      ++opened_;
      auto context = std::make_shared<ExtensionContext>(kDeviceUtils, loop_);
      context->defineFunction("generateDeviceId",
                              [](const nlohmann::json&) { return nlohmann::json("device-42"); });
      context->defineFunction("echo", [](const nlohmann::json& args) { return args; });
      return context;
    });
  }

  // Listens for status reports, as "code/level".
  void listen(ExtensionContext& context) {
    // The listener writes into the fixture, so statuses_ can still be read after the context is
    // gone.
    context.addEventListener(StatusEvent::STATUS, [this](Event& event) {
      const auto* status = event.as<StatusEvent>();
      ASSERT_NE(status, nullptr);
      statuses_.push_back(status->code() + "/" + status->level());
    });
  }

  VirtualClock clock_;
  Loop loop_;
  ExtensionRegistry registry_;
  int opened_ = 0;
  std::vector<std::string> statuses_;
};

TEST_F(NativeExtensionTest, AnExtensionThePlatformLacksOpensAsNone) {
  EXPECT_EQ(registry_.open("com.example.billing"), nullptr);
  EXPECT_FALSE(registry_.has("com.example.billing"));
  EXPECT_TRUE(registry_.has(kDeviceUtils));
  // Neither has() nor opening an unknown name may run the factory of another extension.
  EXPECT_EQ(opened_, 0);
}

TEST_F(NativeExtensionTest, FunctionsAreCalledByNameWithJsonArguments) {
  const auto context = registry_.open(kDeviceUtils);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(opened_, 1);
  EXPECT_EQ(context->identifier(), kDeviceUtils);
  EXPECT_EQ(context->call("generateDeviceId"), "device-42");
  const nlohmann::json args{{"permissions", {"email", "publish_stream"}}};
  EXPECT_EQ(context->call("echo", args), args);

  try {
    context->call("noSuchFunction", nullptr);
    FAIL() << "an unknown function must not be called";
  } catch (const ExtensionError& e) {
    // The message has to name both the function and the extension, so that a failed call can be
    // traced from the log alone.
    EXPECT_NE(std::string(e.what()).find("noSuchFunction"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find(kDeviceUtils), std::string::npos);
  }
}

TEST_F(NativeExtensionTest, StatusReportsReachTheListenersWithCodeAndLevel) {
  const auto context = registry_.open(kDeviceUtils);
  listen(*context);

  context->dispatchStatus("LOGGED_IN", "status");
  EXPECT_EQ(statuses_, std::vector<std::string>{"LOGGED_IN/status"});

  // A posted report comes from the loop, after the call that made it has returned.
  context->postStatus("LOGIN_CANCELED", "error");
  EXPECT_EQ(statuses_.size(), 1u);
  loop_.advance(millis(16));
  EXPECT_EQ(statuses_, (std::vector<std::string>{"LOGGED_IN/status", "LOGIN_CANCELED/error"}));
  loop_.advance(millis(16));
  // A second frame adds nothing: a posted report is delivered once.
  EXPECT_EQ(statuses_.size(), 2u);
}

TEST_F(NativeExtensionTest, AReportPostedToAContextThatIsGoneIsDropped) {
  auto context = registry_.open(kDeviceUtils);
  listen(*context);
  context->postStatus("LOGGED_OUT", "status");
  // Releases the test's hold before the loop runs. If the registry or the queued report owned the
  // context too, it would live on and the listener would still be called.
  context.reset();
  loop_.advance(millis(16));
  EXPECT_TRUE(statuses_.empty());
}

}  // namespace
}  // namespace quintara::runtime
