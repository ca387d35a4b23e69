/*
 * Joins encryption and record framing in both directions, stopping at the first step that fails.
 */
#include "persistence/SavedBytes.h"

#include <optional>

#include "persistence/RecordStream.h"

namespace Vesk::SavedBytes {

Engine::Result<std::string> Seal(const std::string& text, const CipherKeys& keys) {
  Engine::Result<std::string> sealed = Cryptography::Encrypt(text, keys);
  if (!sealed) return sealed;
  std::optional<std::string> stream = RecordStream::Write(*sealed);
  // Write's empty result carries no message, so the error is worded here.
  if (!stream) return Engine::Error{"the text is too large for a saved file"};
  // Moving out of the local optional spares a copy of the whole stream.
  return std::move(*stream);
}

Engine::Result<std::string> Unseal(std::string_view bytes, const CipherKeys& keys) {
  Engine::Result<std::string> sealed = RecordStream::Read(bytes);
  if (!sealed) return sealed;
  return Cryptography::Decrypt(*sealed, keys);
}

}  // namespace Vesk::SavedBytes
