#pragma once
// The text cipher of saved files: text -> Base64 cipher text and back.
//
//   Engine::Result<std::string> sealed = Cryptography::Encrypt(json);
//   if (!sealed) ... sealed.error().message ...
//   Engine::Result<std::string> text = Cryptography::Decrypt(*sealed);   // *text == json
//
// The construction: a 32-byte key by PBKDF2-HMAC-SHA1 (1000 iterations) from
// the UTF-8 pass phrase `passwordHash` and the ASCII salt `saltKey`; AES-256
// in CBC mode with the ASCII IV `viKey`; the plaintext zero-filled to whole
// 16-byte blocks; the cipher text as standard Base64. Each key is derived
// once per process and reused (the inputs are fixed settings). There is no
// integrity check: other key material or damaged cipher text gives wrong
// text, not a failure. Decrypt fails on text that is not strict Base64 and
// on cipher text that is not whole blocks; it drops the trailing U+0000
// characters that the zero fill leaves, and turns byte sequences that are not
// UTF-8 into U+FFFD, so its output is always valid UTF-8.
//
// The key material comes from the settings file resources/Cryptography.json
// of the asset folder, loaded once on first use (or from the file named with
// UseKeyFile before that). The file is one JSON object with the three string
// members "passwordHash", "saltKey", "viKey". A missing or malformed file
// makes every call fail with an error that says why (logged once).
//
// Besides the loaded key material and the derived keys, the calls keep no
// state between them, and they are safe from any thread. PrepareKeys takes
// the derivation off the start's critical path:
//
//   Engine::Worker keys = Cryptography::PrepareKeys();  // at the program's start
//   ... the scene loads meanwhile; the first open waits for the key if need be

#include <nlohmann/json.hpp>

#include <string>

#include "platform/base/Result.h"
#include "platform/os/Threads.h"

namespace Vesk {

// The three key-material settings.
struct CipherKeys {
  std::string passwordHash;  // pass phrase: non-empty UTF-8
  std::string saltKey;       // salt: printable ASCII, at least 8 characters
  std::string viKey;         // IV: exactly 16 printable ASCII characters

  // Checks the forms above; the error names the setting and the fault.
  Engine::Status Validate() const;

  static Engine::Result<CipherKeys> FromJson(const nlohmann::ordered_json& json);
  // Reads and validates a settings file; the error names the file.
  static Engine::Result<CipherKeys> Load(const std::string& path);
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
  static Engine::Result<CipherKeys> Keys();
  // Loads the project's key material and derives its key on a worker thread,
  // now, so that the first Encrypt or Decrypt finds the key ready (or waits
  // for it) instead of deriving it itself: a program calls it first thing
  // and keeps the worker until its end. Whatever goes wrong there is left for
  // the first call to meet (and log) on its own thread; the key is still
  // derived once per process.
  static Engine::Worker PrepareKeys();
  // Derives and keeps the key of `keys` now, unless it is kept already, as
  // the first Encrypt or Decrypt with it would (a start-up that comes in
  // steps calls it in a step of its own, on the thread of the calls).
  static Engine::Status PrepareKey(const CipherKeys& keys);
  // How many keys the calls have derived in this process so far (each set of
  // key material once, while it is kept).
  static std::size_t KeysDerived();

  // With the project's key material.
  static Engine::Result<std::string> Encrypt(const std::string& input);
  static Engine::Result<std::string> Decrypt(const std::string& encryptedText);

  // With explicit key material (tools, tests).
  static Engine::Result<std::string> Encrypt(const std::string& input, const CipherKeys& keys);
  static Engine::Result<std::string> Decrypt(const std::string& encryptedText, const CipherKeys& keys);

  // The 32-byte key of `keys`: one PBKDF2 derivation on every call (Encrypt
  // and Decrypt keep the keys they derived).
  static Engine::Result<std::string> DeriveKey(const CipherKeys& keys);
};

}  // namespace Vesk
