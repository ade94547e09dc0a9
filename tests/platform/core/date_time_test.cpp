// Dates in 100 ns ticks: the calendar, formatting and parsing of patterns, and the run's clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "support/client_test.h"

namespace platform {
namespace {

TEST(DateTimeTest, TicksMatchTheCalendar) {
  EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
  // 719162 days lie between year 1 and 1970, and a day has 864000000000 ticks, which multiply to
  // this value.
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621355968000000000LL);
  EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630822816000000000LL);
  // A millisecond is 10000 ticks, so the last one of the calendar starts 9999 ticks before the
  // final tick.
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks(), DateTime::kMaxTicks - 9999);

  const DateTime d(2024, 3, 2, 9, 5, 7, 123);
  EXPECT_EQ(d.Year(), 2024);
  EXPECT_EQ(d.Month(), 3);
  EXPECT_EQ(d.Day(), 2);
  EXPECT_EQ(d.Hour(), 9);
  EXPECT_EQ(d.Minute(), 5);
  EXPECT_EQ(d.Second(), 7);
  EXPECT_EQ(d.Millisecond(), 123);
  EXPECT_EQ(d.DayOfWeek(), DayOfWeek::kSaturday);
  // 31 days of January, 29 of February in a leap year, and 2 of March make 62.
  EXPECT_EQ(d.DayOfYear(), 62);
  EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
  EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), DayOfWeek::kMonday);

  // A century year is a leap year only when it divides by 400, so 1900 has 28 days in February and
  // 2000 has 29.
  EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
  EXPECT_NO_THROW(DateTime(2024, 2, 29));
  EXPECT_THROW(DateTime(2023, 2, 29), FormatError);
  EXPECT_THROW(DateTime(2024, 4, 31), FormatError);
  EXPECT_THROW(DateTime(2024, 1, 1, 24), FormatError);
  EXPECT_THROW(DateTime(0, 1, 1), FormatError);
}

TEST(DateTimeTest, ArithmeticStaysInTheCalendar) {
  // A day that the target month lacks is pulled back to that month's last day, rather than running
  // over into March; AddYears does the same for 29 February.
  EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
  EXPECT_EQ(DateTime(2024, 1, 15).AddMonths(-13), DateTime(2022, 12, 15));
  EXPECT_EQ(DateTime(2023, 12, 31, 23, 59, 59).AddSeconds(1), DateTime(2024, 1, 1));
  EXPECT_EQ(DateTime(2024, 2, 28).AddDays(1), DateTime(2024, 2, 29));
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
  // Fractions count: 1.5 ms times 10000 ticks is 15000.
  EXPECT_EQ(DateTime(2024, 1, 1).AddMilliseconds(1.5).Ticks() - DateTime(2024, 1, 1).Ticks(), 15000);

  // Out of range, including amounts that come from outside data.
  EXPECT_THROW(DateTime(-1), FormatError);
  EXPECT_THROW(DateTime(DateTime::kMaxTicks + 1), FormatError);
  EXPECT_THROW(DateTime(DateTime::kMaxTicks).AddTicks(1), FormatError);
  EXPECT_THROW(DateTime(1, 1, 1).AddTicks(-1), FormatError);
  // The plain sum would overflow a signed 64-bit integer, so the range has to be checked without
  // relying on that sum.
  EXPECT_THROW(DateTime(5).AddTicks(std::numeric_limits<std::int64_t>::max()), FormatError);
  // NaN compares false with every bound, so a simple check for too small or too large would let it
  // through.
  EXPECT_THROW(DateTime(2024, 1, 1).AddSeconds(std::nan("")), FormatError);
  EXPECT_THROW(DateTime(2024, 1, 1).AddDays(1e300), FormatError);
  EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), FormatError);
  // The value fits in 64 bits, but turning milliseconds into ticks multiplies it by 10000, which
  // would overflow.
  EXPECT_THROW(DateTime::FromUnixMilliseconds(std::numeric_limits<std::int64_t>::max()), FormatError);
  EXPECT_THROW(DateTime::FromUnixMilliseconds(std::numeric_limits<std::int64_t>::min()), FormatError);

  const DateTime unix = DateTime::FromUnixMilliseconds(1709370307123);
  EXPECT_EQ(unix.Kind(), DateKind::kUtc);
  EXPECT_EQ(unix.Format("yyyy-MM-dd HH:mm:ss.fff"), "2024-03-02 09:05:07.123");
  EXPECT_EQ(unix.ToUnixMilliseconds(), 1709370307123);
}

TEST(DateTimeTest, FormatsPatterns) {
  const DateTime d(2024, 3, 2, 9, 5, 7, 123);
  const DateTime pm(2024, 3, 2, 13, 5, 7);
  struct Case {
    DateTime date;
    const char* pattern;
    const char* expected;
  };
  // Fraction digits are cut, not rounded: 123 ms gives "12" for ff and "1230000" for fffffff.
  // Midnight is 12 on the 12-hour clock, quotes and a backslash mark literal text, and an unclosed
  // quote simply ends with the pattern.
  const Case cases[] = {
      {d, "yyyy/MM/dd HH:mm:ss", "2024/03/02 09:05:07"},
      {d, "yyyy-MM-dd HH:mm:ss,fff", "2024-03-02 09:05:07,123"},
      {d, "ff f fffffff", "12 1 1230000"},
      {pm, "d/M/yy h:m:s tt", "2/3/24 1:5:7 PM"},
      {DateTime(2024, 3, 2, 0, 0, 0), "hh t", "12 A"},
      {d, "'at' HH\\h", "at 09h"},
      {d, "yyyy'", "2024"},
      {DateTime(5, 1, 1), "yyyy yy y", "0005 05 5"},
      {DateTime(DateTime::kMaxTicks), "yyyy/MM/dd HH:mm:ss.fffffff", "9999/12/31 23:59:59.9999999"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.date.Format(c.pattern), c.expected) << c.pattern;
}

TEST(DateTimeTest, ParsesExactlyThePattern) {
  EXPECT_EQ(DateTime::Parse("2024/03/02 09:05:07", "yyyy/MM/dd HH:mm:ss"), DateTime(2024, 3, 2, 9, 5, 7));
  EXPECT_EQ(DateTime::Parse("2024-03-02 09:05:07,123", "yyyy-MM-dd HH:mm:ss,fff"), DateTime(2024, 3, 2, 9, 5, 7, 123));
  // Single-letter fields accept one digit, and the two-digit year 24 is read as 2024.
  EXPECT_EQ(DateTime::Parse("2/3/24", "d/M/yy"), DateTime(2024, 3, 2));
  // Fields that the pattern does not name fall back to the first day of year 1 at midnight.
  EXPECT_EQ(DateTime::Parse("at 09h", "'at' HH\\h"), DateTime(1, 1, 1, 9, 0, 0));
  // Each text breaks the pattern in one way: month 13, 30 February, no seconds, a trailing space,
  // wrong separators, a one-digit hour for HH, nothing at all, and a two-digit year for yyyy.
  const char* bad[] = {"2024/13/02 09:05:07",
                       "2024/02/30 09:05:07",
                       "2024/03/02 09:05",
                       "2024/03/02 09:05:07 ",
                       "2024-03-02 09:05:07",
                       "2024/03/02 9:05:07",
                       "",
                       "24/03/02 09:05:07"};
  for (const char* text : bad) EXPECT_FALSE(DateTime::Parse(text, "yyyy/MM/dd HH:mm:ss")) << text;
  // A tick resolves seven decimals, so ten fraction letters are refused even though the text has
  // ten digits to match them.
  EXPECT_FALSE(DateTime::Parse("1234567890", "ffffffffff"));
}

using DateTimeClockTest = hrx::test::ClientTest;

TEST_F(DateTimeClockTest, NowFollowsTheRunsClock) {
  EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 1, 1));
  EXPECT_EQ(DateTime::UtcNow().Kind(), DateKind::kUtc);
  Clock().SetLocalOffsetTicks(8 * DateTime::kTicksPerHour);
  // The run starts at midnight UTC, so the 8-hour offset and 61.5 seconds give 08:01:01 local
  // time. The pattern has no fraction and drops the half second, while the Unix time below keeps
  // it and leaves the offset out.
  Clock().AdvanceSeconds(61.5);
  const DateTime now = DateTime::Now();
  EXPECT_EQ(now.Kind(), DateKind::kLocal);
  EXPECT_EQ(now.Format("yyyy/MM/dd HH:mm:ss"), "2024/01/01 08:01:01");
  EXPECT_EQ(now.ToUniversalTime(), DateTime::UtcNow());
  EXPECT_EQ(now.ToUnixMilliseconds(), 1704067261500);
}

}  // namespace
}  // namespace platform
