/*
 * Converts between tick counts and calendar fields, does date arithmetic, and formats and parses
 * dates by pattern. DateToTicks turns a checked date into ticks and Civil turns ticks back into
 * year, month and day for the getters, AddMonths and Format. Arithmetic in fixed units ends in
 * AddTicks, where the tick constructor checks the range; months go through the calendar instead.
 * The current time and the local offset come from GetClock. Values out of range raise FormatError,
 * which Parse turns into an empty result.
 */
#include "platform/core/date_time.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/error.h"

namespace platform {
namespace {

// Days of the year before each month, with the year's length last, so month m has days[m] - days[m
// - 1] days.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// Counts 365 days for each earlier year plus the leap days among them: for 2001, y is 2000 and the
// sum is 730000 + 500 - 20 + 5 = 730485.
std::int64_t DaysBeforeYear(int year) {
  const std::int64_t y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

std::int64_t DateToTicks(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) throw FormatError("date out of range");
  const int* days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  // The month must already be known to be 1 to 12, since it indexes the table. For February 2023
  // the limit is 59 - 31 = 28.
  if (day < 1 || day > days[month] - days[month - 1]) throw FormatError("day out of range");
  return (DaysBeforeYear(year) + days[month - 1] + day - 1) * DateTime::kTicksPerDay;
}

// Pads with zeros on the left but never cuts: 7 at width 2 becomes 07, while 2024 at width 2 stays
// 2024.
void AppendNumber(std::string& out, std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

int RunLength(std::string_view pattern, std::size_t at) {
  std::size_t end = at;
  while (end < pattern.size() && pattern[end] == pattern[at]) ++end;
  return static_cast<int>(end - at);
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateKind kind)
    : kind_(kind) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999) {
    throw FormatError("time of day out of range");
  }
  ticks_ = DateToTicks(year, month, day) + hour * kTicksPerHour + minute * kTicksPerMinute +
           second * kTicksPerSecond + millisecond * kTicksPerMillisecond;
}

DateTime DateTime::UtcNow() { return DateTime(GetClock().UtcTicks(), DateKind::kUtc); }

DateTime DateTime::Now() {
  Clock& clock = GetClock();
  // The clock is read once, so the offset is the one for the very instant it is added to.
  const std::int64_t utc = clock.UtcTicks();
  return DateTime(utc + clock.LocalOffsetTicks(utc), DateKind::kLocal);
}

void DateTime::ThrowOutOfRange() { throw FormatError("date out of range"); }

DateTime DateTime::FromUnixMilliseconds(std::int64_t ms) {
  constexpr std::int64_t kMinMs = -kUnixEpochTicks / kTicksPerMillisecond;
  constexpr std::int64_t kMaxMs = (kMaxTicks - kUnixEpochTicks) / kTicksPerMillisecond;
  // Checked in milliseconds, before the multiplication by 10000 below, which could otherwise
  // overflow.
  if (ms < kMinMs || ms > kMaxMs) ThrowOutOfRange();
  return DateTime(kUnixEpochTicks + ms * kTicksPerMillisecond, DateKind::kUtc);
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) throw FormatError("month out of range");
  const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  return days[month] - days[month - 1];
}

// Takes whole cycles of 400, 100, 4 and 1 years (146097, 36524, 1461 and 365 days) off the day
// number, then looks for the month in the days that remain.
void DateTime::Civil(int& year, int& month, int& day) const {
  std::int64_t n = ticks_ / kTicksPerDay;
  const std::int64_t y400 = n / 146097;
  n -= y400 * 146097;
  std::int64_t y100 = n / 36524;
  // The last day of a 400-year cycle, such as 2000-12-31, leaves n = 146096, and 146096 / 36524 is
  // 4. That day still belongs to the fourth century, so the quotient is held at 3.
  if (y100 == 4) y100 = 3;
  n -= y100 * 36524;
  const std::int64_t y4 = n / 1461;
  n -= y4 * 1461;
  std::int64_t y1 = n / 365;
  // The same correction for 31 December of a leap year, where n = 1460 and 1460 / 365 is 4.
  if (y1 == 4) y1 = 3;
  year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
  n -= y1 * 365;
  const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  // No month is longer than 31 days, so dividing by 32 never starts past the right month and the
  // search only goes forward. In a common year n = 59 starts at month 2, moves to 3 because
  // days[2] is 59, and gives day 1: 1 March.
  int m = static_cast<int>(n >> 5) + 1;
  while (n >= days[m]) ++m;
  month = m;
  day = static_cast<int>(n - days[m - 1] + 1);
}

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}

int DateTime::DayOfYear() const {
  return static_cast<int>(ticks_ / kTicksPerDay - DaysBeforeYear(Year())) + 1;
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
  std::int64_t result = 0;
  // Catches a sum that does not fit 64 bits; one that fits but leaves the calendar is caught by
  // the constructor below.
  if (__builtin_add_overflow(ticks_, ticks, &result)) ThrowOutOfRange();
  return DateTime(result, kind_);
}

DateTime DateTime::AddMilliseconds(double ms) const {
  // Fractions of a tick are rounded to the nearest one. The range test that follows is negated so
  // that a NaN, which fails every comparison, is refused too.
  const double ticks = std::round(ms * static_cast<double>(kTicksPerMillisecond));
  // Beyond the whole calendar either way; also keeps the conversion below defined.
  if (!(std::abs(ticks) <= static_cast<double>(kMaxTicks))) ThrowOutOfRange();
  return AddTicks(static_cast<std::int64_t>(ticks));
}
DateTime DateTime::AddSeconds(double seconds) const { return AddMilliseconds(seconds * 1000.0); }
DateTime DateTime::AddDays(double days) const { return AddMilliseconds(days * 86400000.0); }

DateTime DateTime::AddMonths(int months) const {
  int y, m, d;
  Civil(y, m, d);
  // Ten thousand years either way; the limit also keeps the sum below inside an int.
  if (months > 120000 || months < -120000) ThrowOutOfRange();
  int index = m - 1 + months;
  if (index >= 0) {
    y += index / 12;
    m = index % 12 + 1;
  } else {
    // Division truncates toward zero, so 11 is subtracted first to round down. January minus one
    // month has index -1, which gives (-1 - 11) / 12 = -1 year and month 12 + 0 = 12.
    y += (index - 11) / 12;
    m = 12 + (index + 1) % 12;
  }
  // A day the target month lacks becomes its last one: 31 January plus one month is 28 or 29
  // February. A year outside 1 to 9999 is refused by DateToTicks on the next line.
  d = std::min(d, DaysInMonth(y, m));
  return DateTime(DateToTicks(y, m, d) + TimeOfDayTicks(), kind_);
}

DateTime DateTime::ToUniversalTime() const {
  // A date of unspecified kind is taken as local here, and so in ToUnixMilliseconds, but as UTC in
  // ToLocalTime.
  if (kind_ == DateKind::kUtc) return *this;
  Clock& clock = GetClock();
  // The offset at the local instant is close enough to the one at the matching UTC instant.
  return DateTime(ticks_ - clock.LocalOffsetTicks(ticks_), DateKind::kUtc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateKind::kLocal) return *this;
  return DateTime(ticks_ + GetClock().LocalOffsetTicks(ticks_), DateKind::kLocal);
}

std::int64_t DateTime::ToUnixMilliseconds() const {
  return (ToUniversalTime().ticks_ - kUnixEpochTicks) / kTicksPerMillisecond;
}

std::string DateTime::Format(std::string_view pattern) const {
  int year, month, day;
  Civil(year, month, day);
  std::string out;
  // A run of one repeated character is one token, and its length chooses the form. Quotes and
  // backslashes move `i` themselves and use `continue` to skip the advance at the end of the loop.
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    const int n = RunLength(pattern, i);
    switch (c) {
      case 'y':
        if (n <= 2) AppendNumber(out, year % 100, n);
        else AppendNumber(out, year, n);
        break;
      case 'M':
        AppendNumber(out, month, std::min(n, 2));
        break;
      case 'd':
        AppendNumber(out, day, std::min(n, 2));
        break;
      case 'H':
        AppendNumber(out, Hour(), std::min(n, 2));
        break;
      case 'h': {
        // Hours 0 and 12 both show as 12.
        const int h12 = Hour() % 12 == 0 ? 12 : Hour() % 12;
        AppendNumber(out, h12, std::min(n, 2));
        break;
      }
      case 'm':
        AppendNumber(out, Minute(), std::min(n, 2));
        break;
      case 's':
        AppendNumber(out, Second(), std::min(n, 2));
        break;
      case 'f': {
        const int digits = std::min(n, 7);
        std::int64_t fraction = ticks_ % kTicksPerSecond;
        // A second has seven decimal digits of ticks; the surplus ones are cut, not rounded. With
        // fff, 1234567 loses four digits and gives 123.
        for (int k = digits; k < 7; ++k) fraction /= 10;
        AppendNumber(out, fraction, digits);
        break;
      }
      case 't':
        out += Hour() < 12 ? (n == 1 ? "A" : "AM") : (n == 1 ? "P" : "PM");
        break;
      case '\'': {
        const std::size_t close = pattern.find('\'', i + 1);
        // A quote that is never closed takes the rest of the pattern as its text.
        const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
        out.append(pattern.substr(i + 1, end - i - 1));
        i = close == std::string_view::npos ? pattern.size() : close + 1;
        continue;
      }
      case '\\':
        if (i + 1 < pattern.size()) out += pattern[i + 1];
        i += 2;
        continue;
      default:
        out.append(static_cast<std::size_t>(n), c);
        break;
    }
    i += static_cast<std::size_t>(n);
  }
  return out;
}

std::optional<DateTime> DateTime::Parse(std::string_view text, std::string_view pattern) {
  // Fields the pattern does not name keep these values, so a pattern of only HH:mm gives a time on
  // 0001-01-01.
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  std::int64_t fractionTicks = 0;
  std::size_t at = 0;
  // Reads at most maxDigits digits and tells whether there were at least minDigits. The upper
  // limit lets fields touch, as in yyyyMMdd; the lower one makes MM insist on two digits where M
  // takes one or two.
  auto readDigits = [&](int minDigits, int maxDigits, int& value) {
    int count = 0;
    value = 0;
    while (at < text.size() && count < maxDigits && text[at] >= '0' && text[at] <= '9') {
      value = value * 10 + (text[at] - '0');
      ++at;
      ++count;
    }
    return count >= minDigits;
  };
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    const int n = RunLength(pattern, i);
    bool ok = true;
    int value = 0;
    switch (c) {
      case 'y':
        ok = readDigits(n, n <= 2 ? 2 : 4, value);
        // A short year always falls in 2000 to 2099.
        year = n <= 2 ? 2000 + value : value;
        break;
      case 'M':
        ok = readDigits(n, 2, month);
        break;
      case 'd':
        ok = readDigits(n, 2, day);
        break;
      case 'H':
        ok = readDigits(n, 2, hour);
        break;
      case 'm':
        ok = readDigits(n, 2, minute);
        break;
      case 's':
        ok = readDigits(n, 2, second);
        break;
      case 'f': {
        if (n > 7) return std::nullopt;
        ok = readDigits(n, n, value);
        fractionTicks = value;
        // Scales the digits to ticks: 25 read by ff is multiplied by ten five times, giving
        // 2500000 ticks, a quarter of a second.
        for (int k = n; k < 7; ++k) fractionTicks *= 10;
        break;
      }
      case '\'': {
        const std::size_t close = pattern.find('\'', i + 1);
        const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
        const std::string_view literal = pattern.substr(i + 1, end - i - 1);
        // `at` never passes the end of the text, so substr cannot throw; a tail that is too short
        // simply compares unequal.
        if (text.substr(at, literal.size()) != literal) return std::nullopt;
        at += literal.size();
        i = close == std::string_view::npos ? pattern.size() : close + 1;
        continue;
      }
      case '\\':
        if (i + 1 < pattern.size()) {
          if (at >= text.size() || text[at] != pattern[i + 1]) return std::nullopt;
          ++at;
        }
        i += 2;
        continue;
      default:
        for (int k = 0; k < n; ++k) {
          if (at >= text.size() || text[at] != c) return std::nullopt;
          ++at;
        }
        break;
    }
    if (!ok) return std::nullopt;
    i += static_cast<std::size_t>(n);
  }
  // Text left over after the pattern is a mismatch.
  if (at != text.size()) return std::nullopt;
  try {
    // The digits were only counted so far; the constructor checks the ranges, so 2023-02-30 ends
    // in the catch. The result has an unspecified kind.
    return DateTime(year, month, day, hour, minute, second).AddTicks(fractionTicks);
  } catch (const FormatError&) {
    return std::nullopt;
  }
}

}  // namespace platform
