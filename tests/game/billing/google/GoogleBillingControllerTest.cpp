// The billing wrapper over a recording extension: every operation forwards its call with its
// arguments and returns the answer, the eleven status codes become their events (with data for
// two of them only), other codes and a missing extension.
#include "game/billing/google/GoogleBillingController.h"

#include <gtest/gtest.h>

#include "game/billing/google/GoogleBillingEvent.h"
#include "tests/game/support/StoreFixture.h"

namespace quintara::game::testing {
namespace {

using nlohmann::json;

// Checks the billing wrapper in both directions against the recording extension that StoreFixture
// provides. Outward, each operation leaves its name in calls and its arguments at the same index
// in arguments. Inward, report() plays a status code with a level text, and the controller turns
// it into a GoogleBillingEvent for its subscribers. A second fixture passes false to StoreFixture
// to run the same operations with no extension behind them.
class GoogleBillingControllerTest : public StoreFixture {
 protected:
  GoogleBillingController& controller = GoogleBillingController::getInstance();
};

TEST_F(GoogleBillingControllerTest, EveryOperationForwardsItsCallAndAnswer) {
  ASSERT_TRUE(controller.available());
  EXPECT_TRUE(controller.startBilling());
  // Changing the extension's answer shows that startBilling returns it rather than a fixed true.
  billing->startAnswer = false;
  EXPECT_FALSE(controller.startBilling());
  controller.requestPurchase("qx.chips.50k", "42");
  controller.confirmNotifications("11");
  controller.stopBilling();
  EXPECT_TRUE(controller.addNonce("77"));
  EXPECT_EQ(billing->calls,
            (std::vector<std::string>{"startBilling", "startBilling", "requestPurchase",
                                      "confirmNotifications", "stopBilling", "addNonce"}));
  // The two startBilling calls take indexes 0 and 1, so requestPurchase is at 2,
  // confirmNotifications at 3 and addNonce at 5.
  EXPECT_EQ(billing->arguments[2], (json{{"itemId", "qx.chips.50k"}, {"developerPayload", "42"}}));
  EXPECT_EQ(billing->arguments[3], (json{{"notificationId", "11"}}));
  EXPECT_EQ(billing->arguments[5], (json{{"nonce", "77"}}));
}

TEST_F(GoogleBillingControllerTest, StatusCodesBecomeTheirEventsWithDataForTwoOfThem) {
  ASSERT_TRUE(controller.available());
  std::vector<std::pair<std::string, std::optional<std::string>>> heard;
  // Declared after heard, so the subscriptions are destroyed before the vector their handlers
  // write to.
  std::vector<runtime::Subscription> subscriptions;
  const struct {
    const char* code;
    std::string_view type;
    bool carriesData;
  } cases[] = {
      {"PURCHASE_SUPPORTED", GoogleBillingEvent::PURCHASE_SUPPORTED, false},
      {"PURCHASE_NOT_SUPPORTED", GoogleBillingEvent::PURCHASE_NOT_SUPPORTED, false},
      {"PURCHASE_INFO", GoogleBillingEvent::PURCHASE_INFO, true},
      {"RESULT_OK", GoogleBillingEvent::RESULT_OK, false},
      {"RESULT_USER_CANCELED", GoogleBillingEvent::RESULT_USER_CANCELED, false},
      {"RESULT_BILLING_UNAVAILABLE", GoogleBillingEvent::RESULT_BILLING_UNAVAILABLE, false},
      {"RESULT_DEVELOPER_ERROR", GoogleBillingEvent::RESULT_DEVELOPER_ERROR, false},
      {"RESULT_ERROR", GoogleBillingEvent::RESULT_ERROR, false},
      {"RESULT_ITEM_UNAVAILABLE", GoogleBillingEvent::RESULT_ITEM_UNAVAILABLE, false},
      {"RESULT_SERVICE_UNAVAILABLE", GoogleBillingEvent::RESULT_SERVICE_UNAVAILABLE, false},
      {"BILLING_EXTENSION_ERROR", GoogleBillingEvent::BILLING_EXTENSION_ERROR, true},
  };
  for (const auto& c : cases) {
    // All the handlers are subscribed before the first report, so a code that raised a second
    // event or another code's event would show up in heard.
    subscriptions.push_back(controller.subscribe(c.type, [&](runtime::Event& e) {
      const auto* event = e.as<GoogleBillingEvent>();
      ASSERT_NE(event, nullptr);
      heard.emplace_back(event->type(), event->data());
    }));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    heard.clear();
    billing->report(c.code, "the level text");
    // Fatal, because the next lines index the first element.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, c.type);
    // Every code is reported with the same text, so nine of them must drop it, and nullopt is not
    // the same as an empty string.
    EXPECT_EQ(heard[0].second,
              c.carriesData ? std::optional<std::string>("the level text") : std::nullopt);
  }
  heard.clear();
  // Codes match exactly: another case, a trailing space or an empty code raises none of the
  // events.
  for (const char* other : {"LOGIN_SUCCESS", "purchase_info", "RESULT_OK ", ""}) {
    billing->report(other, "x");
  }
  EXPECT_TRUE(heard.empty());
}

class GoogleBillingWithoutExtensionTest : public StoreFixture {
 protected:
  GoogleBillingWithoutExtensionTest() : StoreFixture(false) {}
};

TEST_F(GoogleBillingWithoutExtensionTest, EveryOperationFailsWithAnExtensionError) {
  GoogleBillingController& controller = GoogleBillingController::getInstance();
  EXPECT_FALSE(controller.available());
  // A missing extension throws, which keeps it apart from the plain false of a refused start.
  EXPECT_THROW(controller.startBilling(), runtime::ExtensionError);
  EXPECT_THROW(controller.requestPurchase("a", "1"), runtime::ExtensionError);
  EXPECT_THROW(controller.confirmNotifications("1"), runtime::ExtensionError);
  EXPECT_THROW(controller.stopBilling(), runtime::ExtensionError);
  EXPECT_THROW(controller.addNonce("1"), runtime::ExtensionError);
}

}  // namespace
}  // namespace quintara::game::testing
