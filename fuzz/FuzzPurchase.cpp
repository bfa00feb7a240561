// The purchase post's data as the HTTP service reads it: the form body (FormBody) and the
// billing sandbox's signed purchase data (PurchaseVerifier), signed here with a key of the
// fuzzer's own so that every input reaches the parser behind the signature check. Whatever the
// bytes, a post is either refused with a reason or gives orders made for the posting player.

#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/http/FormBody.h"
#include "server/http/PurchaseVerifier.h"

namespace {

using namespace quintara::server;

constexpr std::string_view kPlayer = "42";

struct Keys {
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
  std::string publicHex;
};

const Keys& keys() {
  static const Keys k = [] {
    if (sodium_init() < 0) {
      std::abort();
    }
    Keys made;
    unsigned char seed[crypto_sign_SEEDBYTES] = {7};
    crypto_sign_seed_keypair(made.publicKey, made.secretKey, seed);
    char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(hex, sizeof hex, made.publicKey, sizeof made.publicKey);
    made.publicHex = hex;
    return made;
  }();
  return k;
}

std::string signatureOf(std::string_view data) {
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), keys().secretKey);
  char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, signature, sizeof signature, sodium_base64_VARIANT_ORIGINAL);
  return b64;
}

void verifySigned(const PurchaseVerifier& verifier, std::string_view data) {
  const auto verified = verifier.verify(data, signatureOf(data), kPlayer);
  if (const auto* orders = std::get_if<std::vector<PurchaseOrder>>(&verified)) {
    for (const PurchaseOrder& order : *orders) {
      if (order.developerPayload != kPlayer) {
        std::abort();
      }
    }
  } else if (std::get<PurchaseRefusal>(verified).reason.empty()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const PurchaseVerifier verifier(keys().publicHex);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The bytes as the signed data itself.
  verifySigned(verifier, bytes);
  // The bytes as a form: its signedData signed, and with the signature the form holds.
  const FormBody form = FormBody::parse(bytes);
  if (const std::string* signedData = form.find("signedData")) {
    verifySigned(verifier, *signedData);
    if (const std::string* signature = form.find("signature")) {
      (void)verifier.verify(*signedData, *signature, kPlayer);
    }
  }
  return 0;
}
