#pragma once
// A calendar record of six integers that can be kept in a saved object.
//
//   DateTime stamp = DateTime::Now();            // local time
//   if (stamp.IsTheDayPassed()) GiveDailyReward();
//   DateTime left = stamp.TimeUntilNextDay();    // Hour/Minute/Second only
//   std::string s = stamp.ToString();            // "5/3/2021/7:8:9": day first
//
// The fields are not range-checked. In JSON the record is an object with the
// members "Year", "Month", "Day", "Hour", "Minute", "Second".

#include <nlohmann/json.hpp>

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/base/Result.h"

namespace Vesk {

struct DateTime {
  std::int32_t Year = 0;
  std::int32_t Month = 0;
  std::int32_t Day = 0;
  std::int32_t Hour = 0;
  std::int32_t Minute = 0;
  std::int32_t Second = 0;

  DateTime() = default;
  DateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
           std::int32_t second)
      : Year(year), Month(month), Day(day), Hour(hour), Minute(minute), Second(second) {}
  // From the platform's broken-down time (the time zone is the one `tm` was
  // made in; there is nothing finer than seconds in it).
  DateTime(const std::tm& tm);  // NOLINT(google-explicit-constructor): converts implicitly

  // The current local date and time.
  static DateTime Now();

  // True when the current local date lies after this record's date, in
  // calendar order; the time of day is ignored.
  bool IsTheDayPassed() const;
  bool IsTheDayPassed(const DateTime& now) const;

  // The time from this record's time of day to the next midnight, as a record
  // with zero date fields: 00:00:00 gives 24:00:00, 23:59:59 gives 0:00:01.
  DateTime TimeUntilNextDay() const;

  // "Day/Month/Year/Hour:Minute:Second", plain decimals without leading zeros.
  std::string ToString() const;

  friend bool operator==(const DateTime& a, const DateTime& b) {
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour && a.Minute == b.Minute &&
           a.Second == b.Second;
  }
  friend bool operator!=(const DateTime& a, const DateTime& b) { return !(a == b); }

  // Reads the JSON object form without throwing: an error that names the
  // member at fault. Every member must be present and a 32-bit
  // integer; other members are an error.
  static Engine::Result<DateTime> FromJson(const nlohmann::ordered_json& json);
};

// For nlohmann's get<>/assignment. from_json checks as FromJson does and
// throws nlohmann::json::exception (other_error) on bad input.
void to_json(nlohmann::ordered_json& json, const DateTime& value);
void from_json(const nlohmann::ordered_json& json, DateTime& value);

}  // namespace Vesk
