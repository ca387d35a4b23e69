#pragma once
// Published test vectors of the cipher primitives, shared by the tests of
// every implementation, and hex text of byte strings.
//
//   for (const auto& c : CipherVectors::kPbkdf2) ... CipherVectors::Hex(key) == c.key
//   std::string bytes = CipherVectors::Unhex("000102");

#include <cstddef>
#include <string>
#include <utility>

namespace CipherVectors {

inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

inline std::string Unhex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

struct Pbkdf2Case {
  std::string password, salt;
  int iterations;
  std::size_t length;
  const char* key;  // hex
};

// PBKDF2-HMAC-SHA1, RFC 6070 (the case of 16777216 iterations is left out for
// its run time).
inline const Pbkdf2Case kPbkdf2[] = {
    {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
    {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
    {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
    {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
     "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
    {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
};

struct AesCase {
  const char *key, *iv, *plain, *cipher;  // hex
};

// AES-256-CBC: NIST SP 800-38A F.2.5 / F.2.6, and FIPS 197 appendix C.3 (one
// block, IV 0).
inline constexpr AesCase kAesCbc[] = {
    {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "000102030405060708090a0b0c0d0e0f",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00000000000000000000000000000000",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

// Base64, RFC 4648 section 10: bytes and their text.
inline constexpr std::pair<const char*, const char*> kBase64[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

}  // namespace CipherVectors
