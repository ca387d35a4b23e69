// The text cipher of saved files, its key-material settings, and the saved
// file fixture written with the project's keys.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CipherVectors.h"
#include "SaveFiles.h"
#include "persistence/Cryptography.h"
#include "persistence/RecordStream.h"
#include "platform/engine/Log.h"
#include "platform/os/Cipher.h"
#include "platform/os/Threads.h"
#include "support/Succeeds.h"

using SaveFiles::ReadFixture;
using SaveFiles::WriteBytes;
using Vesk::CipherKeys;
using Vesk::Cryptography;

namespace {

std::string MustEncrypt(const std::string& text) { return Must(Cryptography::Encrypt(text)); }
std::string MustDecrypt(const std::string& text) { return Must(Cryptography::Decrypt(text)); }

std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

// Expected values computed with other tools (PBKDF2 and AES-256-CBC from
// OpenSSL's command line) from the shipped settings file.
TEST(Cryptography, ProjectKeysGiveTheKnownCipherText) {
  const CipherKeys keys = Must(Cryptography::Keys());
  const std::string key = Must(Cryptography::DeriveKey(keys));
  EXPECT_EQ(CipherVectors::Hex(key), "92f0c9d5454632f0d55d0ccf9f44e9db11268e7f2d35cadbf429f2b605367ea5");
  EXPECT_EQ(MustEncrypt("Hello, slime!"), "Pt+YjehgUPEeJGMy8nhX7A==");
  EXPECT_EQ(MustEncrypt(std::string(16, 'a')), "dhfyIl3gUNwI4HVeK2lcpQ==");
  EXPECT_EQ(MustEncrypt(std::string(17, 'a')), "dhfyIl3gUNwI4HVeK2lcpdzIZRGddWyoL/L0RCZmfJk=");
}

// The shipped key material has the forms a saved file depends on.
TEST(Cryptography, ShippedSettingsHaveTheRequiredForms) {
  const CipherKeys keys = Must(CipherKeys::Load(Cryptography::DefaultKeyFile()));
  EXPECT_EQ(Utf8Length(keys.passwordHash), 20u);
  EXPECT_EQ(keys.passwordHash.size(), 60u);
  EXPECT_EQ(keys.saltKey.size(), 17u);
  EXPECT_EQ(keys.viKey.size(), 16u);
}

// A save file made with other tools from the project's keys must keep
// reading: if this fails, every player's existing save would be lost.
TEST(Cryptography, ReadsTheSavedFileFixture) {
  const std::string text = MustDecrypt(Must(Vesk::RecordStream::Read(ReadFixture("(PlayerPrefs).zu"))));
  std::string expected = ReadFixture("PlayerPrefs.json");
  ASSERT_FALSE(expected.empty());
  expected.pop_back();  // the fixture's final line break
  EXPECT_EQ(text, expected);
  EXPECT_EQ(Vesk::RecordStream::Write(MustEncrypt(expected)), ReadFixture("(PlayerPrefs).zu"));
}

TEST(Cryptography, EmptyTextStaysEmpty) {
  EXPECT_EQ(MustEncrypt(""), "");
  EXPECT_EQ(MustDecrypt(""), "");
}

TEST(Cryptography, CipherTextLengthFollowsWholeBlocks) {
  EXPECT_EQ(MustEncrypt(std::string(16, 'x')).size(), 24u);
  EXPECT_EQ(MustEncrypt(std::string(17, 'x')).size(), 44u);
  // 15 bytes of UTF-8 in 5 characters, and 16 bytes in 4 four-byte ones.
  EXPECT_EQ(MustEncrypt("スライムだ").size(), 24u);
  EXPECT_EQ(MustEncrypt("\xF0\x9F\x8D\xAD\xF0\x9F\x8D\xAD\xF0\x9F\x8D\xAD\xF0\x9F\x8D\xAD").size(), 24u);
}

TEST(Cryptography, RoundTripsTexts) {
  const std::string texts[] = {
      "a",
      "{\"Int\":{\"Keys\":[\"coins\"],\"Values\":[3]}}",
      "スライムの色はピンク",                      // three-byte characters
      "\xF0\x9F\x8D\xAD candy",                    // a four-byte character
      std::string(32, 'z'),                        // a whole number of blocks
      "0123456789abcde\xC3\xA9",                   // 17 bytes ending in a two-byte character
      std::string("in\0side", 7),                  // U+0000 inside survives
  };
  for (const auto& t : texts) EXPECT_EQ(MustDecrypt(MustEncrypt(t)), t) << t;
}

TEST(Cryptography, TrailingNulCharactersAreLost) {
  EXPECT_EQ(MustDecrypt(MustEncrypt(std::string("end\0\0", 5))), "end");
  EXPECT_EQ(MustDecrypt(MustEncrypt(std::string(16, '\0'))), "");
}

TEST(Cryptography, SameInputGivesSameText) { EXPECT_EQ(MustEncrypt("same"), MustEncrypt("same")); }

TEST(Cryptography, DecryptFailsOnBadBase64AndPartialBlocks) {
  const char* bad[] = {
      "not base64!",
      "Pt+YjehgUPEeJGMy8nhX7A=",  // one character short
      "Pt+YjehgUPEeJGMy8nhX7A==\n",
      "QUJD",                      // "ABC": 3 bytes, not a block
      "Pt+YjehgUPEeJGMy8nhX7EE=",  // 17 bytes
  };
  for (const char* text : bad) {
    Engine::Result<std::string> out = Cryptography::Decrypt(text);
    ASSERT_FALSE(out.ok()) << text;
    EXPECT_FALSE(out.error().message.empty());
  }
}

// Other key material gives other text, not an error, and what comes out is
// still valid UTF-8 (undecodable bytes become U+FFFD).
TEST(Cryptography, OtherKeysGiveWrongTextWithoutFailing) {
  CipherKeys other{"別の鍵です", "another salt!", "0123456789abcdef"};
  const std::string json = "{\"Int\":{\"Keys\":[\"coins\"],\"Values\":[3]}}";
  const std::string sealed = Must(Cryptography::Encrypt(json, other));
  EXPECT_NE(sealed, MustEncrypt(json));
  const std::string text = MustDecrypt(sealed);
  EXPECT_NE(text, json);
  EXPECT_NO_THROW((void)nlohmann::json(text).dump());  // dump throws on invalid UTF-8
}

TEST(CipherKeys, RejectsMalformedSettings) {
  struct Case {
    const char* json;
    const char* errorPart;
  };
  const Case cases[] = {
      {"[]", "JSON object"},
      {R"({"saltKey":"saltsaltsalt","viKey":"0123456789abcdef"})", "passwordHash\" is missing"},
      {R"({"passwordHash":"p","viKey":"0123456789abcdef"})", "saltKey\" is missing"},
      {R"({"passwordHash":"p","saltKey":"saltsaltsalt"})", "viKey\" is missing"},
      {R"({"passwordHash":"p","saltKey":"saltsaltsalt","viKey":"0123456789abcdef","ivKey":"x"})", "ivKey"},
      {R"({"passwordHash":1,"saltKey":"saltsaltsalt","viKey":"0123456789abcdef"})", "must be a string"},
      {R"({"passwordHash":"","saltKey":"saltsaltsalt","viKey":"0123456789abcdef"})", "passwordHash is empty"},
      {R"({"passwordHash":"p","saltKey":"short","viKey":"0123456789abcdef"})", "saltKey"},
      {R"({"passwordHash":"p","saltKey":"saltsalté","viKey":"0123456789abcdef"})", "saltKey"},
      {R"({"passwordHash":"p","saltKey":"saltsaltsalt","viKey":"0123456789abcde"})", "viKey"},
      {R"({"passwordHash":"p","saltKey":"saltsaltsalt","viKey":"0123456789abcdefg"})", "viKey"},
      {R"({"passwordHash":"p","saltKey":"saltsaltsalt","viKey":"0123456789abcdé"})", "viKey"},
  };
  for (const auto& c : cases) {
    Engine::Result<CipherKeys> keys = CipherKeys::FromJson(nlohmann::ordered_json::parse(c.json));
    ASSERT_FALSE(keys.ok()) << c.json;
    EXPECT_NE(keys.error().message.find(c.errorPart), std::string::npos) << c.json << ": " << keys.error().message;
  }
}

TEST(CipherKeys, LoadNamesTheFileAndTheFault) {
  TempDir dir;
  Engine::Result<CipherKeys> absent = CipherKeys::Load(dir.File("absent.json"));
  ASSERT_FALSE(absent.ok());
  EXPECT_NE(absent.error().message.find("absent.json"), std::string::npos) << absent.error().message;
  WriteBytes(dir.File("broken.json"), "{\"passwordHash\": ");
  Engine::Result<CipherKeys> broken = CipherKeys::Load(dir.File("broken.json"));
  ASSERT_FALSE(broken.ok());
  EXPECT_NE(broken.error().message.find("broken.json: not valid JSON"), std::string::npos) << broken.error().message;
}

// Without usable key material every call fails with the reason, logged once;
// nothing is enciphered with empty keys.
TEST(Cryptography, MissingKeyFileFailsEveryCall) {
  TempDir dir;
  Engine::LogCapture log;
  ASSERT_TRUE(Cryptography::UseKeyFile(dir.File("Cryptography.json")));
  Engine::Result<std::string> sealed = Cryptography::Encrypt("text");
  ASSERT_FALSE(sealed.ok());
  EXPECT_NE(sealed.error().message.find("Cryptography.json"), std::string::npos) << sealed.error().message;
  EXPECT_FALSE(Cryptography::Decrypt("").ok());
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Cannot load the cipher key material"));
}

TEST(Cryptography, KeyFileIsFixedOnceLoaded) {
  TempDir dir;
  WriteBytes(dir.File("keys.json"),
             R"({"passwordHash":"テスト用の鍵","saltKey":"test salt 1234","viKey":"ivivivivivivivIV"})");
  ASSERT_TRUE(Cryptography::UseKeyFile(dir.File("keys.json")));
  const std::string sealed = MustEncrypt("x");
  EXPECT_FALSE(Cryptography::UseKeyFile(Cryptography::DefaultKeyFile()));
  CipherKeys test{"テスト用の鍵", "test salt 1234", "ivivivivivivivIV"};
  EXPECT_EQ(sealed, Must(Cryptography::Encrypt("x", test)));
}

// Key material never appears in an error: a fault in a settings file is told
// by the file, the setting and the byte, whether the parser or the form
// checks find it, and the same holds for the line the store logs.
TEST(CipherKeys, ErrorsNameTheSettingAndPositionButNeverTheValue) {
  const std::string secret = "SECRETsecret";
  struct Case {
    const char* name;
    std::string json;
    const char* setting;
    const char* errorPart;
  };
  const Case cases[] = {
      {"raw tab in saltKey",
       R"({"passwordHash":"pass SECRETsecret","saltKey":"SECRET	secret","viKey":"0123456789abcdef"})", "saltKey",
       "at byte 53"},
      {"raw newline in viKey",
       "{\"passwordHash\":\"pass SECRETsecret\",\"saltKey\":\"SECRETsecret\",\"viKey\":\"SECRET\nsecret1234\"}", "viKey",
       "not valid JSON text at byte"},
      {"unclosed passwordHash", R"({"passwordHash":"SECRETsecret)", "passwordHash", "not valid JSON text at byte"},
      {"escaped tab in saltKey",
       R"({"passwordHash":"pass","saltKey":"SECRET\tsecret","viKey":"0123456789abcdef"})", "saltKey",
       "byte 6 is not one"},
      {"escaped control in viKey",
       R"({"passwordHash":"pass","saltKey":"SECRETsecret","viKey":"SECRET\u0001secret123"})", "viKey",
       "byte 6 is not one"},
      {"short viKey", R"({"passwordHash":"pass","saltKey":"SECRETsecret","viKey":"SECRETsecret"})", "viKey",
       "it has 12"},
      {"bad UTF-8 in passwordHash",
       "{\"passwordHash\":\"SECRET\xC3\x28secret\",\"saltKey\":\"saltsaltsalt\",\"viKey\":\"0123456789abcdef\"}",
       "passwordHash", "not valid JSON text at byte 24"},
      {"NUL in viKey", std::string("{\"passwordHash\":\"pass\",\"saltKey\":\"SECRETsecret\",\"viKey\":\"SECRET\0secret12\"}", 74),
       "viKey", "NUL byte at byte 63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.File("keys.json");
    WriteBytes(file, c.json);
    Engine::Result<CipherKeys> keys = CipherKeys::Load(file);
    ASSERT_FALSE(keys.ok());
    const std::string& error = keys.error().message;
    EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.setting), std::string::npos) << error;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
  }
}

// A fault the parser places nowhere names no setting, whatever the file's
// path reads like.
TEST(CipherKeys, AFaultWithoutAPlaceNamesNoSetting) {
  TempDir dir;
  const std::string folder = dir.File("at byte 20");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string file = folder + "/keys.json";
  WriteBytes(file, R"({"passwordHash":"pass","saltKey":"saltsaltsalt","viKey":"0123456789abcdef","n":1e999})");
  Engine::Result<CipherKeys> keys = CipherKeys::Load(file);
  ASSERT_FALSE(keys.ok());
  EXPECT_EQ(keys.error().message, file + ": not valid JSON text: a number is out of range");
}

TEST(Cryptography, TheLoggedKeyFileErrorQuotesNoKeyMaterial) {
  TempDir dir;
  WriteBytes(dir.File("keys.json"),
             R"({"passwordHash":"pass SECRETsecret","saltKey":"SECRET	secret","viKey":"0123456789abcdef"})");
  ASSERT_TRUE(Cryptography::UseKeyFile(dir.File("keys.json")));
  Engine::LogCapture log;
  Engine::Result<std::string> out = Cryptography::Encrypt("text");
  ASSERT_FALSE(out.ok());
  const std::string& error = out.error().message;
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find("saltKey"), std::string::npos) << log.Lines()[0].text;
  EXPECT_EQ(log.Lines()[0].text.find("SECRET"), std::string::npos) << log.Lines()[0].text;
  EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
}

// Keys derived once and kept must be the keys of the material at hand: more
// key sets than are kept, used in turn, each give what a fresh derivation
// gives, and a kept key is never used for material whose form is bad.
TEST(Cryptography, KeptKeysMatchFreshDerivations) {
  std::vector<CipherKeys> sets;
  for (int i = 0; i < 6; ++i)
    sets.push_back({"pass " + std::to_string(i), "salt salt " + std::to_string(i % 3), "0123456789abcdef"});
  sets.push_back({"pass 0", "salt salt 1", "0123456789abcdef"});  // a pass phrase and a salt seen apart
  const Engine::Cipher& cipher = Engine::Cipher::Default();
  for (int round = 0; round < 3; ++round) {
    for (const CipherKeys& keys : sets) {
      SCOPED_TRACE(keys.passwordHash + " / " + keys.saltKey);
      const std::string key = Must(Cryptography::DeriveKey(keys));
      const std::string expected = cipher.Base64Encode(Must(cipher.AesCbcEncrypt(key, keys.viKey, "some text")));
      EXPECT_EQ(Must(Cryptography::Encrypt("some text", keys)), expected);
      EXPECT_EQ(Must(Cryptography::Decrypt(expected, keys)), "some text");
    }
  }
  CipherKeys badIv = sets[0];
  badIv.viKey = std::string("0123456789abcde\x01", 16);
  Engine::Result<std::string> out = Cryptography::Encrypt("x", badIv);
  ASSERT_FALSE(out.ok());
  EXPECT_NE(out.error().message.find("viKey"), std::string::npos) << out.error().message;
}

// The key prepared at a program's start is the one every later call uses:
// callers on several threads at once, while the worker may still be at it,
// all get the project's cipher text, and the key is derived once (not at all
// when an earlier test of the process derived it).
TEST(Cryptography, APreparedKeyIsDerivedOnceForEveryCaller) {
  const std::size_t before = Cryptography::KeysDerived();
  Engine::Worker prepared = Cryptography::PrepareKeys();
  Engine::Result<CipherKeys> keys = Cryptography::Keys();
  ASSERT_TRUE(Succeeds(keys));
  std::vector<std::string> sealed(8), opened(8);
  std::vector<std::thread> callers;
  for (std::size_t i = 0; i < sealed.size(); ++i)
    callers.emplace_back([&, i] {
      sealed[i] = MustEncrypt("Hello, slime!");
      opened[i] = MustDecrypt(sealed[i]);
    });
  for (std::thread& t : callers) t.join();
  prepared.Join();
  const std::string expected = MustEncrypt("Hello, slime!");
  for (std::size_t i = 0; i < sealed.size(); ++i) {
    EXPECT_EQ(sealed[i], expected) << i;
    EXPECT_EQ(opened[i], "Hello, slime!") << i;
  }
  const std::size_t derived = Cryptography::KeysDerived() - before;
  EXPECT_LE(derived, 1u);
  Engine::Worker again = Cryptography::PrepareKeys();
  again.Join();
  EXPECT_EQ(Cryptography::KeysDerived() - before, derived);
}

// A key prepared in a step of its own is the one the calls then use: they
// derive nothing more, and their cipher text is what a fresh derivation
// gives. Key material of a wrong form is refused with the setting named.
TEST(Cryptography, APreparedKeyIsKeptForTheCalls) {
  static int run = 0;  // fresh key material on every repetition of the test
  CipherKeys keys{"the pass phrase of a prepared key " + std::to_string(++run), "salt-of-a-prepared-key",
                  "0123456789abcdef"};
  const std::size_t before = Cryptography::KeysDerived();
  ASSERT_TRUE(Succeeds(Cryptography::PrepareKey(keys)));
  EXPECT_EQ(Cryptography::KeysDerived() - before, 1u);
  ASSERT_TRUE(Succeeds(Cryptography::PrepareKey(keys)));
  Engine::Result<std::string> sealed = Cryptography::Encrypt("Hello, slime!", keys);
  ASSERT_TRUE(Succeeds(sealed));
  Engine::Result<std::string> opened = Cryptography::Decrypt(*sealed, keys);
  ASSERT_TRUE(Succeeds(opened));
  EXPECT_EQ(*opened, "Hello, slime!");
  EXPECT_EQ(Cryptography::KeysDerived() - before, 1u);

  const std::string block(16, 'a');  // a whole block: no zero fill
  Engine::Result<std::string> key = Cryptography::DeriveKey(keys);
  ASSERT_TRUE(Succeeds(key));
  Engine::Result<std::string> direct = Engine::Cipher::Default().AesCbcEncrypt(*key, keys.viKey, block);
  ASSERT_TRUE(Succeeds(direct));
  Engine::Result<std::string> sealedBlock = Cryptography::Encrypt(block, keys);
  ASSERT_TRUE(Succeeds(sealedBlock));
  EXPECT_EQ(*sealedBlock, Engine::Cipher::Default().Base64Encode(*direct));
  EXPECT_EQ(Cryptography::KeysDerived() - before, 1u);

  CipherKeys shortSalt = keys;
  shortSalt.saltKey = "short";
  Engine::Status refused = Cryptography::PrepareKey(shortSalt);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("saltKey"), std::string::npos) << refused.error().message;
}

// A worker that finds no key material says nothing and ends nothing: the
// first call meets the failure and logs it, once, on its own thread.
TEST(Cryptography, PreparingWithoutKeyMaterialLeavesTheFailureToTheFirstCall) {
  TempDir dir;
  ASSERT_TRUE(Cryptography::UseKeyFile(dir.File("Cryptography.json"))) << "the key material was loaded before the test";
  Engine::LogCapture log;
  Cryptography::PrepareKeys().Join();
  EXPECT_TRUE(log.Lines().empty());
  Engine::Result<std::string> sealed = Cryptography::Encrypt("text");
  ASSERT_FALSE(sealed.ok());
  EXPECT_NE(sealed.error().message.find("Cryptography.json"), std::string::npos) << sealed.error().message;
  EXPECT_FALSE(Cryptography::Encrypt("again").ok());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Cannot load the cipher key material"));
}
