/*
 * Implements the cipher interface on libcrypto: PBKDF2 key derivation, AES-256-CBC and Base64.
 * Encryption and decryption both check the key and IV sizes, then meet in AesCbc, which runs one
 * OpenSSL context with padding off; encryption fills its last block with zeros beforehand.
 * Failures come back as Error values, with OpenSSL's own reason added where it queued one. The
 * class holds no state, so OpenSsl() hands out one shared const object.
 */
#include "platform/OpenSslCipher.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <string>

namespace Tests {

using Engine::Cipher;
using Engine::Error;
using Engine::Result;
using Engine::Status;

namespace {

// Takes the oldest queued error and clears the rest, so leftovers cannot turn up in a later
// message. An empty queue gives code 0, and the text is then just what the caller passed.
std::string OpenSslError(const char* what) {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  std::string text = what;
  if (code != 0) {
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    text += ": ";
    text += buf;
  }
  return text;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

const auto* U8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
auto* U8(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// One pass of AES-256-CBC without padding over whole blocks: `in`, then
// `tail` (so that a zero-filled last block needs no copy of the rest).
Result<std::string> AesCbc(bool encrypt, std::string_view key, std::string_view iv, std::string_view in,
                           std::string_view tail) {
  // OpenSSL counts in int. The tail is at most one block, so two blocks of headroom keep input,
  // tail and the output total below INT_MAX.
  if (in.size() > static_cast<std::size_t>(INT_MAX) - 2 * Cipher::kBlockSize)
    return Error{"AES input of " + std::to_string(in.size()) + " bytes is too large"};
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return Error{OpenSslError("cannot create an AES context")};
  // This reads 32 key bytes and 16 IV bytes through bare pointers, so callers check the sizes
  // first. With padding left on, encryption would add a block and decryption would try to strip
  // one.
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, U8(key), U8(iv), encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
    return Error{OpenSslError("cannot set up AES-256-CBC")};
  std::string out;
  // An update may write up to a block more than it was given, hence the spare block, cut off again
  // below.
  out.resize(in.size() + tail.size() + Cipher::kBlockSize);
  int written = 0, more = 0, last = 0;
  if (EVP_CipherUpdate(ctx.get(), U8(out), &written, U8(in), static_cast<int>(in.size())) != 1 ||
      (!tail.empty() &&
       EVP_CipherUpdate(ctx.get(), U8(out) + written, &more, U8(tail), static_cast<int>(tail.size())) != 1) ||
      EVP_CipherFinal_ex(ctx.get(), U8(out) + written + more, &last) != 1)
    return Error{OpenSslError(encrypt ? "AES-256-CBC encryption failed" : "AES-256-CBC decryption failed")};
  out.resize(static_cast<std::size_t>(written + more + last));
  return out;
}

class OpenSslCipher final : public Cipher {
public:

  Result<std::string> Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                                     std::size_t length) const override {
    if (iterations < 1) return Error{"PBKDF2 needs at least one iteration"};
    if (password.size() > INT_MAX || salt.size() > INT_MAX || length > INT_MAX)
      return Error{"PBKDF2 input is too large"};
    std::string key(length, '\0');
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), U8(salt),
                               static_cast<int>(salt.size()), iterations, static_cast<int>(length),
                               U8(key)) != 1)
      return Error{OpenSslError("PBKDF2-HMAC-SHA1 failed")};
    return key;
  }

  Result<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain) const override {
    if (Status sizes = CheckKeyAndIv(key, iv); !sizes) return sizes.error();
    // 20 bytes give whole = 16 and a 4-byte tail filled up to 16, so 32 bytes come out; 32 bytes
    // leave no tail and gain no block. The length is not recorded, so decryption returns the zeros
    // too.
    const std::size_t whole = plain.size() / kBlockSize * kBlockSize;
    std::string tail(plain.substr(whole));
    if (!tail.empty()) tail.resize(kBlockSize, '\0');
    return AesCbc(true, key, iv, plain.substr(0, whole), tail);
  }

  Result<std::string> AesCbcDecrypt(std::string_view key, std::string_view iv,
                                    std::string_view cipherText) const override {
    if (Status sizes = CheckKeyAndIv(key, iv); !sizes) return sizes.error();
    if (Status blocks = CheckWholeBlocks(cipherText); !blocks) return blocks.error();
    return AesCbc(false, key, iv, cipherText, {});
  }

  std::string Base64Encode(std::string_view bytes) const override {
    // EVP_EncodeBlock takes an int count: encode in chunks of whole 3-byte
    // groups, straight into the result (it writes a NUL after each chunk).
    constexpr std::size_t kChunk = 3 * 64 * 1024;
    // Four characters for each started group of three, plus the NUL: 4 bytes need 8 + 1.
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    std::size_t written = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
      std::string_view part = bytes.substr(at, kChunk);
      int n = EVP_EncodeBlock(U8(out) + written, U8(part), static_cast<int>(part.size()));
      written += static_cast<std::size_t>(n);
    }
    out.resize(written);
    return out;
  }

  Result<std::string> Base64Decode(std::string_view text) const override {
    if (Status canonical = IsCanonicalBase64(text); !canonical) return canonical.error();
    // Taken from the whole text, as padding can only stand at its end: QQ== decodes to 3 bytes,
    // less 2 for the padding, leaving 1.
    const std::size_t pad = Base64Padding(text);
    constexpr std::size_t kChunk = 4 * 64 * 1024;
    std::string bytes(text.size() / 4 * 3, '\0');
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size(); at += kChunk) {
      std::string_view part = text.substr(at, kChunk);
      int n = EVP_DecodeBlock(U8(bytes) + written, U8(part), static_cast<int>(part.size()));
      // Checked before the cast, which would turn -1 into a huge size.
      if (n < 0) return Error{OpenSslError("invalid Base64")};
      written += static_cast<std::size_t>(n);
    }
    // EVP_DecodeBlock counts the padding as zero bytes; drop them.
    bytes.resize(written - pad);
    return bytes;
  }
};

}  // namespace

// Built on the first call and kept until the program ends, so the reference can be held.
const Engine::Cipher& OpenSsl() {
  static const OpenSslCipher cipher;
  return cipher;
}

}  // namespace Tests
