/*
 * Checks PurchaseVerifier directly, without HTTP or a database: given signed text, a signature and
 * a user id, it must return either the orders or a refusal with a reason. The fixture makes a key
 * pair, order() and purchase() build the text, sign() signs it, and refusal() reduces the outcome
 * to a string. Two further tests cover the key itself: that the default server and client settings
 * match, and which key texts the constructor takes.
 */
#include "server/http/PurchaseVerifier.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace quintara::server {
namespace {

// A fresh sandbox key pair per test run; the real ones live in the settings file.
class PurchaseVerifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    crypto_sign_keypair(publicKey_, secretKey_);
    char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(hex, sizeof hex, publicKey_, sizeof publicKey_);
    publicKeyHex_ = hex;
  }

  // The signature covers these exact bytes, so the very same string must go to verify().
  std::string sign(const std::string& data) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(data.data()),
                         data.size(), secretKey_);
    char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, signature, sizeof signature, sodium_base64_VARIANT_ORIGINAL);
    return b64;
  }

  // The payload names the player who made the order; tests erase or replace single fields of the
  // result to spoil it.
  static nlohmann::json order(std::string orderId, std::string payload) {
    return {{"notificationId", "n-" + orderId}, {"orderId", orderId},
            {"packageName", "com.quintara"},    {"productId", "qx.chips.50k"},
            {"purchaseTime", 1700000000000},    {"purchaseState", 0},
            {"developerPayload", payload}};
  }

  static std::string purchase(nlohmann::json orders) {
    return nlohmann::json{{"nonce", 42}, {"orders", std::move(orders)}}.dump();
  }

  // Returns the reason for the refusal, or an empty string if the post was accepted, so callers
  // test for emptiness. The default user "17" matches the payload that most of the orders here
  // carry.
  std::string refusal(const std::string& data, const std::string& signature,
                      const std::string& user = "17") const {
    const auto result = PurchaseVerifier(publicKeyHex_).verify(data, signature, user);
    const auto* refused = std::get_if<PurchaseRefusal>(&result);
    return refused == nullptr ? std::string() : refused->reason;
  }

  unsigned char publicKey_[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey_[crypto_sign_SECRETKEYBYTES];
  std::string publicKeyHex_;
};

TEST_F(PurchaseVerifierTest, AcceptsAGenuinePostAndReadsEveryOrder) {
  const std::string data = purchase({order("A1", "17"), order("A2", "17")});
  const auto result = PurchaseVerifier(publicKeyHex_).verify(data, sign(data), "17");
  const auto* orders = std::get_if<std::vector<PurchaseOrder>>(&result);
  ASSERT_NE(orders, nullptr) << std::get<PurchaseRefusal>(result).reason;
  ASSERT_EQ(orders->size(), 2u);
  // Looks at the second order, which shows that reading does not stop after the first.
  EXPECT_EQ((*orders)[1].orderId, "A2");
  EXPECT_EQ((*orders)[1].notificationId, "n-A2");
  EXPECT_EQ((*orders)[1].productId, "qx.chips.50k");
  EXPECT_EQ((*orders)[1].purchaseTime, 1700000000000);
}

TEST_F(PurchaseVerifierTest, RefusesForgedOrMangledSignatures) {
  const std::string data = purchase({order("A1", "17")});
  std::string tampered = data;
  // Object keys are dumped in alphabetical order, so the first "A1" found is the one in the
  // notification id, which turns from "n-A1" into "n-B1". The text stays valid JSON of the same
  // length, so only the signature can give the change away.
  tampered.replace(tampered.find("A1"), 2, "B1");
  std::string flipped = sign(data);
  flipped[3] = flipped[3] == 'A' ? 'B' : 'A';
  unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES];
  unsigned char otherSecret[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(otherPublic, otherSecret);
  unsigned char foreign[crypto_sign_BYTES];
  // A flawless signature over the right data, but made with a key that the verifier was not given.
  crypto_sign_detached(foreign, nullptr, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), otherSecret);
  char foreignB64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(foreignB64, sizeof foreignB64, foreign, sizeof foreign,
                    sodium_base64_VARIANT_ORIGINAL);

  // The first three signatures are well formed and fail on verification; the others are malformed.
  // Forty base64 characters, for instance, hold just 30 of the 64 bytes needed.
  const struct {
    const char* what;
    std::string data;
    std::string signature;
  } cases[] = {
      {"data changed after signing", tampered, sign(data)},
      {"signature byte changed", data, flipped},
      {"signed by another key", data, foreignB64},
      {"empty signature", data, ""},
      {"not base64", data, "!!not-base64!!"},
      {"too short", data, sign(data).substr(0, 40)},
      {"trailing garbage", data, sign(data) + "zz"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(refusal(c.data, c.signature).empty()) << c.what;
  }
}

TEST_F(PurchaseVerifierTest, RefusesAnOrderMadeForAnotherPlayer) {
  // The first order is fine and the second is not: a single foreign order refuses the whole post,
  // and the reason names it.
  const std::string data = purchase({order("A1", "17"), order("A2", "18")});
  EXPECT_EQ(refusal(data, sign(data), "17"), "order A2 was not made by this player");
  const std::string noPayload = [] {
    nlohmann::json o = order("A1", "17");
    // An order without a payload is not tied to a player and is refused as well.
    o.erase("developerPayload");
    return purchase({o});
  }();
  EXPECT_FALSE(refusal(noPayload, sign(noPayload)).empty());
}

TEST_F(PurchaseVerifierTest, RefusesSignedDataOfTheWrongShape) {
  nlohmann::json noOrderId = order("A1", "17");
  noOrderId.erase("orderId");
  nlohmann::json textTime = order("A1", "17");
  textTime["purchaseTime"] = "yesterday";
  // Every text is signed correctly below, so a refusal must come from the content and not from the
  // signature.
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"not JSON", "orders: A1"},
      {"a JSON array", "[]"},
      {"no nonce", nlohmann::json{{"orders", nlohmann::json::array()}}.dump()},
      {"no orders", nlohmann::json{{"nonce", 1}}.dump()},
      {"orders not a list", nlohmann::json{{"nonce", 1}, {"orders", "A1"}}.dump()},
      {"order without id", purchase({noOrderId})},
      {"purchase time as text", purchase({textTime})},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(refusal(c.data, sign(c.data)).empty()) << c.what;
  }
}

// The development key pair of `make run`: what the desktop billing stand-in signs with (the
// client's settings) the server must accept (its default settings), and the server's settings
// hold no private key.
TEST(PurchaseVerifierKey, TheDefaultSettingsHoldAMatchingDevelopmentPair) {
  ASSERT_GE(sodium_init(), 0);
  std::ifstream serverFile(QUINTARA_DEFAULT_SETTINGS_FILE);
  ASSERT_TRUE(serverFile) << QUINTARA_DEFAULT_SETTINGS_FILE;
  std::ifstream clientFile(QUINTARA_CLIENT_SETTINGS_FILE);
  ASSERT_TRUE(clientFile) << QUINTARA_CLIENT_SETTINGS_FILE;
  const nlohmann::json server = nlohmann::json::parse(serverFile);
  const nlohmann::json client = nlohmann::json::parse(clientFile);
  const std::string publicHex = server.at("billing").at("publicKey");
  EXPECT_FALSE(server.at("billing").contains("privateKey"));
  const std::string seedHex = client.at("billing").at("privateKey");
  unsigned char seed[crypto_sign_SEEDBYTES];
  // The length is checked separately because the conversion below reports no decoded length; a
  // shorter text could succeed and leave part of the seed unset.
  ASSERT_EQ(seedHex.size(), 2 * sizeof seed);
  ASSERT_EQ(
      sodium_hex2bin(seed, sizeof seed, seedHex.data(), seedHex.size(), nullptr, nullptr, nullptr),
      0);
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
  // The client's setting is a seed from which the whole key pair is derived. The public half
  // computed here is not compared directly; the signature made with the secret half passes only if
  // it fits the server's publicKey.
  crypto_sign_seed_keypair(publicKey, secretKey, seed);

  const std::string data =
      R"({"nonce": 5, "orders": [{"notificationId": "n", "orderId": "o", "packageName": "p", )"
      R"("productId": "qx.chips.50k", "purchaseTime": 1, "purchaseState": 0, )"
      R"("developerPayload": "3"}]})";
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), secretKey);
  char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, signature, sizeof signature, sodium_base64_VARIANT_ORIGINAL);
  // The user "3" repeats the developerPayload in the text above, so a mismatch of the keys is what
  // would make this fail.
  const auto result = PurchaseVerifier(publicHex).verify(data, b64, "3");
  EXPECT_TRUE(std::holds_alternative<std::vector<PurchaseOrder>>(result));
}

TEST(PurchaseVerifierKey, MustBeThirtyTwoBytesOfHex) {
  EXPECT_THROW(PurchaseVerifier(""), std::invalid_argument);
  // 62 digits make 31 bytes, one too few; the next line has the right length, but 'g' is not a hex
  // digit.
  EXPECT_THROW(PurchaseVerifier(std::string(62, 'a')), std::invalid_argument);
  EXPECT_THROW(PurchaseVerifier(std::string(64, 'g')), std::invalid_argument);
  // Any 64 hex digits will do for the constructor, whether or not someone holds a matching secret
  // key.
  EXPECT_NO_THROW(PurchaseVerifier(std::string(64, 'a')));
}

}  // namespace
}  // namespace quintara::server
