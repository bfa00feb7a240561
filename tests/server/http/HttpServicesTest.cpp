/*
 * Exercises the HTTP side of the server through real loopback requests: the policy file, stock
 * avatars, social pictures, token and profile answers, and purchase posts. The fixture prepares a
 * scratch database holding one guest with 1000 chips and a fresh signing key pair; start() then
 * launches the services, and client_ talks to the port they chose. A purchase is built by
 * purchaseData(), signed by sign() and posted; its credit reaches the database through the
 * runOnGame callback, and chips() reads it back. That callback and the log sink both take mutex_,
 * so a test must call start() before its first request and must not hold mutex_ while it waits for
 * a purchase answer.
 */
#include "server/http/HttpServices.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>
#include <stb_image.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/core/Logger.h"
#include "server/http/AvatarPainter.h"
#include "server/http/JpegEncoder.h"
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

// The user id is appended straight after the final slash, so player 7 posts to
// ".../saveGooglePurchase/7".
constexpr const char* kPurchasePath = "/QXService/QuintaraService.svc/saveGooglePurchase/";

// The second account has an empty username on purpose of variety in the data; the picture, token
// and profile tests below repeat these ids and tokens literally, so a change here must be made
// there too.
SocialAccounts seedAccounts() {
  return SocialAccounts({
      {"100000000000001", "ada", "Ada Lovelace", "ada@example.test", "female", "12/10/1985",
       "token-of-ada"},
      {"100000000000002", "", "Charles Babbage", "cb@example.test", "male", "12/26/1971",
       "token-of-charles"},
  });
}

struct Picture {
  int width = 0;
  int height = 0;
};

// Yields a 0 by 0 picture when the bytes are no readable image, so a caller's size check fails
// with a message instead of the test crashing.
Picture decodeJpeg(const std::string& bytes) {
  Picture picture;
  int channels = 0;
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &picture.width,
                                              &picture.height, &channels, 3);
  if (data == nullptr) {
    return {};
  }
  // Only the dimensions are wanted, so the pixels go back to the decoder's allocator at once.
  stbi_image_free(data);
  return picture;
}

// Binary mode keeps the bytes exact for comparison with a response body. A file that cannot be
// opened gives an empty string, not an error.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The services on a free loopback port; purchases credit a test database as the game thread
// would, one task at a time.
class HttpServicesTest : public ::testing::Test {
 protected:
  // The initialisers follow the order in which the members are declared: scratch_ before db_, db_
  // before ctx_, and log_ before logger_, whose sink appends to it. The sink locks mutex_, which
  // is not recursive, so it must not run on a thread that already holds that lock.
  HttpServicesTest()
      : db_(scratch_.location()), ctx_(db_), logger_([this](std::string_view line) {
          std::lock_guard lock(mutex_);
          log_.emplace_back(line);
        }) {
    migrate(db_);
    // The 1000 passed here is the opening balance that the chip totals in the purchase tests start
    // from.
    player_ = AccountStore(db_)
                  .findOrCreateGuest("device-1", NewAccount{.displayName = "Guest"}, 1000, ctx_.now)
                  .account.id;
    // sodium_init() returns 0 the first time, 1 when the library is already set up by an earlier
    // test in the process, and -1 on failure, hence the check for at least 0. A fatal ASSERT
    // cannot be used in a constructor.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(publicKey_, secretKey_);
    // Two hex digits for each byte and one terminator: a 32-byte key needs 2 * 32 + 1 = 65
    // characters.
    char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(hex, sizeof hex, publicKey_, sizeof publicKey_);
    publicKeyHex_ = hex;
  }

  // Launches the services and a client for them, and may be called again to restart them over the
  // same directory and database. The default text is a marker replaced by the fixture's own key,
  // because a default argument cannot read a member; an empty string therefore stays free to mean
  // a start without a billing key.
  void start(std::string billingKey = "use the test key") {
    if (billingKey == "use the test key") {
      billingKey = publicKeyHex_;
    }
    // The previous instance is gone before the new one is built, so two never work on the same
    // avatar directory at once. If the constructor below throws, services_ stays null.
    services_.reset();
    HttpServicesSetup setup;
    setup.dataDir = dir_.path();
    setup.accounts = std::make_shared<const SocialAccounts>(seedAccounts());
    setup.billingPublicKey = billingKey;
    // Plays the game thread: the lock lets one task run at a time, and the task's changes are
    // committed only if it returns normally. A throwing task skips commit() and its exception
    // passes on to the services. The lock is declared before the transaction, so it is released
    // after the transaction has ended.
    setup.runOnGame = [this](std::int64_t userId,
                             const std::function<void(CommandContext&)>& task) {
      std::lock_guard lock(mutex_);
      // Thrown before the transaction opens, so a stopped game leaves the database untouched.
      if (gameDown_) {
        throw std::runtime_error("game thread stopped");
      }
      ctx_.user = userId;
      Transaction transaction(db_);
      task(ctx_);
      transaction.commit();
    };
    // No port was set in the setup, so the client can be made only after the services exist and
    // port() can tell which one they got.
    services_ = std::make_unique<HttpServices>(std::move(setup), logger_);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", services_->port());
  }

  httplib::Result get(const std::string& path) { return client_->Get(path.c_str()); }

  // Signs the exact bytes given, so the same string must be posted; parsing and dumping it again
  // could change the text and spoil the signature. The 64 signature bytes become 88 base64
  // characters, and the encoded length also counts the terminator that the return relies on.
  std::string sign(const std::string& data) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(data.data()),
                         data.size(), secretKey_);
    char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, signature, sizeof signature, sodium_base64_VARIANT_ORIGINAL);
    return b64;
  }

  // Builds the signed text for a list of (order id, product id) pairs. Each notification id is
  // "n-" plus the order id, so order GPA.1 must be acknowledged as "n-GPA.1". All orders carry
  // state 0, bought, and the same payload, which has to be the buyer's user id for the post to be
  // accepted.
  static std::string purchaseData(const std::vector<std::pair<std::string, std::string>>& orders,
                                  const std::string& payload) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [orderId, productId] : orders) {
      list.push_back({{"notificationId", "n-" + orderId},
                      {"orderId", orderId},
                      {"packageName", "com.quintara"},
                      {"productId", productId},
                      {"purchaseTime", 1700000000000},
                      {"purchaseState", 0},
                      {"developerPayload", payload}});
    }
    return nlohmann::json{{"nonce", 99}, {"orders", list}}.dump();
  }

  // Sends both values as form fields; the client library escapes them, which base64 needs because
  // of its '+', '/' and '=' characters.
  httplib::Result post(const std::string& user, const std::string& data,
                       const std::string& signature) {
    return client_->Post((kPurchasePath + user).c_str(),
                         httplib::Params{{"signedData", data}, {"signature", signature}});
  }

  // Takes mutex_ itself, so it must not be called while the test holds that lock. The same goes
  // for logLines().
  std::int64_t chips() {
    std::lock_guard lock(mutex_);
    return Ledger(db_).balance(player_);
  }
  std::size_t logLines() {
    std::lock_guard lock(mutex_);
    return log_.size();
  }
  std::string playerText() const { return std::to_string(player_); }

  testing::TempDir dir_;
  // Declared ahead of the members it protects, so it is still there when they are destroyed.
  std::mutex mutex_;
  testing::ScratchDatabase scratch_;
  Database db_;
  testing::FakeCommandContext ctx_;
  std::vector<std::string> log_;
  Logger logger_;
  bool gameDown_ = false;
  std::int64_t player_ = 0;
  unsigned char publicKey_[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey_[crypto_sign_SECRETKEYBYTES];
  std::string publicKeyHex_;
  // Declared after the database, the log and the mutex, so the services are destroyed before them;
  // their callbacks hold a pointer to this fixture and use all three.
  std::unique_ptr<HttpServices> services_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(HttpServicesTest, ServesTheCrossDomainPolicy) {
  start();
  const auto res = get("/crossdomain.xml");
  // A result is false when no HTTP answer came at all, so this must hold before res is
  // dereferenced.
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_NE(res->body.find("<cross-domain-policy>"), std::string::npos);
  EXPECT_NE(res->body.find("<allow-access-from domain=\"*\"/>"), std::string::npos);
}

TEST_F(HttpServicesTest, ServesTheSixKeptStockAvatarsAsJpeg) {
  start();
  for (int n = 1; n <= kStockAvatarCount; ++n) {
    const auto res = get("/TallisService/images/ava" + std::to_string(n) + ".jpg");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << n;
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/jpeg");
    const Picture picture = decodeJpeg(res->body);
    EXPECT_EQ(picture.width, StockAvatars::kSize) << n;
    EXPECT_EQ(picture.height, StockAvatars::kSize) << n;
    // The body must equal the file in the data directory byte for byte, which ties the served
    // picture to the one kept on disk.
    EXPECT_EQ(res->body, readFile(dir_ / "avatars" / ("ava" + std::to_string(n) + ".jpg"))) << n;
  }
  // Names around the valid range: 0 is just below it and 7 just above, 12 would slip through if
  // only its first digit were read, and the last two lack a number or have another extension.
  for (const char* path : {"/TallisService/images/ava0.jpg", "/TallisService/images/ava7.jpg",
                           "/TallisService/images/ava12.jpg", "/TallisService/images/ava.jpg",
                           "/TallisService/images/ava1.png"}) {
    const auto res = get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404) << path;
  }
}

TEST_F(HttpServicesTest, StockAvatarsAreDrawnOnceAndDamagedOnesAgain) {
  start();
  // Stops the services before the files are changed, so that the next start has to deal with them.
  services_.reset();
  // A kept picture is served as it is, not drawn again; a damaged one is replaced.
  const std::string replacement = encodeJpeg(paintStockAvatar(5, 32));
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before start() looks at it. Picture 5 stored under number 2 cannot be mistaken for a fresh
  // drawing of number 2.
  std::ofstream(dir_ / "avatars" / "ava2.jpg", std::ios::binary | std::ios::trunc) << replacement;
  std::ofstream(dir_ / "avatars" / "ava3.jpg", std::ios::binary | std::ios::trunc) << "broken";
  start();
  EXPECT_EQ(get("/TallisService/images/ava2.jpg")->body, replacement);
  const auto redrawn = get("/TallisService/images/ava3.jpg");
  EXPECT_EQ(decodeJpeg(redrawn->body).width, StockAvatars::kSize);
  // The new drawing must also be on disk, not just in the answer, or it would be drawn again at
  // the next start.
  EXPECT_EQ(readFile(dir_ / "avatars" / "ava3.jpg"), redrawn->body);
}

TEST_F(HttpServicesTest, ServesSocialPicturesInThreeSizes) {
  start();
  // A request without a type gets the square size, 50. An unknown type is a bad request (400),
  // while an unknown account is not found (404); the size 0 in those rows is not checked.
  const struct {
    std::string path;
    int status;
    int size;
  } cases[] = {
      {"/100000000000001/picture?type=square", 200, 50},
      {"/100000000000001/picture?type=normal", 200, 100},
      {"/100000000000002/picture?type=large", 200, 200},
      {"/100000000000002/picture", 200, 50},
      {"/100000000000001/picture?type=huge", 400, 0},
      {"/100000000000009/picture?type=square", 404, 0},
  };
  for (const auto& c : cases) {
    const auto res = get(c.path);
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, c.status) << c.path;
    if (c.status == 200) {
      EXPECT_EQ(res->get_header_value("Content-Type"), "image/jpeg") << c.path;
      EXPECT_EQ(decodeJpeg(res->body).width, c.size) << c.path;
    }
  }
}

TEST_F(HttpServicesTest, TheTokenServiceTellsWhoseTokenItIs) {
  start();
  auto res = get("/debug_token?input_token=token-of-charles");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(nlohmann::json::parse(res->body),
            (nlohmann::json{{"data", {{"is_valid", true}, {"user_id", "100000000000002"}}}}));

  res = get("/debug_token?input_token=token-of-nobody");
  ASSERT_TRUE(res);
  // Comparing the whole object also shows that no user_id comes along with an unknown token. A
  // missing parameter, by contrast, is a 400.
  EXPECT_EQ(nlohmann::json::parse(res->body), (nlohmann::json{{"data", {{"is_valid", false}}}}));

  res = get("/debug_token");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
}

TEST_F(HttpServicesTest, MeAnswersTheProfileOfTheTokensAccount) {
  start();
  auto res = get("/me?access_token=token-of-ada");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  // The whole object is compared, so an additional field, such as the account's token, would fail
  // the test.
  EXPECT_EQ(nlohmann::json::parse(res->body), (nlohmann::json{{"id", "100000000000001"},
                                                              {"username", "ada"},
                                                              {"name", "Ada Lovelace"},
                                                              {"email", "ada@example.test"},
                                                              {"gender", "female"},
                                                              {"birthday", "12/10/1985"}}));
  for (const char* path : {"/me?access_token=wrong", "/me"}) {
    res = get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << path;
    EXPECT_TRUE(nlohmann::json::parse(res->body).contains("error")) << path;
  }
}

TEST_F(HttpServicesTest, AGenuinePurchaseIsCreditedOnceHoweverOftenItIsPosted) {
  start();
  const std::string data =
      purchaseData({{"GPA.1", "qx.chips.50k"}, {"GPA.2", "qx.chips.300k"}}, playerText());
  auto res = post(playerText(), data, sign(data));
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  // The answer lists the notification ids in the order in which the orders were posted.
  EXPECT_EQ(nlohmann::json::parse(res->body), (nlohmann::json{"n-GPA.1", "n-GPA.2"}));
  // The opening 1000 plus both products makes 351000.
  EXPECT_EQ(chips(), 1000 + 50000 + 300000);
  // Two credited orders lead to a single "gameInfo" update for the player, not one for each order.
  EXPECT_EQ(ctx_.variables,
            (std::vector<std::pair<std::int64_t, std::string>>{{player_, "gameInfo"}}));
  {
    // The inner block releases the lock before the next post, whose game task needs it; holding it
    // longer would leave that request waiting on this thread.
    std::lock_guard lock(mutex_);
    const auto history = Ledger(db_).history(player_, 2);
    ASSERT_EQ(history.size(), 2u);
    // Entry 0 belongs to GPA.2, the second order posted, so the history runs from newest to
    // oldest.
    EXPECT_EQ(history[0].reason, "store.purchase");
    EXPECT_EQ(history[0].reference, "order:GPA.2");
  }

  // Forgets the update from the first post, so the empty list checked below proves that the repeat
  // caused none.
  ctx_.clearMarks();
  res = post(playerText(), data, sign(data));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(nlohmann::json::parse(res->body), (nlohmann::json{"n-GPA.1", "n-GPA.2"}));
  EXPECT_EQ(chips(), 1000 + 50000 + 300000);
  EXPECT_TRUE(ctx_.variables.empty());

  // A later post that repeats one order credits only the new one.
  const std::string more =
      purchaseData({{"GPA.2", "qx.chips.300k"}, {"GPA.3", "qx.chips.50k"}}, playerText());
  res = post(playerText(), more, sign(more));
  ASSERT_TRUE(res);
  EXPECT_EQ(nlohmann::json::parse(res->body), (nlohmann::json{"n-GPA.2", "n-GPA.3"}));
  // GPA.2 is already known, so only the 50000 of GPA.3 is added: 351000 becomes 401000.
  EXPECT_EQ(chips(), 1000 + 50000 + 300000 + 50000);
  std::lock_guard lock(mutex_);
  EXPECT_TRUE(Ledger(db_).audit().empty());
}

TEST_F(HttpServicesTest, AnOrderNotInThePurchasedStateIsAcknowledgedButNeverCredited) {
  start();
  // A cancelled (1) and a refunded (2) order beside a bought one.
  nlohmann::json data = nlohmann::json::parse(purchaseData(
      {{"GPA.1", "qx.chips.50k"}, {"GPA.2", "qx.chips.300k"}, {"GPA.3", "qx.chips.50k"}},
      playerText()));
  // The states are changed before the text is dumped and signed, so the signature is valid and
  // only the state decides about the credit.
  data["orders"][1]["purchaseState"] = 1;
  data["orders"][2]["purchaseState"] = 2;
  const std::string text = data.dump();
  auto res = post(playerText(), text, sign(text));
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  // Every notification is answered, so billing stops reporting them.
  EXPECT_EQ(nlohmann::json::parse(res->body), (nlohmann::json{"n-GPA.1", "n-GPA.2", "n-GPA.3"}));
  // Only GPA.1 counts: 1000 + 50000 = 51000.
  EXPECT_EQ(chips(), 1000 + 50000);

  // The cancelled order bought after all is credited then, once.
  const std::string bought = purchaseData({{"GPA.2", "qx.chips.300k"}}, playerText());
  for (int post = 0; post < 2; ++post) {
    // The loop counter hides the method of the same name, hence the explicit this. The first round
    // credits GPA.2 and the second must not, giving 351000 in the end.
    res = this->post(playerText(), bought, sign(bought));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
  }
  EXPECT_EQ(chips(), 1000 + 50000 + 300000);
}

TEST_F(HttpServicesTest, RefusedPurchasesCreditNothingAndSayWhy) {
  start();
  const std::string mine = purchaseData({{"GPA.1", "qx.chips.50k"}}, playerText());
  const std::string foreign = purchaseData({{"GPA.1", "qx.chips.50k"}}, "999");
  // A good order beside an unknown product: the balance must stay at 1000, so one bad order
  // refuses the whole post, including GPA.1.
  const std::string unknownProduct =
      purchaseData({{"GPA.1", "qx.chips.50k"}, {"GPA.2", "qx.chips.free"}}, playerText());
  std::string forged = sign(mine);
  // Picks a letter that differs from the present one, so the text surely changes. It remains
  // well-formed base64 of the right length, which leaves the signature itself as the thing that
  // fails.
  forged[5] = forged[5] == 'A' ? 'B' : 'A';
  const struct {
    const char* what;
    std::string user;
    std::string data;
    std::string signature;
  } cases[] = {
      {"bad signature", playerText(), mine, forged},
      {"signature of other data", playerText(), mine, sign(foreign)},
      {"foreign payload", playerText(), foreign, sign(foreign)},
      {"posted for another player", "999", mine, sign(mine)},
      {"unknown product", playerText(), unknownProduct, sign(unknownProduct)},
      {"user id not a number", "abc", mine, sign(mine)},
  };
  for (const auto& c : cases) {
    const std::size_t linesBefore = logLines();
    const auto res = post(c.user, c.data, c.signature);
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, 400) << c.what;
    // With exceptions switched off, a body that is not JSON parses to a discarded value, so the
    // check below fails and prints it instead of the test being cut short.
    const auto body = nlohmann::json::parse(res->body, nullptr, false);
    EXPECT_TRUE(body.is_object() && body.contains("error") && body["error"].is_string())
        << c.what << ": " << res->body;
    // One log line for each refusal, no more and no less.
    EXPECT_EQ(logLines(), linesBefore + 1) << c.what;
    EXPECT_EQ(chips(), 1000) << c.what;
  }
  // The signature field is left out entirely, which must be answered like any other bad request.
  const auto res =
      client_->Post((kPurchasePath + playerText()).c_str(), httplib::Params{{"signedData", mine}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  std::lock_guard lock(mutex_);
  for (const std::string& line : log_) {
    // Ed25519 signing is deterministic, so signing the same data again gives the very text that
    // was posted above.
    EXPECT_EQ(line.find(sign(mine)), std::string::npos) << "the log shows a signature: " << line;
  }
}

TEST_F(HttpServicesTest, WithoutABillingKeyOrAGameThreadNothingIsCredited) {
  // An empty key does not stop the start; it makes a purchase post fail with 400 even though the
  // signature is genuine.
  start("");
  const std::string data = purchaseData({{"GPA.1", "qx.chips.50k"}}, playerText());
  auto res = post(playerText(), data, sign(data));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);

  start();
  gameDown_ = true;
  res = post(playerText(), data, sign(data));
  ASSERT_TRUE(res);
  // 503 rather than 400 tells a temporary failure from a refusal. The order must not be remembered
  // as handled, since the same post is credited further down.
  EXPECT_EQ(res->status, 503);
  gameDown_ = false;
  EXPECT_EQ(chips(), 1000);
  // The client posts again later and gets its credit.
  res = post(playerText(), data, sign(data));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(chips(), 51000);
}

TEST_F(HttpServicesTest, AMalformedBillingKeyOrABusyPortStopsTheStart) {
  // The exception leaves services_ and client_ null, and the plain start() that follows works as
  // if nothing had happened.
  EXPECT_THROW(start("not hex"), std::invalid_argument);
  start();
  HttpServicesSetup again;
  again.dataDir = dir_.path();
  // Asks for the port that the running instance is listening on, so the second one cannot bind it.
  again.port = services_->port();
  EXPECT_THROW(HttpServices(std::move(again), logger_), std::runtime_error);
}

}  // namespace
}  // namespace quintara::server
