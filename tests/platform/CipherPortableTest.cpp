// The portable cipher (every build's) against published test vectors, and
// against OpenSSL's over random inputs: the same bytes out, the same failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>

#include "persistence/CipherVectors.h"
#include "platform/os/Cipher.h"
#include "platform/os/CipherPortable.h"
#include "platform/OpenSslCipher.h"
#include "support/Succeeds.h"

using CipherVectors::Hex;
using CipherVectors::Unhex;
using Engine::Cipher;
using Engine::PortableCipher;
using Engine::Result;

namespace {

const PortableCipher& Portable() { return PortableCipher::Instance(); }

std::string RandomBytes(std::mt19937& rng, std::size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

}  // namespace

// FIPS 180-2 appendix A and the usual short messages.
TEST(PortableSha1, MatchesPublishedDigests) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(PortableCipher::Sha1(c.message)), c.digest) << c.message.substr(0, 20);
}

// Messages of every length around the 64-byte block and the 56-byte mark
// where the length field no longer fits, against OpenSSL through HMAC's
// definition with a key longer than a block (which is hashed first).
TEST(PortableSha1, HandlesEveryLengthAroundTheBlockSize) {
  std::mt19937 rng(7);
  for (std::size_t n = 0; n < 200; ++n) {
    std::string message = RandomBytes(rng, n);
    std::string longKey = RandomBytes(rng, 65 + n);
    // PBKDF2 with one iteration and 20 bytes is HMAC(password, salt || 1).
    Result<std::string> viaOpenSsl = Tests::OpenSsl().Pbkdf2HmacSha1(longKey, message, 1, 20);
    ASSERT_TRUE(Succeeds(viaOpenSsl));
    EXPECT_EQ(Hex(PortableCipher::HmacSha1(longKey, message + std::string("\0\0\0\1", 4))), Hex(*viaOpenSsl)) << n;
  }
}

// The block function with the processor's SHA instructions against the
// plain one, chained over random blocks from the standard and from random
// states: where the processor has no such instructions, both are the plain one.
TEST(PortableSha1, BlockFunctionIsTheSameWithTheProcessorsShaInstructions) {
  std::mt19937 rng(11);
  std::uint32_t viaInstructions[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::uint32_t plain[5];
  std::copy(std::begin(viaInstructions), std::end(viaInstructions), plain);
  for (int i = 0; i < 500; ++i) {
    if (i % 100 == 50)
      for (int k = 0; k < 5; ++k) viaInstructions[k] = plain[k] = static_cast<std::uint32_t>(rng());
    const std::string block = RandomBytes(rng, 64);
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    PortableCipher::Sha1BlockWithShaInstructions(viaInstructions, bytes);
    PortableCipher::Sha1BlockPortable(plain, bytes);
    ASSERT_TRUE(std::equal(std::begin(plain), std::end(plain), std::begin(viaInstructions))) << "block " << i;
  }
  // The digests go through the chosen one.
  EXPECT_EQ(Hex(PortableCipher::Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  if (!PortableCipher::HasShaInstructions()) GTEST_SKIP() << "this processor has no SHA instructions";
}

// RFC 2202 section 3.
TEST(PortableHmacSha1, MatchesRfc2202Vectors) {
  const struct {
    std::string key, data;
    const char* mac;
  } cases[] = {
      {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
      {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {Unhex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
       "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(PortableCipher::HmacSha1(c.key, c.data)), c.mac) << c.data;
}

// RFC 6070 (CipherVectors.h).
TEST(PortablePbkdf2, MatchesRfc6070Vectors) {
  for (const auto& c : CipherVectors::kPbkdf2) {
    Result<std::string> key = Portable().Pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.length);
    ASSERT_TRUE(Succeeds(key));
    EXPECT_EQ(Hex(*key), c.key) << c.password << " / " << c.iterations;
  }
}

TEST(PortablePbkdf2, RejectsZeroIterationsLikeOpenSsl) {
  Result<std::string> key = Portable().Pbkdf2HmacSha1("p", "saltsalt", 0, 32);
  ASSERT_FALSE(key);
  EXPECT_FALSE(key.error().message.empty());
  EXPECT_FALSE(Tests::OpenSsl().Pbkdf2HmacSha1("p", "saltsalt", 0, 32));
}

// NIST SP 800-38A F.2.5 / F.2.6, and FIPS 197 appendix C.3 (CipherVectors.h).
TEST(PortableAesCbc, MatchesPublishedVectors) {
  for (const auto& c : CipherVectors::kAesCbc) {
    Result<std::string> out = Portable().AesCbcEncrypt(Unhex(c.key), Unhex(c.iv), Unhex(c.plain));
    ASSERT_TRUE(Succeeds(out));
    EXPECT_EQ(Hex(*out), c.cipher);
    Result<std::string> back = Portable().AesCbcDecrypt(Unhex(c.key), Unhex(c.iv), *out);
    ASSERT_TRUE(Succeeds(back));
    EXPECT_EQ(Hex(*back), c.plain);
  }
}

// Wrong sizes fail on both implementations, with the same text.
TEST(PortableAesCbc, RejectsWhatOpenSslRejects) {
  const std::string key(32, 'k'), iv(16, 'i');
  const struct {
    std::string key, iv, data;
    bool decrypt;
  } cases[] = {
      {std::string(31, 'k'), iv, "x", false},
      {std::string(33, 'k'), iv, "x", true},
      {key, std::string(15, 'i'), "x", false},
      {key, std::string(17, 'i'), std::string(16, 'x'), true},
      {key, iv, std::string(15, 'x'), true},
      {key, iv, std::string(17, 'x'), true},
  };
  for (const auto& c : cases) {
    Result<std::string> out = c.decrypt ? Portable().AesCbcDecrypt(c.key, c.iv, c.data)
                                        : Portable().AesCbcEncrypt(c.key, c.iv, c.data);
    Result<std::string> openSslOut = c.decrypt ? Tests::OpenSsl().AesCbcDecrypt(c.key, c.iv, c.data)
                                              : Tests::OpenSsl().AesCbcEncrypt(c.key, c.iv, c.data);
    ASSERT_FALSE(out) << c.key.size() << "/" << c.iv.size() << "/" << c.data.size();
    ASSERT_FALSE(openSslOut);
    EXPECT_EQ(out.error().message, openSslOut.error().message);
  }
}

// RFC 4648 section 10 (CipherVectors.h), both ways.
TEST(PortableBase64, MatchesRfc4648Vectors) {
  for (const auto& [plain, text] : CipherVectors::kBase64) {
    EXPECT_EQ(Portable().Base64Encode(plain), text);
    Result<std::string> bytes = Portable().Base64Decode(text);
    ASSERT_TRUE(bytes) << text << ": " << bytes.error().message;
    EXPECT_EQ(*bytes, plain);
  }
}

TEST(PortableBase64, RejectsWhatTheNativeDecoderRejects) {
  const std::string bad[] = {"Zg=",  "Zg",   "Zh==", "Zm9=", "Z===", "=Zg=", "Zg==Zg==", "Zm9v\n",
                             "Zm 9", "Zm-v", "Zm_v", "Zm9v====", std::string("Zm9v\0\0\0\0", 8)};
  for (const std::string& text : bad) {
    Result<std::string> bytes = Portable().Base64Decode(text);
    Result<std::string> openSslBytes = Tests::OpenSsl().Base64Decode(text);
    ASSERT_FALSE(bytes) << "accepted: " << text;
    ASSERT_FALSE(openSslBytes) << text;
    EXPECT_EQ(bytes.error().message, openSslBytes.error().message);
  }
}

// Random inputs of many sizes: every operation gives OpenSSL's bytes.
TEST(PortableCipher, AgreesWithOpenSslOnRandomInputs) {
  std::mt19937 rng(20240611);
  const Cipher& openSsl = Tests::OpenSsl();
  for (int round = 0; round < 300; ++round) {
    const std::string key = RandomBytes(rng, 32), iv = RandomBytes(rng, 16);
    const std::string plain = RandomBytes(rng, rng() % 300);

    std::string mine = Must(Portable().AesCbcEncrypt(key, iv, plain));
    std::string theirs = Must(openSsl.AesCbcEncrypt(key, iv, plain));
    ASSERT_EQ(Hex(mine), Hex(theirs)) << "plain of " << plain.size() << " bytes";
    std::string filled = plain;
    filled.resize(theirs.size(), '\0');
    ASSERT_EQ(Must(Portable().AesCbcDecrypt(key, iv, theirs)), filled);

    // Decrypting random whole blocks (not made by encryption) agrees too.
    const std::string junk = RandomBytes(rng, 16 * (rng() % 8));
    ASSERT_EQ(Hex(Must(Portable().AesCbcDecrypt(key, iv, junk))), Hex(Must(openSsl.AesCbcDecrypt(key, iv, junk))));

    const std::string text = openSsl.Base64Encode(plain);
    ASSERT_EQ(Portable().Base64Encode(plain), text);
    ASSERT_EQ(Must(Portable().Base64Decode(text)), plain);

    // Passwords shorter and longer than a SHA-1 block, keys of one to four
    // digest blocks, the number of iterations varied.
    const std::string password = RandomBytes(rng, rng() % 100), salt = RandomBytes(rng, rng() % 40);
    const int iterations = 1 + static_cast<int>(rng() % 50);
    const std::size_t length = 1 + rng() % 80;
    ASSERT_EQ(Hex(Must(Portable().Pbkdf2HmacSha1(password, salt, iterations, length))),
              Hex(Must(openSsl.Pbkdf2HmacSha1(password, salt, iterations, length))))
        << password.size() << "/" << salt.size() << "/" << iterations << "/" << length;
  }
}

// The save files' construction: key material as the game ships it (UTF-8
// pass phrase, 1000 iterations), a JSON text, Base64 of the cipher text.
TEST(PortableCipher, SealsASaveTextAsOpenSslDoes) {
  const std::string password = "\xe3\x82\xb9\xe3\x83\xa9\xe3\x82\xa4\xe3\x83\xa0 pass phrase";
  const std::string salt = "q7#Lm2@Rx9!Tb4$Wz", iv = "H3v&Kp8*Nd5^Qs1%";
  const std::string json = R"({"intDict":{"best":3},"stringDict":{"name":"Sl\u00efme"}})";
  const std::string key = Must(Portable().Pbkdf2HmacSha1(password, salt, 1000, 32));
  const std::string openSslKey = Must(Tests::OpenSsl().Pbkdf2HmacSha1(password, salt, 1000, 32));
  ASSERT_EQ(Hex(key), Hex(openSslKey));
  const std::string sealed = Must(Portable().AesCbcEncrypt(key, iv, json));
  const std::string openSslSealed = Must(Tests::OpenSsl().AesCbcEncrypt(openSslKey, iv, json));
  EXPECT_EQ(Portable().Base64Encode(sealed), Tests::OpenSsl().Base64Encode(openSslSealed));
}
