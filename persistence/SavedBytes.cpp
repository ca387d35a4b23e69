#include "persistence/SavedBytes.h"

#include <optional>

#include "persistence/RecordStream.h"

namespace Vesk::SavedBytes {

Engine::Result<std::string> Seal(const std::string& text, const CipherKeys& keys) {
  std::string sealed, error;
  if (!Cryptography::Encrypt(text, keys, sealed, error)) return Engine::Error{error};
  std::optional<std::string> stream = RecordStream::Write(sealed);
  if (!stream) return Engine::Error{"the text is too large for a saved file"};
  return std::move(*stream);
}

Engine::Result<std::string> Unseal(std::string_view bytes, const CipherKeys& keys) {
  std::string sealed, text, error;
  if (!RecordStream::Read(bytes, sealed, error) || !Cryptography::Decrypt(sealed, keys, text, error))
    return Engine::Error{error};
  return text;
}

}  // namespace Vesk::SavedBytes
