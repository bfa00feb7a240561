/*
 * Stands in for the two outside parties of a purchase: the native billing extension and the web
 * service that stores the receipts. The billing fake runs on the test's thread and logs calls in
 * plain vectors, while the service answers on a server thread and guards its state with a mutex.
 * StoreFixture registers the first and points the hub at the second, and settle() drives both the
 * HTTP transfers and the peer until nothing is outstanding.
 */
#include "tests/game/support/StoreFixture.h"

#include <algorithm>

#include "game/billing/google/GoogleBillingController.h"
#include "runtime/HttpClient.h"

namespace quintara::game::testing {

using nlohmann::json;

void FakeBilling::report(const std::string& code, const std::string& level) const {
  // The context's functions hold this fake, so a strong pointer back would keep both alive for
  // good. Before the context exists, or after it is gone, a report does nothing.
  if (const auto extension = context.lock()) {
    extension->dispatchStatus(code, level);
  }
}

std::vector<std::string> FakeBilling::confirmed() const {
  std::vector<std::string> ids;
  // calls and arguments grow together, one entry each per call, so index i names the same call in
  // both.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i] == "confirmNotifications") {
      ids.push_back(arguments[i].value("notificationId", ""));
    }
  }
  return ids;
}

std::size_t FakeBilling::count(const std::string& call) const {
  return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

PurchaseService::PurchaseService() {
  server_.Post(R"(/QXService/QuintaraService\.svc/saveGooglePurchase/(.*))",
               [this](const httplib::Request& req, httplib::Response& res) {
                 // The handler runs on a server thread while the test may be calling answer() or
                 // posts().
                 std::lock_guard lock(mutex_);
                 PurchasePost post{req.path, {}};
                 for (const auto& [key, value] : req.params) {
                   // A field sent twice keeps its last value.
                   post.fields[key] = value;
                 }
                 posts_.push_back(std::move(post));
                 res.status = status_;
                 res.set_content(body_, "application/json");
               });
  // One answer per connection, so that stopping never waits for a kept-alive one.
  server_.set_keep_alive_max_count(1);
  // The port is bound before the thread starts, so base() is valid as soon as the constructor
  // returns.
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) {
    std::this_thread::yield();
  }
}

PurchaseService::~PurchaseService() {
  // listen_after_bind returns only after stop, so joining first would wait forever.
  server_.stop();
  thread_.join();
}

void PurchaseService::answer(int status, std::string body) {
  std::lock_guard lock(mutex_);
  status_ = status;
  body_ = std::move(body);
}

std::vector<PurchasePost> PurchaseService::posts() const {
  std::lock_guard lock(mutex_);
  return posts_;
}

StoreFixture::StoreFixture(bool withBilling, int screenWidth, int screenHeight)
    : SocialViewFixture(screenWidth, screenHeight) {
  // The service is a member and already listening when this body runs, so its port is known.
  hub.purchaseService = service.base();
  hub.setStoreData(nullptr);
  if (!withBilling) {
    return;
  }
  runtime::Loop& loop = harness.loop();
  const std::string identifier = GoogleBillingController::getInstance().identifier();
  harness.runtime().extensions().registerExtension(identifier, [&loop, identifier, fake = billing] {
    auto context = std::make_shared<runtime::ExtensionContext>(identifier, loop);
    // Set each time the factory runs, so reports go to the context created last.
    fake->context = context;
    const auto record = [fake](const char* name) {
      return [fake, name](const json& args) {
        fake->calls.emplace_back(name);
        fake->arguments.push_back(args);
        // name is a const char*, and == on it would compare addresses; the string_view compares
        // the text.
        if (std::string_view(name) == "confirmNotifications") {
          fake->alertsAtConfirm.push_back(GameHarness::alerts().size());
        }
        if (std::string_view(name) == "startBilling") {
          // Read at the time of the call, so a test can change startAnswer after the fixture is
          // built.
          return json(fake->startAnswer);
        }
        if (std::string_view(name) == "addNonce") {
          return json(true);
        }
        return json();
      };
    };
    for (const char* name :
         {"startBilling", "requestPurchase", "confirmNotifications", "stopBilling", "addNonce"}) {
      context->defineFunction(name, record(name));
    }
    return context;
  });
}

std::vector<ProductEntry> StoreFixture::products() {
  return {{"qx.chips.50k", "50,000 Chips", "chips1", 0.99, "$", "USD"},
          {"qx.chips.300k", "300,000 Chips", "chips2", 4.99, "$", "USD"},
          {"qx.chips.700k", "700,000 Chips", "chips3", 5, "$", "USD"}};
}

void StoreFixture::setProducts(std::vector<ProductEntry> list) {
  hub.setStoreData(std::make_shared<ProductList>(std::move(list)));
}

std::string StoreFixture::purchaseInfo(const std::vector<std::string>& productIds,
                                       const std::string& signature) {
  json orders = json::array();
  int n = 0;
  for (const std::string& product : productIds) {
    // Numbering starts anew in each call: two products give n-1 with GPA.1 and n-2 with GPA.2.
    ++n;
    orders.push_back({{"notificationId", "n-" + std::to_string(n)},
                      {"orderId", "GPA." + std::to_string(n)},
                      {"packageName", "viv.izevovorovuvaz.quintara"},
                      {"productId", product},
                      {"purchaseTime", 1700000000000},
                      {"purchaseState", 0},
                      {"developerPayload", "42"}});
  }
  // Spaces and a "+" that a sloppy encoding would change.
  const std::string signedText = "{\"nonce\": 7, \"orders\": " + orders.dump() + "}";
  // The signed part goes in as a string, not as nested JSON, so parsing the outer object gives
  // back exactly these characters.
  return json{{"signed", signedText}, {"signature", signature}}.dump();
}

void StoreFixture::settle() {
  runtime::HttpClient& http = harness.runtime().http();
  // Pending is checked again each round because handling one answer may start another transfer.
  // The limit of 500 rounds moves the clock by at most 500 x 16 = 8000 ms, so a lost answer fails
  // the test instead of hanging it.
  for (int i = 0; i < 500 && http.pending() > 0; ++i) {
    http.wait(10);
    harness.advanceMs(16);
  }
  ASSERT_EQ(http.pending(), 0u) << "an HTTP answer never came";
  // Whatever the answers sent reaches the peer.
  lastRequestFrame("marker");
}

}  // namespace quintara::game::testing
