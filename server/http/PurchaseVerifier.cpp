/*
 * Decides whether a purchase post is genuine, in an order that matters: the signature is decoded,
 * then checked over the raw bytes, and only then is the JSON parsed, so unsigned data never
 * reaches the parser. The first bad order refuses the whole post. verify() only reads the key that
 * the constructor decoded, so calls share no changing state.
 */
#include "server/http/PurchaseVerifier.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace quintara::server {

namespace {

PurchaseRefusal refuse(std::string reason) {
  return PurchaseRefusal{std::move(reason)};
}

// Leaves `out` untouched on failure. The required fields test the result; packageName ignores it
// and so may stay empty.
bool readText(const nlohmann::json& order, const char* key, std::string& out) {
  const auto it = order.find(key);
  if (it == order.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

PurchaseVerifier::PurchaseVerifier(std::string_view publicKeyHex) {
  // Returns 1 when the library is already initialised, so only a negative result is a failure.
  if (sodium_init() < 0) {
    throw std::runtime_error("libsodium failed to initialise");
  }
  std::size_t length = 0;
  // With no end pointer given, sodium_hex2bin fails on any character that is not a hex digit
  // instead of stopping there quietly.
  if (publicKeyHex.size() != 2 * sizeof publicKey_ ||
      sodium_hex2bin(publicKey_, sizeof publicKey_, publicKeyHex.data(), publicKeyHex.size(),
                     nullptr, &length, nullptr) != 0 ||
      length != sizeof publicKey_) {
    throw std::invalid_argument("billing public key must be 64 hexadecimal digits");
  }
}

std::variant<std::vector<PurchaseOrder>, PurchaseRefusal> PurchaseVerifier::verify(
    std::string_view signedData, std::string_view signature, std::string_view userId) const {
  unsigned char raw[crypto_sign_BYTES];
  std::size_t length = 0;
  const char* end = nullptr;
  // 64 signature bytes make 88 base64 characters with padding. The decoder stops at the first
  // foreign character without failing, so `end` must be compared to catch trailing text such as a
  // newline.
  if (signature.empty() ||
      sodium_base642bin(raw, sizeof raw, signature.data(), signature.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != signature.data() + signature.size() || length != sizeof raw) {
    return refuse("signature is not a base64 Ed25519 signature");
  }
  // Uses the bytes as received: JSON written out again could differ in spacing or key order and
  // would no longer match.
  if (crypto_sign_verify_detached(raw, reinterpret_cast<const unsigned char*>(signedData.data()),
                                  signedData.size(), publicKey_) != 0) {
    return refuse("signature does not match the signed data");
  }

  // The `false` makes bad JSON come back as a discarded value instead of an exception.
  const nlohmann::json data = nlohmann::json::parse(signedData, nullptr, false);
  if (data.is_discarded() || !data.is_object()) {
    return refuse("signed data is not a JSON object");
  }
  const auto nonce = data.find("nonce");
  if (nonce == data.end() || !nonce->is_number_integer()) {
    return refuse("signed data has no integer \"nonce\"");
  }
  const auto orders = data.find("orders");
  if (orders == data.end() || !orders->is_array()) {
    return refuse("signed data has no \"orders\" list");
  }

  std::vector<PurchaseOrder> result;
  for (const auto& entry : *orders) {
    PurchaseOrder order;
    if (!entry.is_object() || !readText(entry, "notificationId", order.notificationId) ||
        !readText(entry, "orderId", order.orderId) ||
        !readText(entry, "productId", order.productId)) {
      // Earlier entries have all been added, so the size is this entry's index from 0: a faulty
      // second entry is "order 1".
      return refuse("order " + std::to_string(result.size()) +
                    " lacks \"notificationId\", \"orderId\" or \"productId\"");
    }
    readText(entry, "packageName", order.packageName);
    const auto time = entry.find("purchaseTime");
    const auto state = entry.find("purchaseState");
    if (time == entry.end() || !time->is_number_integer() || state == entry.end() ||
        !state->is_number_integer()) {
      return refuse("order " + order.orderId + " lacks \"purchaseTime\" or \"purchaseState\"");
    }
    order.purchaseTime = time->get<std::int64_t>();
    order.purchaseState = state->get<std::int64_t>();
    // The signature proves the purchase, not who is posting it. Without this comparison one
    // player's signed order could be credited to another.
    const auto payload = entry.find("developerPayload");
    if (payload == entry.end() || !payload->is_string() ||
        payload->get_ref<const std::string&>() != userId) {
      return refuse("order " + order.orderId + " was not made by this player");
    }
    order.developerPayload = payload->get<std::string>();
    result.push_back(std::move(order));
  }
  // An empty "orders" list passes and gives an empty result.
  return result;
}

}  // namespace quintara::server
