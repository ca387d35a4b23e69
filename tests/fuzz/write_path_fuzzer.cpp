// Fuzz target for what a saved file passes through when it is written: JSON
// text as slime-save write takes it (the checked reader, one object, the
// compact text), sealed into a saved file's bytes, then read back the way
// slime-save dump and the store read it. The text that comes back is equal
// to what went in (as a JSON tree), or the input was refused with an error;
// nothing crashes, whatever the nesting. The same input read as preference
// tables is written by the store's own writer and must read back to the same
// tables. Besides crashes and sanitizer reports, a broken property aborts.
//
// Built and run by tools/fuzz.sh.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "persistence/JsonText.h"
#include "persistence/PrefsTables.h"
#include "persistence/PrefsText.h"
#include "persistence/SavedBytes.h"

namespace {

using Json = nlohmann::ordered_json;

const Vesk::CipherKeys& Keys() {
  static const Vesk::CipherKeys keys{"書き込みの鍵はここにある", "w8@Tq3#Zk6!Pm1$R", "J5c&Xn2*Lb7^Vh4%"};
  return keys;
}

void Check(bool property) {
  if (!property) std::abort();
}

// The JSON text the saved file of `text` holds once written and read back.
std::string RoundTrip(const std::string& text) {
  Engine::Result<std::string> bytes = Vesk::SavedBytes::Seal(text, Keys());
  Check(bytes.ok());
  Engine::Result<std::string> back = Vesk::SavedBytes::Unseal(*bytes, Keys());
  Check(back.ok());
  return *back;
}

void WriteAsTheToolDoes(const std::string& input) {
  Engine::Result<Json> json = Vesk::ParseJsonText(input);
  if (!json) {
    Check(!json.error().message.empty());
    return;
  }
  if (!json->is_object()) return;
  const std::string text = json->dump(-1, ' ', false, Json::error_handler_t::replace);
  Engine::Result<Json> back = Vesk::ParseJsonText(RoundTrip(text));
  Check(back.ok() && *back == *json);
}

void WriteAsTheStoreDoes(const std::string& input) {
  Vesk::PrefsTables tables;
  if (Engine::Status read = Vesk::PrefsTables::FromJsonText(input, tables); !read) {
    Check(!read.error().message.empty());
    return;
  }
  std::string text;
  Vesk::PrefsText::Write(tables, text);
  Vesk::PrefsTables back;
  Check(Vesk::PrefsTables::FromJsonText(RoundTrip(text), back).ok());
  std::string again;
  Vesk::PrefsText::Write(back, again);
  Check(again == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  WriteAsTheToolDoes(input);
  WriteAsTheStoreDoes(input);
  return 0;
}
