/*
 * Converts a six-integer calendar record to and from JSON, and answers day-based questions about
 * it. Reading and writing both walk one table of member names by index, paired with the fields
 * through a helper. The non-throwing reader does all checking, and the nlohmann hook wraps it,
 * turning its error into an exception.
 */
#include "persistence/DateTime.h"

#include <limits>

namespace Vesk {
namespace {

using Json = nlohmann::ordered_json;

// The order must match the array in Member, since an index pairs name and field; it is also the
// order in which to_json writes.
constexpr const char* kMembers[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};

std::int32_t* Member(DateTime& d, int i) {
  std::int32_t* fields[] = {&d.Year, &d.Month, &d.Day, &d.Hour, &d.Minute, &d.Second};
  return fields[i];
}

// Fails on anything but an integer that fits, so 5.0 and "5" are refused.
bool ReadInt32(const Json& value, std::int32_t& out) {
  // Tested first because is_number_integer is also true for unsigned values: 18446744073709551615
  // read as int64 would become -1 and pass.
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
    out = static_cast<std::int32_t>(u);
    return true;
  }
  if (value.is_number_integer()) {
    auto i = value.get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(i);
    return true;
  }
  return false;
}

}  // namespace

// std::tm counts years from 1900 and months from 0: tm_year 121 with tm_mon 2 gives 2021 and 3.
DateTime::DateTime(const std::tm& tm)
    : Year(tm.tm_year + 1900), Month(tm.tm_mon + 1), Day(tm.tm_mday), Hour(tm.tm_hour), Minute(tm.tm_min),
      Second(tm.tm_sec) {}

DateTime DateTime::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTime(local);
}

bool DateTime::IsTheDayPassed() const { return IsTheDayPassed(Now()); }

bool DateTime::IsTheDayPassed(const DateTime& now) const {
  // The first differing field decides, so 1/1/2021 lies after 31/12/2020 despite its smaller month
  // and day.
  if (now.Year != Year) return now.Year > Year;
  if (now.Month != Month) return now.Month > Month;
  return now.Day > Day;
}

DateTime DateTime::TimeUntilNextDay() const {
  // 64-bit while summing so that out-of-range fields cannot overflow; the
  // result of in-range fields always fits.
  std::int64_t t = 86400 - static_cast<std::int64_t>(Second) - 60 * static_cast<std::int64_t>(Minute) -
                   3600 * static_cast<std::int64_t>(Hour);
  // For 7:08:09, t is 60711, which splits into 16 hours, 51 minutes and 51 seconds.
  return DateTime(0, 0, 0, static_cast<std::int32_t>(t / 3600), static_cast<std::int32_t>((t % 3600) / 60),
                  static_cast<std::int32_t>((t % 3600) % 60));
}

std::string DateTime::ToString() const {
  return std::to_string(Day) + "/" + std::to_string(Month) + "/" + std::to_string(Year) + "/" + std::to_string(Hour) +
         ":" + std::to_string(Minute) + ":" + std::to_string(Second);
}

Engine::Result<DateTime> DateTime::FromJson(const Json& json) {
  if (!json.is_object()) {
    return Engine::Error{"DateTime must be a JSON object"};
  }
  DateTime out;
  for (int i = 0; i < 6; ++i) {
    auto it = json.find(kMembers[i]);
    if (it == json.end()) {
      return Engine::Error{std::string("DateTime member \"") + kMembers[i] + "\" is missing"};
    }
    if (!ReadInt32(*it, *Member(out, i))) {
      return Engine::Error{std::string("DateTime member \"") + kMembers[i] + "\" must be a 32-bit integer"};
    }
  }
  // All six names were found above, so another size means extra members; the search only names the
  // first.
  if (json.size() != 6) {
    for (const auto& item : json.items()) {
      bool known = false;
      for (const char* m : kMembers) known = known || item.key() == m;
      if (!known) {
        return Engine::Error{"DateTime has an unknown member \"" + item.key() + "\""};
      }
    }
  }
  return out;
}

void to_json(Json& json, const DateTime& value) {
  json = Json::object();
  DateTime copy = value;
  for (int i = 0; i < 6; ++i) json[kMembers[i]] = *Member(copy, i);
}

void from_json(const Json& json, DateTime& value) {
  Engine::Result<DateTime> read = DateTime::FromJson(json);
  // Thrown before the assignment, so a failed read leaves `value` unchanged.
  if (!read) throw Json::other_error::create(501, read.error().message, &json);
  value = *read;
}

}  // namespace Vesk
