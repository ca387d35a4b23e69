// The date-time record: day passing, time to midnight, text, equality, JSON.

#include <gtest/gtest.h>

#include <ctime>

#include "persistence/DateTime.h"

using Vesk::DateTime;

// The expected value is a DateTime used as a duration, with year, month and day all zero. For
// 12:30:15, 45015 seconds have gone, and 86400 - 45015 = 41385 seconds left, which is 11 h 29 min
// 45 s. Exactly midnight gives a full 24 hours, not zero.
TEST(DateTime, TimeUntilNextDay) {
  struct Case {
    int h, m, s;
    int eh, em, es;
  };
  const Case cases[] = {
      {0, 0, 0, 24, 0, 0},
      {23, 59, 59, 0, 0, 1},
      {12, 30, 15, 11, 29, 45},
      {0, 0, 1, 23, 59, 59},
  };
  for (const auto& c : cases) {
    DateTime left = DateTime(2021, 3, 5, c.h, c.m, c.s).TimeUntilNextDay();
    EXPECT_EQ(left, DateTime(0, 0, 0, c.eh, c.em, c.es)) << left.ToString();
  }
}

// Out-of-range fields follow truncating division: the remainder keeps the
// sign of the seconds left.
TEST(DateTime, TimeUntilNextDayPastMidnightIsNegative) {
  // 25:00:01 is 90001 seconds, so 86400 - 90001 = -3601 are left: -1 hour, 0 minutes, -1 second.
  // Flooring division would give -2, 59, 59 instead.
  EXPECT_EQ(DateTime(0, 0, 0, 25, 0, 1).TimeUntilNextDay(), DateTime(0, 0, 0, -1, 0, -1));
}

TEST(DateTime, ToStringPutsTheDayFirst) {
  // Single digits are written without zero padding, so 7:8:9 stays as it is.
  EXPECT_EQ(DateTime(2021, 3, 5, 7, 8, 9).ToString(), "5/3/2021/7:8:9");
  EXPECT_EQ(DateTime(1999, 12, 31, 23, 59, 0).ToString(), "31/12/1999/23:59:0");
}

TEST(DateTime, EqualityComparesAllSixFields) {
  const DateTime base(2021, 3, 5, 7, 8, 9);
  EXPECT_TRUE(base == DateTime(base));
  EXPECT_FALSE(base != DateTime(base));
  // Each entry differs from base in exactly one field, so a field dropped from the comparison
  // makes its own row fail.
  const DateTime others[] = {{2022, 3, 5, 7, 8, 9}, {2021, 4, 5, 7, 8, 9}, {2021, 3, 6, 7, 8, 9},
                             {2021, 3, 5, 8, 8, 9}, {2021, 3, 5, 7, 9, 9}, {2021, 3, 5, 7, 8, 10}};
  for (const auto& o : others) {
    EXPECT_FALSE(base == o) << o.ToString();
    EXPECT_TRUE(base != o) << o.ToString();
  }
}

TEST(DateTime, ConvertsFromThePlatformTime) {
  std::tm tm{};
  tm.tm_year = 2021 - 1900;
  // tm_mon counts from 0 and tm_year from 1900, so 2 means March and the conversion has to add 1
  // and 1900.
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 7;
  tm.tm_min = 8;
  tm.tm_sec = 9;
  // This form of initialization needs an implicit conversion; an explicit constructor would not
  // compile here.
  DateTime d = tm;
  EXPECT_EQ(d, DateTime(2021, 3, 5, 7, 8, 9));
}

// Calendar order of the dates; the time of day does not count.
TEST(DateTime, IsTheDayPassed) {
  struct Case {
    DateTime record, now;
    bool passed;
  };
  // The year must decide before the month, and the month before the day. In the 5 January 2022 row
  // both month and day are below those of 20 December 2021, yet the date is not passed.
  const Case cases[] = {
      {{2021, 1, 31, 12, 0, 0}, {2021, 2, 1, 0, 0, 0}, true},    // next month
      {{2021, 2, 1, 0, 0, 0}, {2021, 2, 1, 23, 59, 59}, false},  // same day, later time
      {{2021, 2, 1, 23, 0, 0}, {2021, 2, 2, 0, 0, 1}, true},     // next day
      {{2021, 12, 31, 0, 0, 0}, {2022, 1, 1, 0, 0, 0}, true},    // next year, smaller day and month
      {{2021, 2, 10, 0, 0, 0}, {2021, 1, 15, 0, 0, 0}, false},   // a later date is not passed
      {{2022, 1, 5, 0, 0, 0}, {2021, 12, 20, 0, 0, 0}, false},   // nor one of next year
      {{2021, 3, 5, 0, 0, 0}, {2021, 3, 4, 0, 0, 0}, false},     // tomorrow
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.record.IsTheDayPassed(c.now), c.passed) << c.record.ToString() << " at " << c.now.ToString();
}

TEST(DateTime, TodayIsNotPassedAndYesterdayIs) {
  DateTime now = DateTime::Now();
  EXPECT_FALSE(now.IsTheDayPassed());
  DateTime lastYear = now;
  // Stepping back a year needs no borrowing across months, and the year alone settles the result.
  lastYear.Year -= 1;
  EXPECT_TRUE(lastYear.IsTheDayPassed());
}

TEST(DateTime, JsonRoundTripAndStrictReading) {
  const DateTime d(2021, 3, 5, 7, 8, 9);
  nlohmann::ordered_json j = d;
  // ordered_json keeps insertion order, so the exact text also fixes the order of the keys; the
  // default json type would sort them.
  EXPECT_EQ(j.dump(), R"({"Year":2021,"Month":3,"Day":5,"Hour":7,"Minute":8,"Second":9})");
  EXPECT_EQ(j.get<DateTime>(), d);

  // Each text breaks one rule: not an object, a missing key, a string for a number, a fraction, a
  // value one above the largest 32-bit int, an unknown key.
  const char* bad[] = {
      R"([])",
      R"({"Year":2021,"Month":3,"Day":5,"Hour":7,"Minute":8})",
      R"({"Year":2021,"Month":3,"Day":5,"Hour":7,"Minute":8,"Second":"9"})",
      R"({"Year":2021,"Month":3,"Day":5,"Hour":7,"Minute":8,"Second":9.5})",
      R"({"Year":2147483648,"Month":3,"Day":5,"Hour":7,"Minute":8,"Second":9})",
      R"({"Year":2021,"Month":3,"Day":5,"Hour":7,"Minute":8,"Second":9,"Millisecond":1})",
  };
  for (const char* text : bad) {
    Engine::Result<DateTime> out = DateTime::FromJson(nlohmann::ordered_json::parse(text));
    ASSERT_FALSE(out.ok()) << text;
    EXPECT_FALSE(out.error().message.empty());
    // The same text was already parsed above without throwing, so the exception here comes from
    // the conversion, which throws where FromJson returns an error.
    EXPECT_THROW(nlohmann::ordered_json::parse(text).get<DateTime>(), nlohmann::json::exception) << text;
  }
}
