/*
 * Derives an Ed25519 key pair from a hex seed, signs text with it and draws random values for that
 * text. The constructor and both static functions start libsodium first, since the random
 * functions may be used without any signer.
 */
#include "extensions/SandboxSigner.h"

#include <stdexcept>

namespace quintara::extensions {

namespace {

void initSodium() {
  if (sodium_init() < 0) {
    throw std::runtime_error("billing sandbox: libsodium cannot start");
  }
}

}  // namespace

SandboxSigner::SandboxSigner(std::string_view seedHex) {
  initSodium();
  unsigned char seed[crypto_sign_SEEDBYTES];
  std::size_t length = 0;
  const char* end = nullptr;
  // The size must be 64 digits, and decoding must also reach the end of the text: sodium_hex2bin
  // stops at the first character that is not a hex digit, so 62 digits followed by "zz" give 31
  // bytes and are refused.
  const bool ok = seedHex.size() == 2 * sizeof seed &&
                  sodium_hex2bin(seed, sizeof seed, seedHex.data(), seedHex.size(), nullptr,
                                 &length, &end) == 0 &&
                  length == sizeof seed && end == seedHex.data() + seedHex.size();
  if (!ok) {
    sodium_memzero(seed, sizeof seed);
    throw std::invalid_argument("billing sandbox: the private key must be 32 bytes in hex");
  }
  crypto_sign_seed_keypair(publicKey_, secretKey_, seed);
  sodium_memzero(seed, sizeof seed);
}

SandboxSigner::~SandboxSigner() {
  sodium_memzero(secretKey_, sizeof secretKey_);
}

std::string SandboxSigner::sign(std::string_view text) const {
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), secretKey_);
  // 64 signature bytes make 88 characters, and the macro's length includes the closing zero.
  char base64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, signature, sizeof signature,
                    sodium_base64_VARIANT_ORIGINAL);
  return base64;
}

std::string SandboxSigner::publicKeyHex() const {
  char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
  sodium_bin2hex(hex, sizeof hex, publicKey_, sizeof publicKey_);
  return hex;
}

std::int64_t SandboxSigner::randomNonce() {
  initSodium();
  std::uint64_t value = 0;
  while (value == 0) {
    randombytes_buf(&value, sizeof value);
    // Clearing the top bit keeps the cast to a signed number from going negative; a zero is drawn
    // again.
    value &= 0x7FFFFFFFFFFFFFFFull;
  }
  return static_cast<std::int64_t>(value);
}

std::string SandboxSigner::randomDigits(std::size_t count) {
  initSodium();
  std::string digits(count, '0');
  for (char& c : digits) {
    c = static_cast<char>('0' + randombytes_uniform(10));
  }
  return digits;
}

}  // namespace quintara::extensions
