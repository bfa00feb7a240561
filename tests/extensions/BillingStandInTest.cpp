/*
 * Drives the sandbox billing extension through its named calls and checks the status reports it
 * sends back. A call only queues its reports; harness_.frame() runs the loop that delivers them
 * and takeStatuses() empties the list, so most checks follow the order call, frame, take. A
 * purchase is answered either by an outcome scripted beforehand or by the dialog on the stage, and
 * a successful one is reported as signed JSON text with its signature. Purchases are kept across
 * stops and restarts until they are confirmed. The tests hold the matching public key and verify
 * the signatures themselves.
 */
#include "extensions/BillingStandIn.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <nlohmann/json.hpp>

#include "extensions/PurchaseDialog.h"
#include "runtime/TextField.h"
#include "tests/extensions/ExtensionsHarness.h"

namespace quintara::extensions {
namespace {

using nlohmann::json;
using testing::ExtensionsHarness;

// A fresh sandbox key pair per test: the seed for the settings, the public key to verify with.
struct KeyPair {
  KeyPair() {
    // sodium_init returns 0 the first time and 1 when the library is already set up; only a
    // negative result is a failure. Each KeyPair calls it again.
    EXPECT_GE(sodium_init(), 0);
    unsigned char seed[crypto_sign_SEEDBYTES];
    randombytes_buf(seed, sizeof seed);
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    // The key pair follows from the seed alone, so an extension that is given only the seed signs
    // with the secret that belongs to this public key.
    crypto_sign_seed_keypair(publicKey, secret, seed);
    // Two hex digits for each byte, plus the terminating zero that sodium_bin2hex writes.
    char hex[2 * sizeof seed + 1];
    sodium_bin2hex(hex, sizeof hex, seed, sizeof seed);
    seedHex = hex;
  }
  bool verifies(const std::string& text, const std::string& base64) const {
    unsigned char signature[crypto_sign_BYTES];
    std::size_t length = 0;
    // With no end pointer given, sodium also fails on characters left over after the base64 text.
    // The length check then refuses anything that does not decode to exactly one signature.
    if (sodium_base642bin(signature, sizeof signature, base64.data(), base64.size(), nullptr,
                          &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != sizeof signature) {
      return false;
    }
    return crypto_sign_verify_detached(signature,
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       text.size(), publicKey) == 0;
  }
  std::string seedHex;
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
};

DesktopExtensionSettings withKey(const std::string& seedHex) {
  DesktopExtensionSettings settings;
  settings.billing.privateKey = seedHex;
  settings.billing.packageName = "viv.izevovorovuvaz.quintara.test";
  return settings;
}

class BillingTest : public ::testing::Test {
 protected:
  // Reads keys_, which must therefore be declared, and so built, before harness_.
  BillingTest() : harness_(withKey(keys_.seedHex)) {}

  std::shared_ptr<runtime::ExtensionContext> openBilling() {
    auto context = harness_.open(harness_.settings().billing.identifier);
    EXPECT_NE(context, nullptr);
    return context;
  }
  // Billing started, its first reports taken.
  std::shared_ptr<runtime::ExtensionContext> started() {
    auto context = openBilling();
    EXPECT_EQ(context->call("startBilling"), true);
    // Without this frame and the emptying after it, the start's own report would turn up in the
    // first list a test compares.
    harness_.frame();
    harness_.takeStatuses();
    return context;
  }
  static void buy(runtime::ExtensionContext& context, const std::string& item = "qx.chips.50k",
                  const std::string& payload = "42") {
    context.call("requestPurchase", {{"itemId", item}, {"developerPayload", payload}});
  }
  // The purchase information of a PURCHASE_INFO report.
  static json info(const std::string& status) {
    // rfind with position 0 tests only the beginning of the text. Everything after the first bar
    // is JSON, so a bar inside the JSON does no harm, and text that does not parse gives a
    // discarded value instead of an exception.
    EXPECT_EQ(status.rfind("PURCHASE_INFO|", 0), 0u) << status;
    return json::parse(status.substr(status.find('|') + 1), nullptr, false);
  }
  // A scripted purchase: its information, after the RESULT_OK that comes first.
  json scriptedPurchase(runtime::ExtensionContext& context, const std::string& item,
                        const std::string& payload) {
    // The outcome must be set before the request, which would otherwise open the dialog. It serves
    // one purchase only.
    harness_.script().setNextPurchase(PurchaseOutcome::Purchase);
    buy(context, item, payload);
    harness_.frame();
    const auto statuses = harness_.takeStatuses();
    if (statuses.size() != 2 || statuses[0] != "RESULT_OK|status") {
      // An ASSERT macro cannot be used in a function that returns a value, so the failure is
      // recorded and a null JSON value returned.
      ADD_FAILURE() << ::testing::PrintToString(statuses);
      return json();
    }
    return info(statuses[1]);
  }
  runtime::Node::Ptr dialogNode() const {
    // Gives null when no dialog is open, which the tests use to check that it has gone.
    return harness_.stage().stage->findPath(PurchaseDialog::NAME);
  }
  void tapDialogButton(const char* name) {
    const auto button = dialogNode()->findPath(std::string("panel/") + name);
    ASSERT_NE(button, nullptr) << name;
    const runtime::Rect area = button->bounds();
    // The tap lands on the middle of the button and goes through the stage, as a player's would,
    // instead of calling the dialog directly.
    harness_.stage().tap({area.x + area.width / 2, area.y + area.height / 2});
  }

  KeyPair keys_;
  // Mutable because the const dialogNode() also needs the harness's stage.
  mutable ExtensionsHarness harness_;
};

TEST_F(BillingTest, APurchaseIsReportedAsSignedDataForTheOneOrderWithItsSignature) {
  const auto context = openBilling();
  EXPECT_EQ(context->call("startBilling"), true);
  EXPECT_TRUE(harness_.statuses().empty()) << "reports come from the loop";
  harness_.frame();
  EXPECT_EQ(harness_.takeStatuses(), std::vector<std::string>{"PURCHASE_SUPPORTED|status"});

  const json first = scriptedPurchase(*context, "qx.chips.300k", "12345");
  ASSERT_TRUE(first.is_object());
  ASSERT_TRUE(first["signed"].is_string());
  ASSERT_TRUE(first["signature"].is_string());
  const std::string signedText = first["signed"];
  EXPECT_TRUE(keys_.verifies(signedText, first["signature"]))
      << "the signature is over the exact signed text";
  // One space more must break the signature, so a receiver has to verify the text as it came,
  // before parsing it or writing it out again.
  EXPECT_FALSE(keys_.verifies(signedText + " ", first["signature"]));

  // The signed value is itself JSON inside a JSON string, so it takes a second parse to reach the
  // order.
  const json data = json::parse(signedText);
  ASSERT_TRUE(data["nonce"].is_number_integer());
  EXPECT_GT(data["nonce"].get<std::int64_t>(), 0);
  ASSERT_TRUE(data["orders"].is_array());
  ASSERT_EQ(data["orders"].size(), 1u);
  const json& order = data["orders"][0];
  EXPECT_EQ(order["productId"], "qx.chips.300k");
  EXPECT_EQ(order["developerPayload"], "12345");
  EXPECT_EQ(order["packageName"], "viv.izevovorovuvaz.quintara.test");
  EXPECT_EQ(order["purchaseState"], 0);
  EXPECT_TRUE(order["purchaseTime"].is_number_integer());
  EXPECT_GT(order["purchaseTime"].get<std::int64_t>(), 1600000000000);
  EXPECT_FALSE(order["notificationId"].get<std::string>().empty());
  EXPECT_EQ(order["orderId"].get<std::string>().rfind("GPA.", 0), 0u);

  // Every purchase has a nonce, an order and a notification of its own.
  const json second = json::parse(
      scriptedPurchase(*context, "qx.chips.300k", "12345")["signed"].get<std::string>());
  EXPECT_NE(second["nonce"], data["nonce"]);
  EXPECT_NE(second["orders"][0]["orderId"], order["orderId"]);
  EXPECT_NE(second["orders"][0]["notificationId"], order["notificationId"]);
}

TEST_F(BillingTest, AnUnconfirmedPurchaseIsReportedAgainAtEveryStartUntilItIsConfirmed) {
  auto context = started();
  const json first = scriptedPurchase(*context, "qx.chips.50k", "42");
  const json second = scriptedPurchase(*context, "qx.chips.700k", "42");
  // The report carries the notification's id only inside the signed text, so the id has to be dug
  // out of there.
  const auto notification = [](const json& purchase) {
    return json::parse(purchase["signed"].get<std::string>())["orders"][0]["notificationId"]
        .get<std::string>();
  };

  // Stopped and started again: both come again, unchanged, oldest first.
  context->call("stopBilling");
  context->call("startBilling");
  harness_.frame();
  auto statuses = harness_.takeStatuses();
  ASSERT_EQ(statuses.size(), 3u);
  EXPECT_EQ(statuses[0], "PURCHASE_SUPPORTED|status");
  // The comparison covers the signed text and the signature, so the nonce, the order and its ids
  // must be those of the first report.
  EXPECT_EQ(info(statuses[1]), first);
  EXPECT_EQ(info(statuses[2]), second);
  // Starting what runs already reports nothing.
  EXPECT_EQ(context->call("startBilling"), true);
  harness_.frame();
  EXPECT_TRUE(harness_.takeStatuses().empty());

  // A new run of the program: the first is confirmed, the second still comes.
  harness_.restart();
  context = openBilling();
  // The start comes before the confirmation in the same frame, so the first purchase is still
  // reported once more.
  context->call("startBilling");
  context->call("confirmNotifications", {{"notificationId", notification(first)}});
  context->call("confirmNotifications", {{"notificationId", "not-a-kept-one"}});
  harness_.frame();
  statuses = harness_.takeStatuses();
  // One report that billing is supported, two kept purchases and two acknowledgements.
  ASSERT_EQ(statuses.size(), 5u);
  EXPECT_EQ(info(statuses[1]), first) << "reported at the start, before the confirmation";
  EXPECT_EQ(info(statuses[2]), second);
  // Every confirmation is acknowledged, a notification that is not kept too.
  EXPECT_EQ(statuses[3], "RESULT_OK|status");
  EXPECT_EQ(statuses[4], "RESULT_OK|status");

  context->call("stopBilling");
  context->call("startBilling");
  harness_.frame();
  statuses = harness_.takeStatuses();
  // Only the second purchase is left, so the confirmation made in the earlier start has taken
  // effect.
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(info(statuses[1]), second);

  // Confirmed while billing is stopped (an answer that came after the store closed).
  context->call("stopBilling");
  context->call("confirmNotifications", {{"notificationId", notification(second)}});
  context->call("startBilling");
  harness_.frame();
  // The confirmation is answered although billing was stopped, and its answer comes before the
  // start's report. No purchase follows, as both are now confirmed.
  EXPECT_EQ(harness_.takeStatuses(),
            (std::vector<std::string>{"RESULT_OK|status", "PURCHASE_SUPPORTED|status"}));
  // The file that keeps the purchases must not contain the private seed.
  EXPECT_EQ(harness_.dir().read("billingPurchases.json").find(keys_.seedHex), std::string::npos);
}

TEST_F(BillingTest, EveryOtherScriptedOutcomeReportsItsCodeAndMakesNoPurchase) {
  const auto context = started();
  const struct {
    PurchaseOutcome outcome;
    const char* report;
  } cases[] = {
      {PurchaseOutcome::Cancel, "RESULT_USER_CANCELED|status"},
      {PurchaseOutcome::BillingUnavailable, "RESULT_BILLING_UNAVAILABLE|status"},
      {PurchaseOutcome::ItemUnavailable, "RESULT_ITEM_UNAVAILABLE|status"},
      {PurchaseOutcome::ServiceUnavailable, "RESULT_SERVICE_UNAVAILABLE|status"},
      {PurchaseOutcome::ExtensionError,
       "BILLING_EXTENSION_ERROR|the billing extension failed (scripted error)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    // Set anew for every round, because a request uses the scripted outcome up.
    harness_.script().setNextPurchase(c.outcome);
    buy(*context);
    EXPECT_EQ(dialogNode(), nullptr) << "a scripted outcome needs no dialog";
    harness_.frame();
    EXPECT_EQ(harness_.takeStatuses(), std::vector<std::string>{c.report});
  }
  // A purchase kept by mistake would be reported again at this start.
  context->call("stopBilling");
  context->call("startBilling");
  harness_.frame();
  EXPECT_EQ(harness_.takeStatuses(), std::vector<std::string>{"PURCHASE_SUPPORTED|status"});
}

TEST_F(BillingTest, WithoutAScriptThePlayerAnswersThePurchaseDialog) {
  const auto context = started();
  buy(*context, "qx.chips.5m");
  auto dialog = std::dynamic_pointer_cast<PurchaseDialog>(dialogNode());
  ASSERT_NE(dialog, nullptr);
  auto& stage = *harness_.stage().stage;
  EXPECT_EQ(stage.childAt(stage.numChildren() - 1), dialog) << "on top of the stage";
  const auto message =
      std::dynamic_pointer_cast<runtime::TextField>(dialog->findPath("panel/message"));
  ASSERT_NE(message, nullptr);
  EXPECT_NE(message->text().find("qx.chips.5m"), std::string::npos);

  tapDialogButton("confirmButton");
  // The dialog leaves the stage with the tap itself, while the reports wait for the next frame.
  EXPECT_EQ(dialogNode(), nullptr);
  harness_.frame();
  auto statuses = harness_.takeStatuses();
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[0], "RESULT_OK|status");
  const json bought = json::parse(info(statuses[1])["signed"].get<std::string>());
  EXPECT_EQ(bought["orders"][0]["productId"], "qx.chips.5m");

  buy(*context);
  tapDialogButton("cancelButton");
  harness_.frame();
  EXPECT_EQ(harness_.takeStatuses(), std::vector<std::string>{"RESULT_USER_CANCELED|status"});

  // A second request answers the open dialog as cancelled; stopping dismisses the new one.
  buy(*context, "first");
  buy(*context, "second");
  dialog = std::dynamic_pointer_cast<PurchaseDialog>(dialogNode());
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(dialog->message().find("second"), std::string::npos);
  context->call("stopBilling");
  EXPECT_EQ(dialogNode(), nullptr);
  harness_.frame();
  // Two requests give one report: the cancellation belongs to the first, answered when the second
  // replaced it, and the dialog dismissed by the stop reports nothing.
  EXPECT_EQ(harness_.takeStatuses(), std::vector<std::string>{"RESULT_USER_CANCELED|status"});
}

TEST_F(BillingTest, APurchaseAnsweredAfterBillingStoppedIsDroppedAndNotKept) {
  const auto context = started();
  harness_.script().setNextPurchase(PurchaseOutcome::Purchase);
  buy(*context);
  // No frame runs between the request and the stop, so the scripted answer is still on its way
  // when billing stops. The start that follows must not let it through.
  context->call("stopBilling");
  context->call("startBilling");
  harness_.frame();
  EXPECT_EQ(harness_.takeStatuses(), std::vector<std::string>{"PURCHASE_SUPPORTED|status"});
  // The second stop and start tells a dropped purchase from one that was silently kept, which
  // would be reported here.
  context->call("stopBilling");
  context->call("startBilling");
  harness_.frame();
  EXPECT_EQ(harness_.takeStatuses(), std::vector<std::string>{"PURCHASE_SUPPORTED|status"});
}

TEST_F(BillingTest, AddedNoncesAreSignedByTheNextPurchasesInOrder) {
  const auto context = started();
  // A nonce has to be plain decimal digits from 1 to 9223372036854775807. The long one in this
  // list is just one higher and would not fit a signed 64-bit integer; signs, spaces and trailing
  // letters are refused as well.
  for (const char* bad : {"", "0", "-5", "12a", "+7", "9223372036854775808", " 7"}) {
    EXPECT_EQ(context->call("addNonce", {{"nonce", bad}}), false) << bad;
  }
  EXPECT_EQ(context->call("addNonce", {{"nonce", "9223372036854775807"}}), true);
  EXPECT_EQ(context->call("addNonce", {{"nonce", "77"}}), true);
  EXPECT_EQ(context->call("addNonce", {{"nonce", "77"}}), false) << "already waiting";
  const auto nonceOf = [](const json& purchase) {
    return json::parse(purchase["signed"].get<std::string>())["nonce"].get<std::int64_t>();
  };
  EXPECT_EQ(nonceOf(scriptedPurchase(*context, "a", "1")), 9223372036854775807);
  EXPECT_EQ(nonceOf(scriptedPurchase(*context, "a", "1")), 77);
  // Both added nonces are used up by now, so the third purchase gets one of its own and does not
  // repeat the last.
  EXPECT_NE(nonceOf(scriptedPurchase(*context, "a", "1")), 77);
}

TEST_F(BillingTest, CallsOutOfOrderOrWithBadArgumentsAreRefused) {
  const auto fresh = openBilling();
  // A call that is out of order throws at once instead of sending a status report.
  EXPECT_THROW(buy(*fresh), runtime::ExtensionError) << "before startBilling";
  const auto context = started();
  const struct {
    const char* function;
    json args;
  } cases[] = {
      {"requestPurchase", json::object()},
      {"requestPurchase", {{"itemId", ""}, {"developerPayload", "1"}}},
      {"requestPurchase", {{"itemId", "a"}}},
      {"requestPurchase", {{"itemId", 5}, {"developerPayload", "1"}}},
      {"requestPurchase", json::array({"a", "1"})},
      {"confirmNotifications", {{"notificationId", ""}}},
      {"confirmNotifications", nullptr},
      {"addNonce", {{"nonce", 5}}},
      {"startBilling", {{"now", true}}},
      {"stopBilling", json::array({1})},
      {"refund", json::object()},
  };
  // Missing, empty, wrongly typed and superfluous arguments throw, and so does an unknown
  // function. A nonce given as the number 5 throws too, whereas a badly written nonce string only
  // makes addNonce return false.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + c.args.dump());
    EXPECT_THROW(context->call(c.function, c.args), runtime::ExtensionError);
  }
  // The frame shows that none of the refused calls had queued a report before it threw.
  harness_.frame();
  EXPECT_TRUE(harness_.takeStatuses().empty());
  EXPECT_EQ(dialogNode(), nullptr);
}

class BillingWithoutKeyTest : public ::testing::Test {
 protected:
  ExtensionsHarness harness_;
};

TEST_F(BillingWithoutKeyTest, BillingIsNotSupportedAndEveryPurchaseIsUnavailable) {
  // The harness is built without settings of its own here, so billing has no key to sign with.
  const auto context = harness_.open(harness_.settings().billing.identifier);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->call("startBilling"), true);
  // Even a scripted success must not produce a purchase without a key. The first request uses the
  // script up, and the second, without one, gets the same answer and opens no dialog.
  harness_.script().setNextPurchase(PurchaseOutcome::Purchase);
  context->call("requestPurchase", {{"itemId", "qx.chips.50k"}, {"developerPayload", "1"}});
  context->call("requestPurchase", {{"itemId", "qx.chips.50k"}, {"developerPayload", "1"}});
  EXPECT_EQ(harness_.stage().stage->findPath(PurchaseDialog::NAME), nullptr);
  harness_.frame();
  EXPECT_EQ(harness_.takeStatuses(),
            (std::vector<std::string>{"PURCHASE_NOT_SUPPORTED|status",
                                      "RESULT_BILLING_UNAVAILABLE|status",
                                      "RESULT_BILLING_UNAVAILABLE|status"}));
  EXPECT_EQ(harness_.script().nextPurchase(), std::nullopt) << "the scripted outcome is used up";
  // The debug text has to name the missing setting, because the status reports do not say why
  // billing is unsupported.
  EXPECT_NE(harness_.debugText().find("billing.privateKey"), std::string::npos);
}

TEST(BillingKey, AnUnusableKeyIsRefusedWithoutShowingIt) {
  // The length is right for a 32-byte seed in hex, so only the letters, which are no hex digits,
  // can be the reason for the refusal.
  const std::string bad(64, 'z');
  try {
    SandboxSigner signer(bad);
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()).find("zzzz"), std::string::npos) << e.what();
  }
  // Valid hex digits this time, but 62 of them make 31 bytes, one short of a seed.
  EXPECT_THROW(SandboxSigner(std::string(62, 'a')), std::invalid_argument);
  const KeyPair keys;
  const SandboxSigner signer(keys.seedHex);
  char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
  sodium_bin2hex(hex, sizeof hex, keys.publicKey, sizeof keys.publicKey);
  EXPECT_EQ(signer.publicKeyHex(), hex);
  const std::string signature = signer.sign("{\"nonce\":1}");
  // A signature has 64 bytes; base64 turns each started group of 3 into 4 characters, so 22 groups
  // give 88.
  EXPECT_EQ(signature.size(), 88u);
  EXPECT_TRUE(keys.verifies("{\"nonce\":1}", signature));
}

}  // namespace
}  // namespace quintara::extensions
