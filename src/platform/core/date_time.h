// Dates as 100 ns ticks since 0001-01-01 00:00:00 in the proleptic Gregorian calendar, with custom-pattern
// formatting ("yyyy/MM/dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss,fff"). A date knows whether it is local or UTC time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class DateKind { kUnspecified, kUtc, kLocal };

// 0 Sunday to 6 Saturday.
enum class DayOfWeek { kSunday, kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday };

class DateTime {
 public:
  static constexpr std::int64_t kTicksPerMillisecond = 10000;
  static constexpr std::int64_t kTicksPerSecond = 10000000;
  static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
  static constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
  static constexpr std::int64_t kMaxTicks = 3155378975999999999LL;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  // Raises FormatError for ticks outside 0 to kMaxTicks.
  constexpr explicit DateTime(std::int64_t ticks, DateKind kind = DateKind::kUnspecified) : ticks_(ticks), kind_(kind) {
    if (ticks < 0 || ticks > kMaxTicks) ThrowOutOfRange();
  }
  // Raises FormatError for a field out of its range.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           DateKind kind = DateKind::kUnspecified);

  // Now on the run's clock.
  static DateTime Now();
  static DateTime UtcNow();
  // UTC; raises FormatError for an instant outside the calendar's range.
  static DateTime FromUnixMilliseconds(std::int64_t ms);
  static DateTime FromUnixSeconds(std::int64_t s) { return FromUnixMilliseconds(s * 1000); }
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  std::int64_t Ticks() const { return ticks_; }
  DateKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((ticks_ / kTicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((ticks_ / kTicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((ticks_ / kTicksPerSecond) % 60); }
  int Millisecond() const { return static_cast<int>((ticks_ / kTicksPerMillisecond) % 1000); }
  int DayOfYear() const;
  enum DayOfWeek DayOfWeek() const { return static_cast<enum DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7); }
  DateTime Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_); }
  std::int64_t TimeOfDayTicks() const { return ticks_ % kTicksPerDay; }

  // Each raises FormatError when the result leaves the calendar's range (or the amount is not a finite number).
  DateTime AddTicks(std::int64_t ticks) const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddMilliseconds(double ms) const;
  DateTime AddDays(double days) const;
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const { return AddMonths(years * 12); }

  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;
  std::int64_t ToUnixMilliseconds() const;

  // Patterns: yyyy yy MM M dd d HH H hh h mm m ss s fff ff f tt, quoted 'text' and \x literal; other characters
  // stand as they are.
  std::string Format(std::string_view pattern) const;
  // Reads the pattern forms above except h, hh and tt (digits only for number fields, at most seven f).
  static std::optional<DateTime> Parse(std::string_view text, std::string_view pattern);

  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

 private:
  [[noreturn]] static void ThrowOutOfRange();
  void Civil(int& year, int& month, int& day) const;

  std::int64_t ticks_ = 0;
  DateKind kind_ = DateKind::kUnspecified;
};

}  // namespace platform
