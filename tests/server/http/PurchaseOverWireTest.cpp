// A purchase post credited through the real game thread: the signed-in player sees the chips
// arrive as a variable update, and a repeated post changes nothing.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>

#include <nlohmann/json.hpp>
#include <string>

#include "net/Codec.h"
#include "server/core/Logger.h"
#include "server/http/HttpServices.h"
#include "server/social/SocialCommands.h"
#include "tests/server/support/TestClient.h"
#include "tests/server/support/TestServer.h"

namespace quintara::server {
namespace {

using testing::TestClient;
using testing::TestServer;
using testing::TestServerOptions;

// Reads the chips out of the encoded "gameInfo" variable. The object and its "chips" entry must
// exist, as the result is dereferenced unchecked. A missing variable is recorded as a failure and
// gives -1, because a fatal assertion cannot be used in a function that returns a value.
std::int64_t chipsIn(const wire::UserVariablesUpdate& update) {
  for (const auto& v : update.user().variables()) {
    if (v.name() == "gameInfo") {
      return *net::codec::decode(v.value())->asObject()->getLong("chips");
    }
  }
  ADD_FAILURE() << "no gameInfo in the update";
  return -1;
}

TEST(PurchaseOverWire, TheBuyerSeesTheChipsOnceHoweverOftenThePostComes) {
  TestServer server(TestServerOptions{.setup = [](CommandRegistry& registry, Database&) {
    registerSocialCommands(registry, SocialSettings{});
  }});
  ASSERT_GE(sodium_init(), 0);
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(publicKey, secretKey);
  char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
  sodium_bin2hex(hex, sizeof hex, publicKey, sizeof publicKey);

  Logger logger([](std::string_view) {});
  // Fetches the address on the game thread; the pointer is used only to build the callback, which
  // hands purchase tasks over to that thread.
  GameServer* game = server.onGameThread([](GameServer& g, Database&) { return &g; });
  HttpServicesSetup setup;
  setup.dataDir = server.dataDir();
  setup.billingPublicKey = hex;
  setup.runOnGame = HttpServices::through(*game);
  // Declared after the server and the logger, so it is destroyed first and cannot outlive the game
  // it refers to.
  HttpServices http(std::move(setup), logger);

  TestClient buyer(server.port());
  // The signed-in name serves both as the developer payload and as the last part of the post path;
  // the two have to agree.
  const std::string user = buyer.signInGuest("buyer-device").result.user().name();
  ASSERT_TRUE(buyer.joinRoom().success());
  // Drops the frames left from signing in and joining, so that the updates read later come from
  // the purchase or the refresh.
  buyer.takeOthers();

  // The outer braces after "orders" make a list with one element, the inner ones the order object.
  const std::string data = nlohmann::json{{"nonce", 1},
                                          {"orders",
                                           {{{"notificationId", "note-7"},
                                             {"orderId", "GPA.7"},
                                             {"packageName", "com.quintara"},
                                             {"productId", "qx.chips.300k"},
                                             {"purchaseTime", 1700000000000},
                                             {"purchaseState", 0},
                                             {"developerPayload", user}}}}}
                               .dump();
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), secretKey);
  char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, signature, sizeof signature, sodium_base64_VARIANT_ORIGINAL);

  httplib::Client client("127.0.0.1", http.port());
  const std::string path = "/QXService/QuintaraService.svc/saveGooglePurchase/" + user;
  for (int post = 0; post < 2; ++post) {
    const auto res =
        client.Post(path.c_str(), httplib::Params{{"signedData", data}, {"signature", b64}});
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    // Both rounds get the same answer, so the sender cannot tell a repeat from the first post.
    EXPECT_EQ(nlohmann::json::parse(res->body), nlohmann::json::array({"note-7"}));
  }
  // The guest starts with 100000 here, so 400000 is expected. This takes the first update off the
  // queue.
  EXPECT_EQ(chipsIn(buyer.waitFor(wire::Frame::kUserVariablesUpdate).user_variables_update()),
            100000 + 300000);
  // The client's refresh after the purchase shows the same balance: the repeat credited nothing.
  ASSERT_EQ(buyer.request("refreshProfile").getBool("success"), true);
  const auto others = buyer.takeOthers();
  // Just the update caused by the refresh may be left; one sent for the repeated post would make
  // it two.
  ASSERT_EQ(others.size(), 1u);
  ASSERT_TRUE(others[0].has_user_variables_update());
  EXPECT_EQ(chipsIn(others[0].user_variables_update()), 100000 + 300000);
}

}  // namespace
}  // namespace quintara::server
