#pragma once
// Fast JSON text of the preference tables, without a JSON tree in between.
//
//   std::string text;
//   PrefsText::Write(tables, text);            // == tables.ToJson().dump() (compact, U+FFFD for bad UTF-8)
//   PrefsTables back;
//   if (!PrefsText::TryRead(text, back)) ...   // not in the plain form: use PrefsTables::FromJson
//
// Write gives byte for byte the text that nlohmann's serializer makes of
// PrefsTables::ToJson(), which is the text of the tables' field description.
// TryRead accepts the plain form of that text (the ten tables in any order,
// each at most once, with their Keys and Values lists; every value in the
// form Write gives it; white space anywhere JSON allows it) and reads it into
// exactly what PrefsTables::FromJson would. Anything else (an unknown member,
// a null list, a number of the wrong kind, invalid escapes or UTF-8, text
// after the end) returns false and leaves `out` unchanged, so the caller can
// take the general reader, which accepts or reports it.

#include <string>
#include <string_view>

#include "persistence/PrefsTables.h"

namespace Vesk::PrefsText {

void Write(const PrefsTables& tables, std::string& out);
bool TryRead(std::string_view text, PrefsTables& out);

}  // namespace Vesk::PrefsText
