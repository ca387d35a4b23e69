#include "persistence/Cryptography.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <future>
#include <mutex>
#include <vector>

#include "persistence/JsonText.h"
#include "persistence/Utf8.h"
#include "platform/base/Catch.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/AssetFolder.h"
#include "platform/engine/Log.h"
#include "platform/os/Cipher.h"
#include "platform/os/Files.h"
#include "platform/os/Threads.h"

namespace Vesk {
namespace {

using Json = nlohmann::ordered_json;

// Settings files are a few hundred bytes; anything near this is not one.
constexpr std::size_t kMaxKeyFileSize = 64 * 1024;

std::size_t Utf8SequenceAt(const std::string& s, std::size_t i) {
  const auto* data = reinterpret_cast<const unsigned char*>(s.data());
  return Utf8Sequence(data + i, data + s.size());
}

// The offset of the first byte of `s` that starts no well-formed UTF-8
// sequence, or npos.
std::size_t FirstNonUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    // Plain ASCII, the bulk of a saved file, eight bytes at a time.
    while (s.size() - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, s.data() + i, 8);
      if (word & 0x8080808080808080u) break;
      i += 8;
    }
    while (i < s.size() && static_cast<std::uint8_t>(s[i]) < 0x80) ++i;
    if (i == s.size()) break;
    std::size_t n = Utf8SequenceAt(s, i);
    if (n == 0) return i;
    i += n;
  }
  return std::string::npos;
}

// Decodes bytes as UTF-8 the lenient way: each byte that starts no
// well-formed sequence becomes U+FFFD.
std::string ToValidUtf8(std::string&& s) {
  if (FirstNonUtf8(s) == std::string::npos) return std::move(s);
  std::string out;
  out.reserve(s.size() + s.size() / 2);
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = Utf8SequenceAt(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s, i, n);
      i += n;
    }
  }
  return out;
}

// The offset of the first byte of `s` that is not printable ASCII, or npos.
std::size_t FirstNonPrintable(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] < 0x20 || s[i] > 0x7E) return i;
  return std::string::npos;
}

// The setting whose name comes last before `offset` in a settings file's
// text: the one a parse fault at `offset` lies in (or just after).
std::string SettingBefore(const std::string& text, std::size_t offset) {
  std::string found;
  std::size_t best = 0;
  for (const char* name : {"passwordHash", "saltKey", "viKey"}) {
    std::size_t at = text.rfind(std::string("\"") + name + "\"", offset);
    if (at != std::string::npos && (found.empty() || at > best)) {
      found = name;
      best = at;
    }
  }
  return found;
}

// The project's key material, loaded once. The error is logged once, by
// the first caller of Cryptography::Keys (never by the key worker, which
// runs beside the main thread).
struct KeyState {
  std::mutex mutex;
  std::string path = Cryptography::DefaultKeyFile();
  bool loaded = false;
  bool ok = false;
  bool logged = false;
  CipherKeys keys;
  std::string error;
};

KeyState& State() {
  static KeyState state;
  // A process reset forgets the key material and the file chosen for it.
  static const bool forgettable = Engine::ProcessStatics::OnReset([] {
    std::lock_guard lock(state.mutex);
    state.path = Cryptography::DefaultKeyFile();
    state.loaded = false;
    state.ok = false;
    state.logged = false;
    state.keys = {};
    state.error.clear();
  });
  (void)forgettable;
  return state;
}

// Loads the key material on the first call; `state.mutex` is held.
void LoadOnce(KeyState& state) {
  if (state.loaded) return;
  state.loaded = true;
  Engine::Result<CipherKeys> loaded = CipherKeys::Load(state.path);
  state.ok = loaded.ok();
  if (loaded) state.keys = std::move(*loaded);
  else state.error = loaded.error().message;
}

// The keys derived so far, by pass phrase and salt: the inputs are the same
// on every call of a process (the project's settings), and a derivation costs
// more than enciphering a whole saved file, so each is derived once. A key
// being derived is waited for, not derived again. A failed derivation is
// not kept: the next call tries again. A few entries cover the project's
// keys and a tool's or a test's own.
class DerivedKeys {
public:
  Engine::Result<std::string> Get(const CipherKeys& keys) {
    std::promise<Engine::Result<std::string>> promise;
    std::shared_future<Engine::Result<std::string>> key;
    std::uint64_t mine = 0;
    {
      std::lock_guard lock(mutex_);
      for (const Entry& e : entries_)
        if (e.passwordHash == keys.passwordHash && e.saltKey == keys.saltKey) key = e.key;
      if (!key.valid()) {
        if (entries_.size() == kEntries) entries_.erase(entries_.begin());
        key = promise.get_future().share();
        mine = ++made_;
        entries_.push_back({keys.passwordHash, keys.saltKey, key, mine});
      }
    }
    if (!mine) return key.get();  // derived, or being derived by another thread
    derivations_.fetch_add(1, std::memory_order_relaxed);
    Engine::Result<std::string> derived = Engine::Error{"the key could not be derived"};
    if (Engine::Status ran = Engine::Catch([&] { derived = Cryptography::DeriveKey(keys); }); !ran)
      derived = ran.error();
    if (!derived) Forget(mine);
    promise.set_value(derived);
    return derived;
  }

  static DerivedKeys& Get() {
    static DerivedKeys keys;
    return keys;
  }

  std::size_t derivations() const { return derivations_.load(std::memory_order_relaxed); }

private:
  static constexpr std::size_t kEntries = 4;
  struct Entry {
    std::string passwordHash, saltKey;
    std::shared_future<Engine::Result<std::string>> key;
    std::uint64_t id;  // which derivation made it
  };

  void Forget(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.id == id; });
  }

  std::mutex mutex_;
  std::vector<Entry> entries_;
  std::uint64_t made_ = 0;
  std::atomic<std::size_t> derivations_{0};
};

// The key of `keys`, checked first: a derived key is reused only for key
// material whose every setting has its form.
Engine::Result<std::string> KeyOf(const CipherKeys& keys) {
  if (Engine::Status valid = keys.Validate(); !valid) return valid.error();
  return DerivedKeys::Get().Get(keys);
}

}  // namespace

// The errors name the setting and the position of the fault, never the
// value: key material must not end up in a log or on a terminal.
Engine::Status CipherKeys::Validate() const {
  if (passwordHash.empty()) return Engine::Error{"passwordHash is empty"};
  if (std::size_t at = FirstNonUtf8(passwordHash); at != std::string::npos)
    return Engine::Error{"passwordHash is not valid UTF-8 (at byte " + std::to_string(at) + ")"};
  if (std::size_t at = FirstNonPrintable(saltKey); at != std::string::npos)
    return Engine::Error{"saltKey must be printable ASCII characters (byte " + std::to_string(at) + " is not one)"};
  if (saltKey.size() < 8)
    return Engine::Error{"saltKey must be at least 8 printable ASCII characters (it has " +
                         std::to_string(saltKey.size()) + ")"};
  if (std::size_t at = FirstNonPrintable(viKey); at != std::string::npos)
    return Engine::Error{"viKey must be printable ASCII characters (byte " + std::to_string(at) + " is not one)"};
  if (viKey.size() != 16)
    return Engine::Error{"viKey must be exactly 16 printable ASCII characters (it has " + std::to_string(viKey.size()) +
                         ")"};
  return {};
}

Engine::Result<CipherKeys> CipherKeys::FromJson(const Json& json) {
  if (!json.is_object()) return Engine::Error{"key material must be a JSON object"};
  CipherKeys out;
  for (const auto& [name, value] : json.items()) {
    std::string* field = name == "passwordHash" ? &out.passwordHash
                         : name == "saltKey"    ? &out.saltKey
                         : name == "viKey"      ? &out.viKey
                                                : nullptr;
    if (field == nullptr) return Engine::Error{"unknown setting \"" + name + "\""};
    if (!value.is_string()) return Engine::Error{"setting \"" + name + "\" must be a string"};
    *field = value.get<std::string>();
  }
  for (const char* name : {"passwordHash", "saltKey", "viKey"})
    if (!json.contains(name)) return Engine::Error{std::string("setting \"") + name + "\" is missing"};
  if (Engine::Status valid = out.Validate(); !valid) return valid.error();
  return out;
}

Engine::Result<CipherKeys> CipherKeys::Load(const std::string& path) {
  Engine::Result<std::string> text = Engine::Files::Read(path, kMaxKeyFileSize);
  if (!text) return text.error();
  // The parser's own message quotes the text near the fault, which here is
  // key material: only the offset and the setting are told.
  std::optional<std::size_t> faultAt;
  Engine::Result<Json> json = ParseJsonText(*text, JsonErrors::PositionOnly, faultAt);
  if (!json) {
    std::string error = path + ": " + json.error().message;
    if (faultAt) {
      std::string setting = SettingBefore(*text, *faultAt);
      if (!setting.empty()) error += " (in the setting " + setting + ")";
    }
    return Engine::Error{error};
  }
  Engine::Result<CipherKeys> keys = FromJson(*json);
  if (!keys) return Engine::Error{path + ": " + keys.error().message};
  return keys;
}

std::string Cryptography::DefaultKeyFile() { return Engine::DefaultAssetFolder() + "/resources/Cryptography.json"; }

bool Cryptography::UseKeyFile(const std::string& path) {
  KeyState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.loaded) return false;
  state.path = path;
  return true;
}

Engine::Result<CipherKeys> Cryptography::Keys() {
  KeyState& state = State();
  std::lock_guard lock(state.mutex);
  LoadOnce(state);
  if (!state.ok && !state.logged) {
    state.logged = true;
    Engine::Log::Error("Cannot load the cipher key material: " + state.error);
  }
  if (!state.ok) return Engine::Error{"no cipher key material: " + state.error};
  return state.keys;
}

Engine::Worker Cryptography::PrepareKeys() {
  return Engine::Worker([] {
    CipherKeys keys;
    {
      KeyState& state = State();
      std::lock_guard lock(state.mutex);
      LoadOnce(state);
      if (!state.ok) return;  // told by the first Keys()
      keys = state.keys;
    }
    // Enciphering nothing derives the key and sets the block cipher up, as
    // the first open then needs them.
    static_cast<void>(Encrypt("", keys));
  });
}

Engine::Status Cryptography::PrepareKey(const CipherKeys& keys) {
  Engine::Result<std::string> key = KeyOf(keys);
  if (!key) return key.error();
  return {};
}

std::size_t Cryptography::KeysDerived() { return DerivedKeys::Get().derivations(); }

Engine::Result<std::string> Cryptography::DeriveKey(const CipherKeys& keys) {
  if (Engine::Status valid = keys.Validate(); !valid) return valid.error();
  return Engine::Cipher::Default().Pbkdf2HmacSha1(keys.passwordHash, keys.saltKey, kIterations,
                                                 Engine::Cipher::kKeySize);
}

Engine::Result<std::string> Cryptography::Encrypt(const std::string& input, const CipherKeys& keys) {
  const Engine::Cipher& cipher = Engine::Cipher::Default();
  Engine::Result<std::string> key = KeyOf(keys);
  if (!key) return key;
  Engine::Result<std::string> sealed = cipher.AesCbcEncrypt(*key, keys.viKey, input);
  if (!sealed) return sealed;
  return cipher.Base64Encode(*sealed);
}

Engine::Result<std::string> Cryptography::Decrypt(const std::string& encryptedText, const CipherKeys& keys) {
  const Engine::Cipher& cipher = Engine::Cipher::Default();
  // The cipher text's form is checked before any key is derived.
  Engine::Result<std::string> sealed = cipher.Base64Decode(encryptedText);
  if (!sealed) return sealed;
  if (Engine::Status blocks = Engine::Cipher::CheckWholeBlocks(*sealed); !blocks) return blocks.error();
  Engine::Result<std::string> key = KeyOf(keys);
  if (!key) return key;
  Engine::Result<std::string> opened = cipher.AesCbcDecrypt(*key, keys.viKey, *sealed);
  if (!opened) return opened;
  std::string plain = std::move(*opened);
  std::size_t end = plain.find_last_not_of('\0');
  plain.resize(end == std::string::npos ? 0 : end + 1);
  return ToValidUtf8(std::move(plain));
}

Engine::Result<std::string> Cryptography::Encrypt(const std::string& input) {
  Engine::Result<CipherKeys> keys = Keys();
  if (!keys) return keys.error();
  return Encrypt(input, *keys);
}

Engine::Result<std::string> Cryptography::Decrypt(const std::string& encryptedText) {
  Engine::Result<CipherKeys> keys = Keys();
  if (!keys) return keys.error();
  return Decrypt(encryptedText, *keys);
}

}  // namespace Vesk
