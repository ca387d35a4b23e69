// Fuzz target for everything a saved file passes through when it is read:
// the record stream, Base64, the decipher, the JSON text and the preference
// tables. Each input is tried as a whole file, as Base64 cipher text and as
// JSON text. Besides crashes and sanitizer reports it checks these
// properties: a string the record-stream reader returns is written back to a
// stream that reads to the same string; Base64 that decodes is canonical
// (encoding the bytes gives the same text); tables that were read are
// written to JSON text that reads back to the same text; the direct JSON
// reader reads nothing that the general one reads differently or refuses;
// the direct writer gives the general serializer's text.
//
// Built and run by tools/fuzz.sh.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "persistence/Cryptography.h"
#include "persistence/DateTime.h"
#include "persistence/PrefsTables.h"
#include "persistence/PrefsText.h"
#include "persistence/RecordStream.h"
#include "platform/os/Cipher.h"

namespace {

const Vesk::CipherKeys& Keys() {
  static const Vesk::CipherKeys keys{"スライムの魔法は秘密のレシピで作るのです", "q7#Lm2@Rx9!Tb4$Wz",
                                     "H3v&Kp8*Nd5^Qs1%"};
  return keys;
}

void Check(bool property) {
  if (!property) std::abort();
}

std::string GeneralText(const Vesk::PrefsTables& t) {
  return t.ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void ReadJson(const std::string& text) {
  Vesk::PrefsTables tables;
  const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  Vesk::PrefsTables direct;
  if (Vesk::PrefsText::TryRead(text, direct)) {
    Vesk::PrefsTables general;
    Check(!json.is_discarded() && Vesk::PrefsTables::FromJson(json, general).ok());
    Check(GeneralText(general) == GeneralText(direct));
  }
  if (Vesk::PrefsTables::FromJsonText(text, tables)) {
    std::string written = tables.ToJsonText();
    Check(written == GeneralText(tables));
    Vesk::PrefsTables again;
    Check(Vesk::PrefsTables::FromJsonText(written, again).ok());
    Check(again.ToJsonText() == written);
  }
  if (!json.is_discarded()) {
    if (Engine::Result<Vesk::DateTime> date = Vesk::DateTime::FromJson(json)) (void)date->TimeUntilNextDay().ToString();
  }
}

void ReadCipherText(const std::string& base64) {
  if (Engine::Result<std::string> bytes = Engine::Cipher::Default().Base64Decode(base64))
    Check(Engine::Cipher::Default().Base64Encode(*bytes) == base64);
  if (Engine::Result<std::string> text = Vesk::Cryptography::Decrypt(base64, Keys())) ReadJson(*text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (Engine::Result<std::string> text = Vesk::RecordStream::Read(input)) {
    auto bytes = Vesk::RecordStream::Write(*text);
    Check(bytes.has_value());
    Engine::Result<std::string> again = Vesk::RecordStream::Read(*bytes);
    Check(again && *again == *text);
    ReadCipherText(*text);
  }
  ReadCipherText(input);
  ReadJson(input);
  return 0;
}
