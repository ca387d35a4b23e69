#pragma once
// The bytes of an enciphered saved file and the text they hold: the one
// place where the cipher and the record stream are put together, for the
// store, the slime-save tool and the fuzzers.
//
//   Engine::Result<std::string> bytes = SavedBytes::Seal(jsonText, keys);   // the file's bytes
//   Engine::Result<std::string> text = SavedBytes::Unseal(*bytes, keys);    // == jsonText
//
// Seal enciphers the text (Cryptography::Encrypt) and wraps the Base64
// cipher text as the one string of a record stream (RecordStream.h); it
// fails only without usable key material or for a text beyond the record
// stream's limit. Unseal undoes both and fails on bytes that are not such a
// stream or not strict Base64 cipher text of whole blocks; as with Decrypt,
// other key material gives wrong text, not a failure. The errors say which
// step failed and why; they name no file (the caller does).

#include <cstddef>
#include <string>
#include <string_view>

#include "persistence/Cryptography.h"
#include "platform/base/Result.h"

namespace Vesk::SavedBytes {

// Saved files are a few kilobytes; a file far beyond this is not one of
// ours, and reading it would only fill the memory.
constexpr std::size_t kMaxFileSize = 256u * 1024 * 1024;

Engine::Result<std::string> Seal(const std::string& text, const CipherKeys& keys);
Engine::Result<std::string> Unseal(std::string_view bytes, const CipherKeys& keys);

}  // namespace Vesk::SavedBytes
