// The HTTP services against hostile clients over raw loopback sockets: bodies are bounded however
// they are framed, a request must arrive within its time, one address holds only so many
// connections, and the purchase form may really take 64 KiB.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/core/Logger.h"
#include "server/http/HttpServices.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "server/storage/Migrations.h"
#include "server/storage/Transaction.h"
#include "tests/server/social/FakeCommandContext.h"
#include "tests/server/support/ScratchDatabase.h"
#include "tests/server/support/TempDir.h"

namespace quintara::server {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPurchasePath = "/QXService/QuintaraService.svc/saveGooglePurchase/";

// A blocking loopback socket from a chosen local address (all of 127/8 is this machine), so that
// a test can play several client addresses.
class RawClient {
 public:
  RawClient(std::uint16_t port, const char* from = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    connected_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                 ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    timeval tv{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  }
  ~RawClient() { ::close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  bool send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) {
        return false;
      }
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Whatever arrives until the server closes or `wait` passes; nothing when it stays silent.
  std::optional<std::string> receive(std::chrono::milliseconds wait) {
    std::string text;
    const auto until = Clock::now() + wait;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, msUntil(until)) <= 0) {
        return text.empty() ? std::nullopt : std::optional(text);
      }
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) {
        return text;  // closed (or reset) by the server
      }
      text.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // True when the server closes the connection within `wait`.
  bool closedWithin(std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, msUntil(until)) <= 0) {
        return false;
      }
      char chunk[4096];
      if (::recv(fd_, chunk, sizeof chunk, 0) <= 0) {
        return true;
      }
    }
  }

 private:
  // What is left until `until` as a poll time-out: at least 0, one look without waiting.
  static int msUntil(Clock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
  }

  int fd_ = -1;
  bool connected_ = false;
};

// How many of `clients` the server has closed, waiting at most `wait` for `expected` of them.
int closedOf(const std::vector<std::unique_ptr<RawClient>>& clients, int expected,
             std::chrono::milliseconds wait) {
  std::vector<bool> closed(clients.size(), false);
  int count = 0;
  const auto until = Clock::now() + wait;
  while (count < expected && Clock::now() < until) {
    for (std::size_t i = 0; i < clients.size(); ++i) {
      if (!closed[i] && clients[i]->closedWithin(std::chrono::milliseconds(1))) {
        closed[i] = true;
        ++count;
      }
    }
  }
  return count;
}

std::string statusLineOf(const std::string& response) {
  return response.substr(0, response.find("\r\n"));
}

class HttpBoundsTest : public ::testing::Test {
 protected:
  HttpBoundsTest() : db_(scratch_.location()), ctx_(db_), logger_([](std::string_view) {}) {
    migrate(db_);
    player_ = AccountStore(db_)
                  .findOrCreateGuest("device-1", NewAccount{.displayName = "Guest"}, 1000, ctx_.now)
                  .account.id;
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(publicKey_, secretKey_);
  }

  void start(HttpLimits limits = {}) {
    char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(hex, sizeof hex, publicKey_, sizeof publicKey_);
    HttpServicesSetup setup;
    setup.dataDir = dir_.path();
    setup.billingPublicKey = hex;
    setup.limits = limits;
    setup.runOnGame = [this](std::int64_t userId,
                             const std::function<void(CommandContext&)>& task) {
      std::lock_guard lock(mutex_);
      ctx_.user = userId;
      Transaction transaction(db_);
      task(ctx_);
      transaction.commit();
    };
    services_ = std::make_unique<HttpServices>(std::move(setup), logger_);
  }
  std::uint16_t port() const { return services_->port(); }

  // A signed purchase of `orders` orders of the 50,000 chips product.
  httplib::Params purchaseForm(int orders) const {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < orders; ++i) {
      list.push_back({{"notificationId", "n-" + std::to_string(i)},
                      {"orderId", "GPA." + std::to_string(i)},
                      {"packageName", "com.quintara"},
                      {"productId", "qx.chips.50k"},
                      {"purchaseTime", 1700000000000},
                      {"purchaseState", 0},
                      {"developerPayload", playerText()}});
    }
    const std::string data = nlohmann::json{{"nonce", 5}, {"orders", list}}.dump();
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(data.data()),
                         data.size(), secretKey_);
    char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, signature, sizeof signature, sodium_base64_VARIANT_ORIGINAL);
    return {{"signedData", data}, {"signature", b64}};
  }
  httplib::Result post(const httplib::Params& form) const {
    httplib::Client client("127.0.0.1", port());
    client.set_read_timeout(5, 0);
    return client.Post((kPurchasePath + playerText()).c_str(), form);
  }
  std::string playerText() const { return std::to_string(player_); }
  std::int64_t chips() {
    std::lock_guard lock(mutex_);
    return Ledger(db_).balance(player_);
  }

  testing::TempDir dir_;
  std::mutex mutex_;
  testing::ScratchDatabase scratch_;
  Database db_;
  testing::FakeCommandContext ctx_;
  Logger logger_;
  std::int64_t player_ = 0;
  unsigned char publicKey_[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey_[crypto_sign_SECRETKEYBYTES];
  std::unique_ptr<HttpServices> services_;
};

TEST_F(HttpBoundsTest, ThePurchaseFormTakesUpTo64KiB) {
  start();
  // About 30 KiB of form: more than httplib's own 8 KiB limit of a form body.
  const httplib::Params many = purchaseForm(100);
  const std::string body = httplib::detail::params_to_query_str(many);
  ASSERT_GT(body.size(), 16u * 1024);
  ASSERT_LT(body.size(), 64u * 1024);
  const auto res = post(many);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << res->body;
  EXPECT_EQ(chips(), 1000 + 100 * 50000);

  // A form over 64 KiB is refused whole.
  const auto tooMany = post(purchaseForm(300));
  ASSERT_TRUE(tooMany);
  EXPECT_EQ(tooMany->status, 413);
  EXPECT_EQ(chips(), 1000 + 100 * 50000);
}

// Sends a chunked body of endless chunks until the server stops taking them; how much it took.
std::size_t endlessChunks(RawClient& client, std::size_t atMost) {
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
  std::size_t sent = 0;
  while (sent < atMost && client.send(chunk)) {
    sent += chunk.size();
  }
  return sent;
}

TEST_F(HttpBoundsTest, AChunkedBodyIsCutOffAtTheBoundWhateverItsLength) {
  start();
  constexpr std::size_t kAtMost = 256u * 1024 * 1024;
  RawClient client(port());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.send("POST " + std::string(kPurchasePath) + playerText() +
                          " HTTP/1.1\r\nHost: x\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n"));
  // The server stops reading soon after 64 KiB and closes: the sender is stopped far earlier
  // than a quarter of a GiB (only what the sockets' buffers hold gets through).
  EXPECT_LT(endlessChunks(client, kAtMost), kAtMost);
  EXPECT_EQ(chips(), 1000);
}

TEST_F(HttpBoundsTest, RequestsOtherThanThePurchaseMayNotCarryABody) {
  start();
  const struct {
    const char* what;
    std::string head;
  } cases[] = {
      {"a chunked post elsewhere",
       "POST /crossdomain.xml HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
       "10\r\n0123456789abcdef\r\n"},
      {"a long post elsewhere",
       "POST /debug_token HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\nabc"},
      {"a purchase announcing more than 64 KiB",
       "POST " + std::string(kPurchasePath) +
           "1 HTTP/1.1\r\nHost: x\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 70000\r\n\r\nab"},
  };
  for (const auto& c : cases) {
    RawClient client(port());
    ASSERT_TRUE(client.send(c.head)) << c.what;
    // Answered at once, without waiting for a body that is never sent in full.
    const auto answer = client.receive(std::chrono::seconds(3));
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(statusLineOf(*answer), "HTTP/1.1 413 Payload Too Large") << c.what;
  }
}

TEST_F(HttpBoundsTest, ARequestThatDoesNotArriveInTimeIsDropped) {
  HttpLimits limits;
  limits.receiveTime = std::chrono::milliseconds(300);
  start(limits);
  RawClient slow(port());
  ASSERT_TRUE(slow.connected());
  // A header byte every 100 ms: each read is quick, the whole is not.
  const std::string head = "GET /crossdomain.xml HTTP/1.1\r\nHost: x\r\nX-Slow: ";
  const auto begun = Clock::now();
  bool dropped = false;
  for (std::size_t i = 0; i < head.size() + 100 && !dropped; ++i) {
    slow.send(std::string(1, i < head.size() ? head[i] : 'z'));
    dropped = slow.closedWithin(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(dropped);
  EXPECT_LT(Clock::now() - begun, std::chrono::seconds(5));
  // A request that comes at once is served.
  httplib::Client client("127.0.0.1", port());
  const auto res = client.Get("/crossdomain.xml");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST_F(HttpBoundsTest, APurchaseIsServedWhileManySlowClientsHoldConnections) {
  HttpLimits limits;
  limits.displaceAfter = std::chrono::milliseconds(100);
  start(limits);
  // Many slow clients, each with a head it never finishes, from the address the purchase comes
  // from too (players behind one address translation).
  constexpr int kSlow = 48;
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<RawClient>(port(), "127.0.0.1"));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->send("GET /crossdomain.xml HTTP/1.1\r\nHost: x\r\nX-Slow: a");
  }
  // Slow ones are displaced only once they have been open a while.
  std::this_thread::sleep_for(2 * limits.displaceAfter);
  const auto begun = Clock::now();
  const auto res = post(purchaseForm(1));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << res->body;
  // Served without waiting for any slow client's time to run out.
  EXPECT_LT(Clock::now() - begun, limits.receiveTime);
  EXPECT_EQ(chips(), 1000 + 50000);
  // The address kept at most its bound of slow connections; the others were closed.
  const int dropped = kSlow - static_cast<int>(limits.connectionsPerAddress);
  EXPECT_GE(closedOf(slow, dropped, std::chrono::seconds(5)), dropped);
}

TEST_F(HttpBoundsTest, SlowClientsOfOneAddressLeaveTheOthersTheirWorkers) {
  start();
  // More slow clients than workers.
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 80; ++i) {
    slow.push_back(std::make_unique<RawClient>(port(), "127.0.0.2"));
    slow.back()->send("GET /crossdomain.xml HTTP/1.1\r\nHost: x\r\nX-Slow: a");
  }
  // Requests of other addresses come at once, many at a time.
  std::vector<std::unique_ptr<RawClient>> quick;
  for (int i = 0; i < 8; ++i) {
    quick.push_back(
        std::make_unique<RawClient>(port(), ("127.0.0." + std::to_string(10 + i)).c_str()));
    ASSERT_TRUE(quick.back()->send("GET /crossdomain.xml HTTP/1.1\r\nHost: x\r\n\r\n"));
  }
  for (auto& client : quick) {
    const auto answer = client->receive(std::chrono::seconds(3));
    ASSERT_TRUE(answer);
    EXPECT_EQ(statusLineOf(*answer), "HTTP/1.1 200 OK");
  }
}

}  // namespace
}  // namespace quintara::server
