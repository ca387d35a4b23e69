#pragma once
// Cipher primitives: PBKDF2-HMAC-SHA1, AES-256-CBC without padding, Base64.
//
//   const Cipher& c = Cipher::Default();
//   Result<std::string> key = c.Pbkdf2HmacSha1(password, salt, 1000, 32);
//   if (!key) return key.error();
//   Result<std::string> sealed = c.AesCbcEncrypt(*key, iv, plain);  // plain zero-filled to 16
//   std::string text = c.Base64Encode(*sealed);
//
// Byte strings travel in std::string. Every fallible operation returns a
// Result (the bytes, or an Error whose message says what is wrong); none
// throws.
//
// AES-256-CBC here does no padding of its own: AesCbcEncrypt extends the
// plaintext with zero bytes to a whole number of 16-byte blocks (nothing is
// added when it already is one, so "" stays ""), and AesCbcDecrypt removes
// nothing and fails unless the cipher text is whole blocks. The key is 32
// bytes, the IV 16.
//
// Base64 is the standard alphabet of RFC 4648 section 4 with "=" padding and
// no line breaks. Decoding is strict: anything but canonical Base64 (a length
// that is not a multiple of 4, a character outside the alphabet, white space,
// misplaced or excess "=", non-zero bits in the last character) fails.
//
// Default() is the build's implementation, the portable one of
// CipherPortable.h; every implementation must produce the same bytes.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace Engine {

class Cipher {
public:
  static constexpr std::size_t kBlockSize = 16;
  static constexpr std::size_t kKeySize = 32;

  virtual ~Cipher() = default;

  static const Cipher& Default();

  // PBKDF2 (RFC 2898 section 5.2) with HMAC-SHA1: the first `length` bytes
  // of the derived key.
  virtual Result<std::string> Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                                             std::size_t length) const = 0;

  virtual Result<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv,
                                            std::string_view plain) const = 0;
  virtual Result<std::string> AesCbcDecrypt(std::string_view key, std::string_view iv,
                                            std::string_view cipherText) const = 0;

  virtual std::string Base64Encode(std::string_view bytes) const = 0;
  virtual Result<std::string> Base64Decode(std::string_view text) const = 0;

  // The strict-form test that Base64Decode applies, shared by all
  // implementations. On failure the error says what is wrong and where.
  static Status IsCanonicalBase64(std::string_view text);
  // The number of "=" that end `text`: 0, 1 or 2.
  static std::size_t Base64Padding(std::string_view text);
  // The key and IV sizes that AES-256-CBC takes, checked alike by all
  // implementations; the error names the wrong one and its size.
  static Status CheckKeyAndIv(std::string_view key, std::string_view iv);
  // The whole number of 16-byte blocks that AES-256-CBC decryption takes,
  // checked alike by all implementations; the error gives the size.
  static Status CheckWholeBlocks(std::string_view cipherText);

protected:
  // The Base64 alphabet of RFC 4648 section 4, for every implementation.
  static constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // The value of each Base64 character, -1 for every other byte. A table, as
  // cipher text is random and a chain of range tests would mispredict.
  static constexpr std::array<signed char, 256> kBase64Values = [] {
    std::array<signed char, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
    return t;
  }();
  static int Base64Value(char c) { return kBase64Values[static_cast<unsigned char>(c)]; }
};

}  // namespace Engine
