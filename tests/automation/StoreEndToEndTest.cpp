// The built client buys chips from the built reference server through its automation port: a
// guest buys a package in the store (the billing sandbox signs the purchase with a key pair made
// for the test), the purchase service credits it, and the balance shown is the server's, grown by
// exactly the package. The signed purchase posted again straight to the service credits nothing;
// a forged signature and another player's purchase are refused. A purchase the service credited
// but whose answer never reached the client is reported again by billing at the next start of
// the program, and still credited once.
//
// The client reaches the purchase service through a loopback relay in the test, which keeps what
// was posted and can drop the service's answer (the connection closes without one).

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "GameProcesses.h"

#ifdef QUINTARA_SERVER

namespace quintara::testing {
namespace {

using nlohmann::json;

// The store of the test's server: its first package is the one bought.
constexpr const char* kFirstPackage = "qx.e2e.small";
constexpr long long kFirstChips = 12345;
constexpr const char* kPurchasePath = "/QXService/QuintaraService.svc/saveGooglePurchase/";
constexpr const char* kCannotConnect =
    "Cannot connect to server at this time, please try again later";

std::string formatted(long long chips) {
  std::string digits = std::to_string(chips);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
    digits.insert(static_cast<std::size_t>(i), ",");
  }
  return digits;
}

std::string urlDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A key pair of the billing sandbox made for the test.
struct SandboxKeys {
  SandboxKeys() {
    EXPECT_GE(sodium_init(), 0);
    unsigned char seed[crypto_sign_SEEDBYTES];
    randombytes_buf(seed, sizeof seed);
    crypto_sign_seed_keypair(publicKey, secretKey, seed);
    char hex[2 * crypto_sign_SEEDBYTES + 1];
    sodium_bin2hex(hex, sizeof hex, seed, sizeof seed);
    seedHex = hex;
    char publicHex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(publicHex, sizeof publicHex, publicKey, sizeof publicKey);
    publicKeyHex = publicHex;
  }
  std::string sign(const std::string& text) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text.data()),
                         text.size(), secretKey);
    char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, signature, sizeof signature, sodium_base64_VARIANT_ORIGINAL);
    return b64;
  }
  std::string seedHex, publicKeyHex;
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
};

// One purchase post as it went through the relay, and the service's answer to it.
struct RelayedPost {
  std::string path;
  std::string signedData;
  std::string signature;
  int status = 0;
  std::string answer;
};

// The loopback relay between the client and the purchase service, one connection at a time on
// its own thread.
class PurchaseRelay {
 public:
  PurchaseRelay(std::string serviceHost, int servicePort)
      : service_(std::move(serviceHost), servicePort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "the relay cannot listen";
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~PurchaseRelay() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
    ::close(listener_);
  }
  PurchaseRelay(const PurchaseRelay&) = delete;
  PurchaseRelay& operator=(const PurchaseRelay&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // From now on the service's answers are relayed (false: dropped).
  void relayAnswers(bool relay) { relay_ = relay; }
  std::vector<RelayedPost> posts() const {
    std::lock_guard lock(mutex_);
    return posts_;
  }

 private:
  void run() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) {
        continue;
      }
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection >= 0) {
        serve(connection);
        ::close(connection);
      }
    }
  }

  // Reads until `done` says the request is whole; false when the peer went or stalled.
  static bool readMore(int connection, std::string& request) {
    pollfd readable{connection, POLLIN, 0};
    if (::poll(&readable, 1, 10000) <= 0) {
      return false;
    }
    char chunk[4096];
    const ssize_t n = ::recv(connection, chunk, sizeof chunk, 0);
    if (n <= 0) {
      return false;
    }
    request.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  static void send(int connection, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
      const ssize_t n = ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) {
        return;
      }
      sent += static_cast<std::size_t>(n);
    }
  }

  void serve(int connection) {
    std::string request;
    std::size_t headerEnd = std::string::npos;
    while ((headerEnd = request.find("\r\n\r\n")) == std::string::npos) {
      if (!readMore(connection, request)) {
        return;
      }
    }
    const std::string headers = request.substr(0, headerEnd);
    std::string lower = headers;
    for (char& c : lower) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::size_t bodyLength = 0;
    if (const auto at = lower.find("content-length:"); at != std::string::npos) {
      bodyLength = std::stoul(lower.substr(at + 15));
    }
    if (lower.find("expect: 100-continue") != std::string::npos) {
      send(connection, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    while (request.size() < headerEnd + 4 + bodyLength) {
      if (!readMore(connection, request)) {
        return;
      }
    }
    const std::string body = request.substr(headerEnd + 4, bodyLength);
    RelayedPost post;
    post.path = headers.substr(headers.find(' ') + 1);
    post.path = post.path.substr(0, post.path.find(' '));
    for (std::size_t start = 0; start <= body.size();) {
      const std::size_t end = std::min(body.find('&', start), body.size());
      const std::string field = body.substr(start, end - start);
      const std::size_t equals = field.find('=');
      const std::string key = urlDecoded(field.substr(0, equals));
      const std::string value =
          equals == std::string::npos ? "" : urlDecoded(field.substr(equals + 1));
      if (key == "signedData") {
        post.signedData = value;
      } else if (key == "signature") {
        post.signature = value;
      }
      start = end + 1;
    }

    httplib::Client client(service_.first, service_.second);
    const auto answer = client.Post(post.path.c_str(), body, "application/x-www-form-urlencoded");
    if (answer) {
      post.status = answer->status;
      post.answer = answer->body;
    }
    {
      std::lock_guard lock(mutex_);
      posts_.push_back(post);
    }
    if (relay_ && answer) {
      send(connection, "HTTP/1.1 " + std::to_string(answer->status) +
                           " Relayed\r\nContent-Type: application/json\r\nContent-Length: " +
                           std::to_string(answer->body.size()) + "\r\nConnection: close\r\n\r\n" +
                           answer->body);
    }
    // Dropped: the connection closes with no answer at all.
  }

  std::pair<std::string, int> service_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> relay_{true};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<RelayedPost> posts_;
};

class StoreEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quintara-store-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    for (const char* sub : {"server", "buyer", "other"}) {
      std::filesystem::create_directories(dir_ / sub);
    }
    const json serverSettings = {{"billing", {{"publicKey", keys_.publicKeyHex}}},
                                 {"store",
                                  {{"products",
                                    {{{"pId", kFirstPackage},
                                      {"pName", formatted(kFirstChips) + " Chips"},
                                      {"cPrice", 0.99},
                                      {"chips", kFirstChips}},
                                     {{"pId", "qx.e2e.large"},
                                      {"pName", "Lots of Chips"},
                                      {"cPrice", 5},
                                      {"chips", 900000}}}}}}};
    std::ofstream(dir_ / "server.json") << serverSettings.dump();
    server_.emplace(QUINTARA_SERVER,
                    std::vector<std::string>{"--port", "0", "--http-port", "0", "--data-dir",
                                             (dir_ / "server").string(), "--config",
                                             (dir_ / "server.json").string(), "--seed", "1"});
    const auto ready = server_->readLine();
    game_ = match(ready, R"(game=(\S+))").value_or("");
    const std::string http = match(ready, R"(http=(\S+))").value_or("");
    http_ = "http://" + http;
    httpPort_ = std::stoi(match(http, R"(:(\d+)$)").value_or("0"));
    relay_.emplace("127.0.0.1", httpPort_);
  }
  void TearDown() override {
    relay_.reset();
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  // The buyer's client settings: the sandbox's key, and the purchase service at `service`.
  std::vector<std::string> buyerSettings(const std::string& service, const char* name) {
    const json settings = {{"billing", {{"privateKey", keys_.seedHex}}},
                           {"game", {{"purchaseService", service}}}};
    const auto file = dir_ / name;
    std::ofstream(file) << settings.dump();
    return {"--config", file.string()};
  }
  std::unique_ptr<Player> startBuyer(const std::string& service, const char* settingsName) {
    auto player = std::make_unique<Player>(dir_ / "buyer", game_, http_, 3,
                                           buyerSettings(service, settingsName));
    EXPECT_TRUE(player->ready()) << player->errors();
    return player;
  }
  // Opens the store from the lobby and waits for its rows.
  static void openStore(Player& player) {
    player.tapVisible("storeButton");
    ASSERT_TRUE(player.waitVisible("zStoreRow").is_object()) << player.errors();
  }
  // Buys the first package with the purchase scripted, and returns the alert's text.
  static std::string buyFirstPackage(Player& player) {
    player.rpc().result("extensions", {{"billing", "purchase"}});
    const auto rows = player.findVisible("zStoreRow");
    EXPECT_FALSE(rows.empty());
    if (rows.empty()) {
      return {};
    }
    player.tapVisible("buyChipsButton", rows[0]["path"]);
    const auto alert = player.waitVisible("_AlertWindow");
    if (!alert.is_object()) {
      return {};
    }
    // What the answer started (the refreshed profile) arrives.
    player.advance(500);
    return player.textOf("notice", alert["path"]);
  }
  static void closeAlert(Player& player) {
    const auto alert = player.waitVisible("_AlertWindow");
    ASSERT_TRUE(alert.is_object());
    player.tapVisible("closeButton", alert["path"]);
    player.waitGone("_AlertWindow");
  }
  static std::string lobbyBalance(Player& player) {
    return player.rpc().result("find", {{"name", "myMoneyTxt"}, {"under", "/"}})[0].value(
        "text", std::string());
  }
  httplib::Result postToService(const std::string& uId, const std::string& signedData,
                                const std::string& signature) const {
    httplib::Client client("127.0.0.1", httpPort_);
    return client.Post((std::string(kPurchasePath) + uId).c_str(),
                       httplib::Params{{"signedData", signedData}, {"signature", signature}});
  }

  SandboxKeys keys_;
  std::filesystem::path dir_;
  std::optional<ChildProcess> server_;
  std::optional<PurchaseRelay> relay_;
  std::string game_, http_;
  int httpPort_ = 0;
};

TEST_F(StoreEndToEnd, AGuestBuysAPackageOnceAndNeitherReplaysNorForgeriesCreditAnything) {
  ASSERT_FALSE(game_.empty()) << server_->errorOutput();
  auto buyer = startBuyer(relay_->base(), "buyer.json");
  ASSERT_TRUE(buyer->ready());
  buyer->signInAsGuest();
  const double before = buyer->chips();
  const std::string uId = buyer->uId();
  ASSERT_GT(before, 0);

  openStore(*buyer);
  const auto rows = buyer->findVisible("zStoreRow");
  ASSERT_EQ(rows.size(), 2u) << "the server's catalogue setting";
  EXPECT_EQ(buyer->textOf("chipsNumber", rows[0]["path"]), "12,345 Chips");
  EXPECT_EQ(buyer->textOf("des", rows[0]["path"]), "$0.99");
  EXPECT_EQ(buyer->textOf("des", rows[1]["path"]), "$5");

  EXPECT_EQ(buyFirstPackage(*buyer), "Buy chips success !!");
  const double after = buyer->chips();
  EXPECT_EQ(after, before + kFirstChips);
  EXPECT_EQ(lobbyBalance(*buyer), formatted(static_cast<long long>(after)));

  // What the client posted: the sandbox's purchase of the package for this player.
  const auto posts = relay_->posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].path, kPurchasePath + uId);
  EXPECT_EQ(posts[0].status, 200) << posts[0].answer;
  const json bought = json::parse(posts[0].signedData);
  ASSERT_EQ(bought["orders"].size(), 1u);
  EXPECT_EQ(bought["orders"][0]["productId"], kFirstPackage);
  EXPECT_EQ(bought["orders"][0]["developerPayload"], uId);
  const json notifications = json::parse(posts[0].answer);
  EXPECT_EQ(notifications, json::array({bought["orders"][0]["notificationId"]}));

  // The same signed purchase again: the same notification, no chips.
  auto res = postToService(uId, posts[0].signedData, posts[0].signature);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(json::parse(res->body), notifications);

  // A forged signature, and genuine purchases of another player: refused, nothing credited.
  std::string forged = posts[0].signature;
  forged[10] = forged[10] == 'A' ? 'B' : 'A';
  json foreignOrder = bought;
  foreignOrder["orders"][0]["developerPayload"] = "999999";
  foreignOrder["orders"][0]["orderId"] = "GPA.foreign";
  const std::string foreign = foreignOrder.dump();
  const struct {
    const char* what;
    std::string uId, signedData, signature;
  } refused[] = {
      {"forged signature", uId, posts[0].signedData, forged},
      {"another player's purchase", uId, foreign, keys_.sign(foreign)},
      {"this purchase for another player", "999999", posts[0].signedData, posts[0].signature},
  };
  for (const auto& r : refused) {
    res = postToService(r.uId, r.signedData, r.signature);
    ASSERT_TRUE(res) << r.what;
    EXPECT_EQ(res->status, 400) << r.what;
    const json body = json::parse(res->body, nullptr, false);
    EXPECT_TRUE(body.is_object() && body.contains("error")) << r.what << ": " << res->body;
  }

  // A second purchase shows the server's balance again: grown by one package only since.
  closeAlert(*buyer);
  buyer->advance(4000);
  EXPECT_EQ(buyFirstPackage(*buyer), "Buy chips success !!");
  EXPECT_EQ(buyer->chips(), before + 2 * kFirstChips);
  buyer.reset();

  // The server's own record, as a new run of the same installation signs in to it.
  buyer = startBuyer(relay_->base(), "buyer.json");
  buyer->signInAsGuest();
  EXPECT_EQ(buyer->uId(), uId);
  EXPECT_EQ(buyer->chips(), before + 2 * kFirstChips);
  EXPECT_EQ(lobbyBalance(*buyer), formatted(static_cast<long long>(before + 2 * kFirstChips)));
}

TEST_F(StoreEndToEnd,
       APurchaseCreditedButNeverConfirmedIsReportedAgainAtTheNextStartAndCreditedOnce) {
  ASSERT_FALSE(game_.empty()) << server_->errorOutput();
  auto buyer = startBuyer(relay_->base(), "through-relay.json");
  ASSERT_TRUE(buyer->ready());
  buyer->signInAsGuest();
  const double before = buyer->chips();
  const std::string uId = buyer->uId();

  // The service credits the purchase, but its answer never reaches the client.
  relay_->relayAnswers(false);
  openStore(*buyer);
  EXPECT_EQ(buyFirstPackage(*buyer), kCannotConnect);
  const auto posts = relay_->posts();
  ASSERT_EQ(posts.size(), 1u);
  ASSERT_EQ(posts[0].status, 200) << "the service did credit it: " << posts[0].answer;
  // The program dies before anything else happens.
  buyer->kill();

  // The next start reaches the service directly: the lobby shows the credit already.
  buyer = startBuyer(http_, "direct.json");
  buyer->signInAsGuest();
  ASSERT_EQ(buyer->uId(), uId);
  EXPECT_EQ(buyer->chips(), before + kFirstChips);

  // Billing starts with the store and reports the purchase again; the service credits nothing
  // more and names its notification, which the client now confirms.
  openStore(*buyer);
  const auto alert = buyer->waitVisible("_AlertWindow");
  ASSERT_TRUE(alert.is_object());
  buyer->advance(500);
  EXPECT_EQ(buyer->textOf("notice", alert["path"]), "Buy chips success !!");
  EXPECT_EQ(buyer->chips(), before + kFirstChips);
  EXPECT_EQ(lobbyBalance(*buyer), formatted(static_cast<long long>(before + kFirstChips)));

  // Confirmed: billing does not report it again, in this run or the next.
  closeAlert(*buyer);
  buyer->tapVisible("closeButton", buyer->waitVisible("zStoreWindow")["path"]);
  buyer->waitGone("zStoreWindow");
  openStore(*buyer);
  buyer->advance(2000);
  EXPECT_TRUE(buyer->findVisible("_AlertWindow").empty());
  buyer.reset();
  buyer = startBuyer(http_, "direct.json");
  buyer->signInAsGuest();
  openStore(*buyer);
  buyer->advance(2000);
  EXPECT_TRUE(buyer->findVisible("_AlertWindow").empty());
  EXPECT_EQ(buyer->chips(), before + kFirstChips);
  EXPECT_EQ(relay_->posts().size(), 1u);
}

}  // namespace
}  // namespace quintara::testing

#endif
