// The cipher primitives against published test vectors, and the strictness
// of Base64 decoding.

#include <gtest/gtest.h>

#include <string>

#include "platform/os/Cipher.h"

using Engine::Cipher;

namespace {

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Unhex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

struct Pbkdf2Case {
  std::string password, salt;
  int iterations;
  std::size_t length;
  const char* expected;
};

}  // namespace

// RFC 6070 (the case of 16777216 iterations is left out for its run time).
TEST(Pbkdf2HmacSha1, MatchesRfc6070Vectors) {
  const Pbkdf2Case cases[] = {
      {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
      {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const auto& c : cases) {
    std::string key, error;
    ASSERT_TRUE(Cipher::Default().Pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.length, key, error)) << error;
    EXPECT_EQ(Hex(key), c.expected) << c.password << " / " << c.iterations;
  }
}

TEST(Pbkdf2HmacSha1, RejectsZeroIterations) {
  std::string key, error;
  EXPECT_FALSE(Cipher::Default().Pbkdf2HmacSha1("p", "saltsalt", 0, 32, key, error));
  EXPECT_FALSE(error.empty());
}

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt) and F.2.6 (Decrypt).
TEST(AesCbc, MatchesSp800_38aCbcAes256) {
  const std::string key = Unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const std::string iv = Unhex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = Unhex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const char* cipher =
      "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
      "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";
  std::string out, back, error;
  ASSERT_TRUE(Cipher::Default().AesCbcEncrypt(key, iv, plain, out, error)) << error;
  EXPECT_EQ(Hex(out), cipher);
  ASSERT_TRUE(Cipher::Default().AesCbcDecrypt(key, iv, out, back, error)) << error;
  EXPECT_EQ(back, plain);
}

// The plaintext is zero-filled to whole blocks, and decryption removes
// nothing: the first vector block with its tail zeroed.
TEST(AesCbc, ZeroFillsToWholeBlocksAndKeepsTheFill) {
  const std::string key = Unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const std::string iv = Unhex("000102030405060708090a0b0c0d0e0f");
  const Cipher& c = Cipher::Default();
  std::string error;
  for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u}) {
    std::string plain(n, 'x'), sealed, back;
    ASSERT_TRUE(c.AesCbcEncrypt(key, iv, plain, sealed, error)) << error;
    EXPECT_EQ(sealed.size(), (n + 15) / 16 * 16) << n;
    ASSERT_TRUE(c.AesCbcDecrypt(key, iv, sealed, back, error)) << error;
    std::string filled = plain;
    filled.resize(sealed.size(), '\0');
    EXPECT_EQ(back, filled) << n;
  }
}

TEST(AesCbc, RejectsBadKeyIvAndPartialBlocks) {
  const Cipher& c = Cipher::Default();
  std::string out, error;
  const std::string key(32, 'k'), iv(16, 'i');
  EXPECT_FALSE(c.AesCbcEncrypt(std::string(31, 'k'), iv, "abc", out, error));
  EXPECT_FALSE(c.AesCbcEncrypt(key, std::string(15, 'i'), "abc", out, error));
  EXPECT_FALSE(c.AesCbcDecrypt(key, iv, std::string(17, 'c'), out, error));
  EXPECT_NE(error.find("16-byte blocks"), std::string::npos) << error;
  EXPECT_TRUE(out.empty());
}

// RFC 4648, section 10.
TEST(Base64, MatchesRfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, text] : cases) {
    EXPECT_EQ(Cipher::Default().Base64Encode(plain), text);
    std::string bytes, error;
    ASSERT_TRUE(Cipher::Default().Base64Decode(text, bytes, error)) << text << ": " << error;
    EXPECT_EQ(bytes, plain);
  }
}

TEST(Base64, RoundTripsEveryByteValueAndLargeInput) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Past the encoder's chunk size, so chunk joins are exercised too.
  std::string large;
  for (int i = 0; i < 700000; ++i) large += static_cast<char>((i * 131) & 0xFF);
  for (const std::string& input : {all, large}) {
    std::string text = Cipher::Default().Base64Encode(input);
    EXPECT_EQ(text.size(), (input.size() + 2) / 3 * 4);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    std::string back, error;
    ASSERT_TRUE(Cipher::Default().Base64Decode(text, back, error)) << error;
    EXPECT_EQ(back, input);
  }
}

TEST(Base64, DecodingIsStrict) {
  const char* bad[] = {
      "Zg",        // length not a multiple of 4
      "Zg=",       // same, with padding
      "Zm9vY",     // 5 characters
      "Zm9v\n",    // trailing line break
      "Zm 9v",     // space inside (and length 5)
      "Zm9v YmFy", // space inside
      "Zm9-",      // URL-safe alphabet
      "Zm9_",      // URL-safe alphabet
      "Zm9*",      // outside every alphabet
      "=Zm9",      // padding first
      "Z=m9",      // padding inside
      "Zm=v",      // padding before a data character
      "Zg==Zg==",  // padding in the middle of the text
      "Z===",      // three padding characters
      "====",      // nothing but padding
      "Zh==",      // non-zero bits under the padding
      "Zm9=",      // non-zero bits under the padding
      "Zm9vYmF\xC3\xA9",  // non-ASCII
  };
  for (const char* text : bad) {
    std::string bytes = "stale", error;
    EXPECT_FALSE(Cipher::Default().Base64Decode(text, bytes, error)) << "accepted: " << text;
    EXPECT_TRUE(bytes.empty()) << text;
    EXPECT_NE(error.find("Base64"), std::string::npos) << text << ": " << error;
  }
  std::string bytes, error;
  EXPECT_FALSE(Cipher::Default().Base64Decode(std::string("Zm9v\0\0\0\0", 8), bytes, error));
}
