#pragma once
// Checks a purchase post of the billing sandbox before anything is credited: the Ed25519
// signature over the exact "signedData" bytes, the shape of the signed purchase data, and that
// every order was made for the posting player. Holds only the public key; safe on any thread.
//
// The signature travels as standard base64 (RFC 4648, with padding), as the billing platform
// sends it; the public key comes from the settings as 64 hex digits.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <sodium.h>

namespace quintara::server {

struct PurchaseOrder {
  std::string notificationId;
  std::string orderId;
  std::string packageName;
  std::string productId;
  std::int64_t purchaseTime = 0;   // ms since the epoch
  std::int64_t purchaseState = 0;  // 0 purchased; other states are acknowledged, never credited
  std::string developerPayload;
};

struct PurchaseRefusal {
  std::string reason;  // shown to the poster as {"error": reason}
};

class PurchaseVerifier {
 public:
  // Throws std::invalid_argument unless the key is 32 bytes in hex.
  explicit PurchaseVerifier(std::string_view publicKeyHex);

  // The orders of a genuine post by player `userId`, or why it is refused.
  std::variant<std::vector<PurchaseOrder>, PurchaseRefusal> verify(std::string_view signedData,
                                                                   std::string_view signature,
                                                                   std::string_view userId) const;

 private:
  unsigned char publicKey_[crypto_sign_PUBLICKEYBYTES];
};

}  // namespace quintara::server
