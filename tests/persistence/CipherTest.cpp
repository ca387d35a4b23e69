// The cipher primitives against published test vectors, and the strictness
// of Base64 decoding.

#include <gtest/gtest.h>

#include <string>

#include "CipherVectors.h"
#include "platform/os/Cipher.h"
#include "support/Succeeds.h"

using CipherVectors::Hex;
using CipherVectors::Unhex;
using Engine::Cipher;
using Engine::Result;

// The published vectors are in CipherVectors.h.
TEST(Pbkdf2HmacSha1, MatchesRfc6070Vectors) {
  for (const auto& c : CipherVectors::kPbkdf2) {
    EXPECT_EQ(Hex(Must(Cipher::Default().Pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.length))), c.key) << c.password << " / " << c.iterations;
  }
}

TEST(Pbkdf2HmacSha1, RejectsZeroIterations) {
  Result<std::string> key = Cipher::Default().Pbkdf2HmacSha1("p", "saltsalt", 0, 32);
  ASSERT_FALSE(key);
  EXPECT_FALSE(key.error().message.empty());
}

// NIST SP 800-38A F.2.5 (CBC-AES256.Encrypt) and F.2.6 (Decrypt), and FIPS 197 C.3.
TEST(AesCbc, MatchesSp800_38aCbcAes256) {
  for (const auto& c : CipherVectors::kAesCbc) {
    const std::string key = Unhex(c.key), iv = Unhex(c.iv), plain = Unhex(c.plain);
    const std::string out = Must(Cipher::Default().AesCbcEncrypt(key, iv, plain));
    EXPECT_EQ(Hex(out), c.cipher);
    EXPECT_EQ(Must(Cipher::Default().AesCbcDecrypt(key, iv, out)), plain);
  }
}

// The plaintext is zero-filled to whole blocks, and decryption removes
// nothing: the first vector block with its tail zeroed.
TEST(AesCbc, ZeroFillsToWholeBlocksAndKeepsTheFill) {
  const std::string key = Unhex(CipherVectors::kAesCbc[0].key), iv = Unhex(CipherVectors::kAesCbc[0].iv);
  const Cipher& c = Cipher::Default();
  for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u}) {
    const std::string plain(n, 'x');
    const std::string sealed = Must(c.AesCbcEncrypt(key, iv, plain));
    EXPECT_EQ(sealed.size(), (n + 15) / 16 * 16) << n;
    const std::string back = Must(c.AesCbcDecrypt(key, iv, sealed));
    std::string filled = plain;
    filled.resize(sealed.size(), '\0');
    EXPECT_EQ(back, filled) << n;
  }
}

TEST(AesCbc, RejectsBadKeyIvAndPartialBlocks) {
  const Cipher& c = Cipher::Default();
  const std::string key(32, 'k'), iv(16, 'i');
  EXPECT_FALSE(c.AesCbcEncrypt(std::string(31, 'k'), iv, "abc"));
  EXPECT_FALSE(c.AesCbcEncrypt(key, std::string(15, 'i'), "abc"));
  Result<std::string> out = c.AesCbcDecrypt(key, iv, std::string(17, 'c'));
  ASSERT_FALSE(out);
  EXPECT_NE(out.error().message.find("16-byte blocks"), std::string::npos) << out.error().message;
}

TEST(Base64, MatchesRfc4648Vectors) {
  for (auto [plain, text] : CipherVectors::kBase64) {
    EXPECT_EQ(Cipher::Default().Base64Encode(plain), text);
    EXPECT_EQ(Must(Cipher::Default().Base64Decode(text)), plain) << text;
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
    EXPECT_EQ(Must(Cipher::Default().Base64Decode(text)), input);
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
    Result<std::string> bytes = Cipher::Default().Base64Decode(text);
    ASSERT_FALSE(bytes) << "accepted: " << text;
    EXPECT_NE(bytes.error().message.find("Base64"), std::string::npos) << text << ": " << bytes.error().message;
  }
  EXPECT_FALSE(Cipher::Default().Base64Decode(std::string("Zm9v\0\0\0\0", 8)));
}
