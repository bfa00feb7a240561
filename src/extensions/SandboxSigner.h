#pragma once
// The billing sandbox's signature: Ed25519 (libsodium) over the exact bytes of a purchase's
// signed text, written in standard base64 with padding, as the purchase service checks it. Holds
// the signing key made from the sandbox's 32-byte seed and wipes it when destroyed; the key is a
// secret, so nothing here ever writes it or its seed anywhere. Any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include <sodium.h>

namespace quintara::extensions {

class SandboxSigner {
 public:
  // Throws std::invalid_argument (naming no value) unless `seedHex` is 32 bytes in hex.
  explicit SandboxSigner(std::string_view seedHex);
  ~SandboxSigner();
  SandboxSigner(const SandboxSigner&) = delete;
  SandboxSigner& operator=(const SandboxSigner&) = delete;

  // 88 characters of base64.
  std::string sign(std::string_view text) const;
  // The public half in hex (64 digits), what the purchase service is given.
  std::string publicKeyHex() const;

  // Unpredictable values for the signed text (libsodium's generator, never the game's seed).
  static std::int64_t randomNonce();  // from 1 to 2^63 - 1
  static std::string randomDigits(std::size_t count);

 private:
  unsigned char publicKey_[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey_[crypto_sign_SECRETKEYBYTES];
};

}  // namespace quintara::extensions
