#pragma once
// The text cipher of saved files: text -> Base64 cipher text and back.
//
//   std::string sealed, text, error;
//   if (!Cryptography::Encrypt(json, sealed, error)) ...
//   if (!Cryptography::Decrypt(sealed, text, error)) ...   // text == json
//
// The construction: a 32-byte key by PBKDF2-HMAC-SHA1 (1000 iterations) from
// the UTF-8 pass phrase `passwordHash` and the ASCII salt `saltKey`; AES-256
// in CBC mode with the ASCII IV `viKey`; the plaintext zero-filled to whole
// 16-byte blocks; the cipher text as standard Base64. Each key is derived
// once per process and reused (the inputs are fixed settings). There is no integrity check: other key material or
// damaged cipher text gives wrong text, not a failure. Decrypt fails on text
// that is not strict Base64 and on cipher text that is not whole blocks; it
// drops the trailing U+0000 characters that the zero fill leaves, and turns
// byte sequences that are not UTF-8 into U+FFFD, so its output is always
// valid UTF-8.
//
// The key material comes from the settings file resources/Cryptography.json
// of the asset folder, loaded once on first use (or from the file named with
// UseKeyFile before that). The file is one JSON object with the three string
// members "passwordHash", "saltKey", "viKey". A missing or malformed file
// makes every call fail with an error that says why (logged once).
//
// The calls keep no state between them and are safe from any thread.

#include <nlohmann/json.hpp>

#include <string>

namespace Vesk {

// The three key-material settings.
struct CipherKeys {
  std::string passwordHash;  // pass phrase: non-empty UTF-8
  std::string saltKey;       // salt: printable ASCII, at least 8 characters
  std::string viKey;         // IV: exactly 16 printable ASCII characters

  // Checks the forms above; on failure `error` names the setting and the fault.
  bool Validate(std::string& error) const;

  static bool FromJson(const nlohmann::ordered_json& json, CipherKeys& keys, std::string& error);
  // Reads and validates a settings file; the error names the file.
  static bool Load(const std::string& path, CipherKeys& keys, std::string& error);
};

class Cryptography {
public:
  static constexpr int kIterations = 1000;

  Cryptography() = default;

  // The settings file resources/Cryptography.json in the default asset folder.
  static std::string DefaultKeyFile();
  // Chooses the settings file before the first use. Returns false (and
  // changes nothing) once the key material has been loaded.
  static bool UseKeyFile(const std::string& path);
  // The project's key material, loading it on the first call.
  static bool Keys(CipherKeys& keys, std::string& error);

  // With the project's key material.
  static bool Encrypt(const std::string& input, std::string& output, std::string& error);
  static bool Decrypt(const std::string& encryptedText, std::string& output, std::string& error);

  // With explicit key material (tools, tests).
  static bool Encrypt(const std::string& input, const CipherKeys& keys, std::string& output, std::string& error);
  static bool Decrypt(const std::string& encryptedText, const CipherKeys& keys, std::string& output,
                      std::string& error);

  // The 32-byte key of `keys`: one PBKDF2 derivation on every call (Encrypt
  // and Decrypt keep the keys they derived).
  static bool DeriveKey(const CipherKeys& keys, std::string& key, std::string& error);
};

}  // namespace Vesk
