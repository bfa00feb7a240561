// The store window with the real art over the scripted peer, a recording billing extension and a
// loopback purchase service: the product list asked for once, the layout at every width, billing
// started and stopped with the window, the buy press, the loading layer's timer, the verification
// post and what its answer leads to, and the alerts of billing's failures.
#include "game/view/window/StoreWindow.h"

#include <gtest/gtest.h>

#include "game/view/ScrollView/ScrollViewVaro.h"
#include "game/view/storeRow/StoreRow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "tests/game/support/StoreFixture.h"

namespace quintara::game::testing {
namespace {

using nlohmann::json;

// The bounds are used as stage coordinates, since the result goes straight to the pointer calls. A
// node at (10, 20) measuring 30 x 40 gives (25, 40).
runtime::Point centre(const runtime::Node& node) {
  const runtime::Rect b = node.bounds();
  return {b.x + b.width / 2, b.y + b.height / 2};
}

class StoreWindowTest : public StoreFixture {
 protected:
  // The parameters are there for the derived fixtures, which switch billing off or choose another
  // screen. The id "42" comes back in the tests as the purchase's developerPayload and as the end
  // of the path of the verification post.
  explicit StoreWindowTest(bool withBilling = true, int width = 1280, int height = 720)
      : StoreFixture(withBilling, width, height) {
    hub.myInfo()->uId = "42";
  }
  // Makes a new window at each call. A test that wants the same window again passes the one it
  // holds to openWindow.
  std::shared_ptr<StoreWindow> open() {
    auto window = std::make_shared<StoreWindow>();
    WindowLayer::getInstance()->openWindow(window);
    return window;
  }
  // The path may lead through several levels, as in "loadingLayer/background", and must exist,
  // since the result is dereferenced directly.
  static runtime::Node& part(const StoreWindow& window, std::string_view path) {
    return *window.contentNode()->findPath(path);
  }
  // The cast is unchecked, so the path must name a text field.
  static std::string rowText(const StoreRow& row, std::string_view path) {
    return static_cast<runtime::TextField&>(*row.contentNode()->findPath(path)).text();
  }
  static runtime::Node& buyButton(const StoreRow& row) {
    return *row.contentNode()->findPath("buyChipsButton");
  }
  // A window showing the products, billing's first calls forgotten.
  std::shared_ptr<StoreWindow> openWithProducts() {
    // The products are set before the opening, so the rows are there at once. Calls and arguments
    // are then cleared together, which drops the startBilling of the opening and makes
    // arguments[0] belong to the first call the test itself causes.
    setProducts(products());
    auto window = open();
    billing->calls.clear();
    billing->arguments.clear();
    return window;
  }
  // Billing reports a purchase with orders for these products, and the answer is handled.
  void purchased(const std::vector<std::string>& productIds) {
    // The post travels to the loopback service and back, so settle() has to run before anything is
    // checked, and a test that needs a particular answer must set it before calling this.
    billing->report("PURCHASE_INFO", purchaseInfo(productIds));
    settle();
  }
};

TEST_F(StoreWindowTest, TheFirstWindowAsksForTheProductsOnceAndTheNextDrawsTheKeptList) {
  const auto first = open();
  EXPECT_EQ(sent("getStore"), 1u);
  EXPECT_TRUE(first->rows().empty());

  setProducts(products());
  const auto rows = first->rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rowText(*rows[0], "chipsNumber"), "50,000 Chips");
  EXPECT_EQ(rowText(*rows[0], "buyChipsButton/des"), "$0.99");
  EXPECT_EQ(rowText(*rows[1], "buyChipsButton/des"), "$4.99");
  // A whole price is shown without cents, "$5" and not "$5.00".
  EXPECT_EQ(rowText(*rows[2], "buyChipsButton/des"), "$5");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The rows keep the order of the list that was sent.
    EXPECT_EQ(rows[i]->data()->pId, products()[i].pId);
  }
  // A list sent again replaces the rows.
  setProducts(products());
  // Three and not six: the old rows must go before the new ones are added.
  EXPECT_EQ(first->rows().size(), 3u);

  first->close();
  const auto second = open();
  EXPECT_EQ(second->rows().size(), 3u);
  EXPECT_EQ(sent("getStore"), 1u) << "the kept list needs no request";
}

TEST_F(StoreWindowTest, PilesGrowWithThePriceRankWhateverTheListsOrder) {
  std::vector<ProductEntry> list = products();
  std::swap(list[0], list[2]);
  // This repeats the price 4.99. Equal prices share a rank, so both get pile 2, and the price 5
  // stays at pile 3 and is not pushed on to 4.
  list.push_back({"qx.chips.again", "Same price", "", 4.99, "$", "USD"});
  setProducts(list);
  const auto window = open();
  std::vector<int> piles;
  for (const auto& row : window->rows()) {
    piles.push_back(
        static_cast<runtime::Clip&>(*row->contentNode()->findPath("chipsPile")).currentFrame());
  }
  // Prices 5, 4.99, 0.99, 4.99.
  EXPECT_EQ(piles, (std::vector<int>{3, 2, 1, 2}));
}

TEST_F(StoreWindowTest, BillingStartsWithTheWindowAndStopsWhenItLeavesTheStage) {
  setProducts(products());
  const auto window = open();
  EXPECT_EQ(billing->calls, std::vector<std::string>{"startBilling"});
  window->close();
  // The complete list of calls is compared, so a second stop or an early restart would fail as
  // well.
  EXPECT_EQ(billing->calls, (std::vector<std::string>{"startBilling", "stopBilling"}));
  // A kept window opened again starts billing again.
  WindowLayer::getInstance()->openWindow(window);
  EXPECT_EQ(billing->calls,
            (std::vector<std::string>{"startBilling", "stopBilling", "startBilling"}));
  EXPECT_TRUE(GameHarness::alerts().empty());
}

TEST_F(StoreWindowTest, ABuyPressRequestsThePackageForThePlayerAndCoversTheListFor4000Ms) {
  const auto window = openWithProducts();
  const runtime::Node& loading = *window->loadingLayer();
  EXPECT_FALSE(loading.visible());
  const auto rows = window->rows();
  // Press and release are sent apart, so the request can be seen to come from the press; the
  // release afterwards must not add a second one.
  harness.stage().pointerDown(centre(buyButton(*rows[1])));
  EXPECT_EQ(billing->calls, std::vector<std::string>{"requestPurchase"})
      << "at the press, before the release";
  EXPECT_EQ(billing->arguments[0], (json{{"itemId", "qx.chips.300k"}, {"developerPayload", "42"}}));
  EXPECT_TRUE(loading.visibleOnStage());
  EXPECT_TRUE(hub.isBuyingInShop);
  harness.stage().pointerUp(centre(buyButton(*rows[1])));
  EXPECT_EQ(billing->count("requestPurchase"), 1u);

  // The layer keeps the rows from taps while it covers them.
  harness.advanceMs(2000);
  // If this tap got through to the first row, the count would become 2.
  tap(buyButton(*rows[0]));
  EXPECT_EQ(billing->count("requestPurchase"), 1u);
  // No billing event comes: the layer goes after 4000 ms all the same.
  harness.advanceMs(1999);
  EXPECT_TRUE(loading.visible());
  // The press was 2000 + 1999 + 1 = 4000 ms ago. The tap halfway through must not have prolonged
  // the cover, which would then still be there.
  harness.advanceMs(1);
  EXPECT_FALSE(loading.visible());

  // Every press covers the list again for its own 4000 ms.
  tap(buyButton(*rows[0]));
  EXPECT_EQ(billing->count("requestPurchase"), 2u);
  EXPECT_EQ(billing->arguments[1]["itemId"], "qx.chips.50k");
  EXPECT_TRUE(loading.visible());
  harness.advanceMs(4000);
  EXPECT_FALSE(loading.visible());
}

TEST_F(StoreWindowTest, APressOnABuyButtonDoesNotDragTheListButOneOnTheRowDoes) {
  std::vector<ProductEntry> many;
  // Twelve packages make the list longer than its view, so that it has somewhere to scroll.
  for (int i = 0; i < 12; ++i) {
    many.push_back({"p" + std::to_string(i), "Package " + std::to_string(i), "", 1.0 + i, "$", ""});
  }
  setProducts(many);
  const auto window = open();
  const auto rows = window->rows();
  const runtime::Node& content = *window->scrollView()->contentContainer();
  // Moves the pointer up by 40 steps of 5 units, 16 ms apart, which is 200 units in 640 ms. It
  // rests for 100 ms and is released where the last step ended.
  const auto dragUp = [&](runtime::Point from) {
    harness.stage().pointerDown(from);
    for (int i = 1; i <= 40; ++i) {
      harness.stage().pointerMove({from.x, from.y - 5.0 * i});
      harness.advanceMs(16);
    }
    harness.advanceMs(100);
    harness.stage().pointerUp({from.x, from.y - 200});
    harness.advanceMs(100);
  };
  dragUp(centre(buyButton(*rows[1])));
  EXPECT_EQ(content.y(), 0);
  EXPECT_FALSE(window->scrollView()->isMoving());
  // The drag began with a press on the button, so it has bought the package even though the
  // pointer moved away afterwards.
  EXPECT_EQ(billing->count("requestPurchase"), 1u);

  // That press covered the list for 4000 ms. Without this wait the layer would take the second
  // drag, and the row could not be shown to move the list.
  harness.advanceMs(4000);
  dragUp(centre(*rows[1]->contentNode()->findPath("chipsNumber")));
  EXPECT_LT(content.y(), -100) << "the row itself drags the list";
  EXPECT_EQ(billing->count("requestPurchase"), 1u);
}

TEST_F(StoreWindowTest, PurchaseInformationWithOrdersIsPostedUnchangedForThePlayer) {
  const auto window = openWithProducts();
  // The signature holds "+", "/" and "=", which have a meaning of their own in form data. An
  // unescaped "+" would arrive as a space.
  const std::string info = purchaseInfo({"qx.chips.50k"}, "AB+/cd==");
  billing->report("PURCHASE_INFO", info);
  settle();
  const auto posts = service.posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].path, "/QXService/QuintaraService.svc/saveGooglePurchase/42");
  // The local name hides the fixture's sent() for the rest of this test. The field "signed" is
  // itself a text and must be passed on as that text, because a signature holds only for the exact
  // characters it was made for.
  const json sent = json::parse(info);
  EXPECT_EQ(posts[0].fields.at("signedData"), sent["signed"]);
  EXPECT_EQ(posts[0].fields.at("signature"), "AB+/cd==");
  EXPECT_EQ(posts[0].fields.size(), 2u);
}

TEST_F(StoreWindowTest, PurchaseInformationWithoutOrdersSendsNothing) {
  const auto window = openWithProducts();
  // Each entry fails at a different step: an empty order list, text that is no JSON, an array in
  // place of an object, signed text without orders, orders that are not a list, signed text that
  // is no JSON, and no signed text at all.
  for (const std::string& info : {purchaseInfo({}), std::string("not json"), std::string("[1, 2]"),
                                  json{{"signed", "{\"nonce\": 1}"}, {"signature", "s"}}.dump(),
                                  json{{"signed", "{\"orders\": {}}"}, {"signature", "s"}}.dump(),
                                  json{{"signed", "no json either"}, {"signature", "s"}}.dump(),
                                  json{{"signature", "s"}}.dump()}) {
    SCOPED_TRACE(info);
    billing->report("PURCHASE_INFO", info);
    settle();
  }
  EXPECT_TRUE(service.posts().empty());
  EXPECT_TRUE(GameHarness::alerts().empty());
}

TEST_F(StoreWindowTest, EveryIdTheServiceAnswersIsConfirmedInOrderThenTheProfileRefreshedOnce) {
  const auto window = openWithProducts();
  // The ids are numbers here, yet billing is given them as the texts "11" and "12".
  service.answer(200, "[11, 12]");
  purchased({"qx.chips.50k", "qx.chips.300k"});
  EXPECT_EQ(billing->confirmed(), (std::vector<std::string>{"11", "12"}));
  // The recorder notes how many alerts were up at each confirmation. Two zeros show that both ids
  // were confirmed before the success message appeared.
  EXPECT_EQ(billing->alertsAtConfirm, (std::vector<std::size_t>{0, 0})) << "confirmed first";
  // Two products were bought and two ids confirmed, but the profile is asked for once per answer
  // and not once per id.
  EXPECT_EQ(sent("refreshProfile"), 1u);
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Buy chips success !!"});

  // Text ids are confirmed as they are.
  WindowLayer::getInstance()->closeAllWindow();
  // Opening the same window again lets it hear billing reports once more. The recorder is not
  // cleared, so the lists and counts below include the first purchase.
  WindowLayer::getInstance()->openWindow(window);
  service.answer(200, R"(["n-1", "-7251"])");
  purchased({"qx.chips.50k"});
  EXPECT_EQ(billing->confirmed(), (std::vector<std::string>{"11", "12", "n-1", "-7251"}));
  EXPECT_EQ(sent("refreshProfile"), 2u);
}

TEST_F(StoreWindowTest, AnEmptyAnswerConfirmsNothingButStillRefreshesAndSaysSuccess) {
  const auto window = openWithProducts();
  // An empty list is still a list, so this counts as success, unlike the answers in the next test.
  service.answer(200, "[]");
  purchased({"qx.chips.50k"});
  EXPECT_TRUE(billing->confirmed().empty());
  EXPECT_EQ(sent("refreshProfile"), 1u);
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Buy chips success !!"});
}

TEST_F(StoreWindowTest, AnAnswerThatIsNotAListConfirmsRefreshesAndShowsNothing) {
  const auto window = openWithProducts();
  // An error object, an object sent with status 200, an empty body and a list cut off before its
  // end. Status 200 alone is therefore not enough; the body has to parse as a list.
  for (const auto& [status, body] :
       {std::pair{400, std::string(R"({"error": "the signature does not verify"})")},
        std::pair{200, std::string(R"({"ids": [1]})")}, std::pair{503, std::string()},
        std::pair{200, std::string("[1, 2")}}) {
    SCOPED_TRACE(body);
    service.answer(status, body);
    purchased({"qx.chips.50k"});
  }
  // All four posts did go out, so the silence comes from the answers, and one unusable answer does
  // not keep the next purchase from being sent.
  EXPECT_EQ(service.posts().size(), 4u);
  EXPECT_TRUE(billing->confirmed().empty());
  EXPECT_EQ(sent("refreshProfile"), 0u);
  EXPECT_TRUE(GameHarness::alerts().empty());
}

TEST_F(StoreWindowTest, AServiceThatCannotBeReachedIsSaidAndNothingIsConfirmed) {
  const auto window = openWithProducts();
  // A port nothing listens on.
  hub.purchaseService = "http://127.0.0.1:1";
  // A service that gives no answer is reported to the player, whereas the unusable answers of the
  // previous test pass without a word.
  purchased({"qx.chips.50k"});
  EXPECT_EQ(
      GameHarness::alerts(),
      std::vector<std::string>{"Cannot connect to server at this time, please try again later"});
  EXPECT_TRUE(billing->confirmed().empty());
  EXPECT_EQ(sent("refreshProfile"), 0u);
}

TEST_F(StoreWindowTest, BillingFailuresHaveTheirAlertsAndTheOtherReportsShowNothing) {
  const auto window = openWithProducts();
  // A null alert marks a code that must show nothing.
  const struct {
    const char* code;
    const char* alert;  // none: nothing is shown
  } cases[] = {
      {"RESULT_BILLING_UNAVAILABLE", "Billing unavailable"},
      {"RESULT_ITEM_UNAVAILABLE", "This item unavailable"},
      {"RESULT_SERVICE_UNAVAILABLE", "Service unavailable"},
      {"BILLING_EXTENSION_ERROR", "Billing extension error"},
      {"RESULT_OK", nullptr},
      {"PURCHASE_SUPPORTED", nullptr},
      {"PURCHASE_NOT_SUPPORTED", nullptr},
      {"RESULT_USER_CANCELED", nullptr},
      {"RESULT_DEVELOPER_ERROR", nullptr},
      {"RESULT_ERROR", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    billing->report(c.code, "a message");
    // The whole list is compared, so a second alert, or one left over from the case before, would
    // fail too.
    EXPECT_EQ(GameHarness::alerts(),
              c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
    for (const auto& child : WindowLayer::getInstance()->children()) {
      if (child != window && std::dynamic_pointer_cast<BaseWindow>(child)) {
        std::static_pointer_cast<BaseWindow>(child)->close();
      }
    }
  }
  EXPECT_TRUE(service.posts().empty());
  EXPECT_TRUE(billing->confirmed().empty());
}

TEST_F(StoreWindowTest, AClosedWindowHearsNoBillingButFinishesAVerificationInFlight) {
  auto window = openWithProducts();
  service.answer(200, "[31]");
  billing->report("PURCHASE_INFO", purchaseInfo({"qx.chips.50k"}));
  window->close();
  // The test gives up its own reference as well, so the answer arrives when the window is closed
  // and no longer held here.
  window.reset();
  settle();
  EXPECT_EQ(billing->confirmed(), std::vector<std::string>{"31"});
  EXPECT_EQ(sent("refreshProfile"), 1u);
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Buy chips success !!"});

  // A window off the stage: its billing reports are left for billing to repeat at its next start.
  WindowLayer::getInstance()->closeAllWindow();
  const auto kept = open();
  kept->close();
  billing->report("PURCHASE_INFO", purchaseInfo({"qx.chips.50k"}));
  billing->report("RESULT_ITEM_UNAVAILABLE");
  settle();
  // The one post is that of the first purchase; the report made after the second window closed has
  // added none.
  EXPECT_EQ(service.posts().size(), 1u);
  EXPECT_TRUE(GameHarness::alerts().empty());
}

TEST_F(StoreWindowTest, LeavingTheStageStopsTheLoadingTimerAndUncoversTheList) {
  const auto window = openWithProducts();
  tap(buyButton(*window->rows()[0]));
  EXPECT_TRUE(window->loadingLayer()->visible());
  window->close();
  EXPECT_FALSE(window->loadingLayer()->visible());
  WindowLayer::getInstance()->openWindow(window);
  EXPECT_FALSE(window->loadingLayer()->visible());
  // 5000 ms goes past the 4000 ms of the old press, so a timer that had survived the closing would
  // have run out by now, with the window open again.
  harness.advanceMs(5000);
  EXPECT_FALSE(window->loadingLayer()->visible());
}

// These tests open the window with setProducts() and open(), because openWithProducts() reaches
// into the billing recorder, which this fixture is set up without.
class StoreWindowWithoutBillingTest : public StoreWindowTest {
 protected:
  StoreWindowWithoutBillingTest() : StoreWindowTest(false) {}
};

TEST_F(StoreWindowWithoutBillingTest, TheStoreStillShowsItsProductsAndABuyPressOnlyCovers) {
  setProducts(products());
  const auto window = open();
  EXPECT_EQ(window->rows().size(), 3u);
  tap(buyButton(*window->rows()[0]));
  // The cover appears on the press itself and does not depend on a purchase having been requested.
  EXPECT_TRUE(window->loadingLayer()->visible());
  window->close();
  EXPECT_TRUE(GameHarness::alerts().empty());
}

// The layout at the narrowest, the design and the widest screen.
struct Screen {
  int width, height;
  double w;  // the design-unit screen width
};

class StoreWindowLayoutTest : public StoreWindowTest, public ::testing::WithParamInterface<Screen> {
 protected:
  // The size has to be known while the base is being constructed. GetParam() can be called this
  // early because it is a static member in GoogleTest.
  StoreWindowLayoutTest() : StoreWindowTest(true, GetParam().width, GetParam().height) {}
};

TEST_P(StoreWindowLayoutTest, StretchesItsBackgroundsToTheScreenAndPutsCloseAtTheLeftEdge) {
  const double w = GetParam().w;
  // The positions below are worked out from w, so the test ends here if the measured design width
  // differs. For 1280 x 720 it must be exactly 1138.
  ASSERT_EQ(hub.designWidth(), w);
  setProducts(products());
  const auto window = open();
  EXPECT_DOUBLE_EQ(part(*window, "background").width(), w);
  EXPECT_DOUBLE_EQ(part(*window, "loadingLayer/background").width(), w);
  // Positions count from the middle of the screen: with a width of 960 the button stands at -480 +
  // 10 = -470.
  EXPECT_DOUBLE_EQ(part(*window, "closeButton").x(), -w / 2 + 10);
  // The layer lies over everything else in the window, hidden until a buy press.
  const runtime::Node& root = *window->contentNode();
  // The last child is drawn on top, which is what lets the layer cover the rows and take their
  // taps.
  EXPECT_EQ(root.childAt(root.numChildren() - 1), window->loadingLayer());
  EXPECT_FALSE(window->loadingLayer()->visible());
  EXPECT_EQ(window->scrollView()->parent(), &root);

  // On the real screen: the close button and the rows lie inside it.
  const runtime::Rect screen{0, 0, double(GetParam().width), double(GetParam().height)};
  // Allows half a unit on each side, so that rounding at the edge of the screen does not count as
  // lying outside.
  const auto inside = [&](const runtime::Rect& r) {
    return r.x >= screen.x - 0.5 && r.y >= screen.y - 0.5 && r.right() <= screen.right() + 0.5 &&
           r.bottom() <= screen.bottom() + 0.5;
  };
  EXPECT_TRUE(inside(part(*window, "closeButton").bounds()));
  // The products were set before the opening, so there are rows to go through; with none, this
  // loop would check nothing.
  for (const auto& row : window->rows()) {
    EXPECT_TRUE(inside(buyButton(*row).bounds()));
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, StoreWindowLayoutTest,
                         ::testing::Values(Screen{1024, 768, 853}, Screen{960, 640, 960},
                                           Screen{1280, 720, 1138}));

}  // namespace
}  // namespace quintara::game::testing
