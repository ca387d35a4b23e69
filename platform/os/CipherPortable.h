#pragma once
// The cipher primitives in plain C++, with no library under them: SHA-1,
// HMAC-SHA1, PBKDF2-HMAC-SHA1, AES-256-CBC and Base64. Cipher::Default() is
// this implementation on every build: the web build has no OpenSSL, and the
// native program does not wait at its start for the loader to map and
// relocate libcrypto (more than the rest of its start-up together). The
// tests hold it against OpenSSL byte for byte.
//
//   const Engine::PortableCipher& c = Engine::PortableCipher::Instance();
//   Engine::Result<std::string> key = c.Pbkdf2HmacSha1(password, salt, 1000, 32);  // as Cipher
//   std::string digest = Engine::PortableCipher::Sha1("abc");  // 20 bytes
//
// The behaviour is Cipher's (see Cipher.h): zero fill to whole blocks and no
// padding, strict Base64, failures returned as Errors. The AES
// rounds look up tables indexed by key-dependent bytes; that is fine for
// saved preferences, not for secrets an attacker can time.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/Cipher.h"

namespace Engine {

class PortableCipher final : public Cipher {
public:
  static const PortableCipher& Instance();

  static std::string Sha1(std::string_view data);
  static std::string HmacSha1(std::string_view key, std::string_view message);

  // SHA-1's block function (one 64-byte block into the five-word state), as
  // the digests above use it: with the processor's SHA instructions where it
  // has them (x86-64, chosen once per process), in plain C++ elsewhere; the
  // key derivation is a few thousand of them. Both forms are reachable so
  // that the tests can hold one against the other; the second falls back
  // to the first where HasShaInstructions() is false.
  static bool HasShaInstructions();
  static void Sha1BlockPortable(std::uint32_t state[5], const unsigned char block[64]);
  static void Sha1BlockWithShaInstructions(std::uint32_t state[5], const unsigned char block[64]);

  Result<std::string> Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                                     std::size_t length) const override;
  Result<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain) const override;
  Result<std::string> AesCbcDecrypt(std::string_view key, std::string_view iv,
                                    std::string_view cipherText) const override;
  std::string Base64Encode(std::string_view bytes) const override;
  Result<std::string> Base64Decode(std::string_view text) const override;
};

}  // namespace Engine
