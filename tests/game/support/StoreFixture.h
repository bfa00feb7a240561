#pragma once
// What the store's tests share: the protocol client in the lobby room of the scripted peer (so
// "getStore" and "refreshProfile" can be read back), a billing extension that records its calls
// and reports what a test tells it to, and a loopback purchase web service that records each post
// and answers what a test sets.

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/model/ProductEntry.h"
#include "runtime/NativeExtension.h"
#include "tests/game/support/SocialViewFixture.h"

namespace quintara::game::testing {

// A billing extension whose calls are recorded by name with their arguments.
struct FakeBilling {
  std::vector<std::string> calls;
  std::vector<nlohmann::json> arguments;
  // What "startBilling" answers.
  bool startAnswer = true;
  // Alerts open at each "confirmNotifications", to check what came first.
  std::vector<std::size_t> alertsAtConfirm;
  std::weak_ptr<runtime::ExtensionContext> context;

  // The native side's report, dispatched now.
  void report(const std::string& code, const std::string& level = "status") const;
  // The notification ids confirmed, in order.
  std::vector<std::string> confirmed() const;
  std::size_t count(const std::string& call) const;
};

// One post to the purchase service.
struct PurchasePost {
  std::string path;
  std::map<std::string, std::string> fields;
};

class PurchaseService {
 public:
  PurchaseService();
  ~PurchaseService();
  PurchaseService(const PurchaseService&) = delete;
  PurchaseService& operator=(const PurchaseService&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The answer to every post from now on.
  void answer(int status, std::string body);
  std::vector<PurchasePost> posts() const;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  int status_ = 200;
  std::string body_ = "[]";
  std::vector<PurchasePost> posts_;
};

class StoreFixture : public SocialViewFixture {
 public:
  // `withBilling` false: the platform has no billing extension.
  explicit StoreFixture(bool withBilling = true, int screenWidth = 1280, int screenHeight = 720);

  // The chip packages of the reference server's store, cheapest first.
  static std::vector<ProductEntry> products();
  void setProducts(std::vector<ProductEntry> list);
  // Purchase information as billing reports it, for orders of the given product ids.
  static std::string purchaseInfo(const std::vector<std::string>& productIds,
                                  const std::string& signature = "c2lnbmF0dXJl+/==");
  // Runs frames until every HTTP transfer has been answered and handled, and the peer has every
  // request sent so far.
  void settle();

  std::shared_ptr<FakeBilling> billing = std::make_shared<FakeBilling>();
  PurchaseService service;
};

}  // namespace quintara::game::testing
