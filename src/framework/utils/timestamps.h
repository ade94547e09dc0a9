// Times as the game server and the logs count them: milliseconds or seconds since 1970-01-01 UTC, read from the
// run's clock. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/date_time.h"

namespace HRX {

class Timestamps {
 public:
  static constexpr std::int64_t UTC_1970_TICK = 621355968000000000LL;
  static platform::DateTime UTC_1970() { return platform::DateTime(UTC_1970_TICK); }

  // Milliseconds since 1970 of the UTC clock (GetUtcTime, GetUtcTimestamp) and of the local one.
  static std::int64_t GetUtcTime();
  static std::int64_t GetUtcTimestamp();
  static std::int64_t GetLocalTimestamp();
  // Whole seconds since 1970 UTC as text, halves to even.
  static std::string GetTimeStamp();
  // Milliseconds from 1970 to the date's ticks, halves to even.
  static std::int64_t GetTimeStamp(const platform::DateTime& date);
  // Local time of a server time in seconds or milliseconds since 1970 UTC.
  static platform::DateTime GetTimeByServerSecondsTime(std::int64_t time);
  static platform::DateTime GetTimeByServerMillisecondsTime(std::int64_t time);
  // Milliseconds since 1970 added to the local time of 1970.
  static platform::DateTime ConvertUnixTimeStampToDateTime(std::int64_t timestamp);
  // UTC now when the text is no 64-bit integer.
  static platform::DateTime ConvertUnixTimeStampToDateTime(std::string_view strTimestamp);
  // "HH:mm:ss" of the same conversion; text that is no integer raises platform::FormatError.
  static std::string ConvertUnixTimeStampToDateTimeString(std::string_view strTimestamp);
  // "yyyy-MM-dd HH:mm:ss.ffffff" of UTC now.
  static std::string GetFormatUTCTime();
};

}  // namespace HRX
