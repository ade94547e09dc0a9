/*
 * Converts between the platform's ticks and times since 1970 by subtracting or adding the tick
 * count of the epoch. The clock readers in milliseconds cut off the remainder, while both
 * GetTimeStamp overloads go through a double and round. The way back starts from a UTC epoch and
 * ends in local time.
 */
#include "framework/utils/timestamps.h"

#include <cstdio>

#include "platform/core/error.h"
#include "platform/core/numbers.h"

namespace HRX {

namespace {

std::int64_t NowTicks(bool local) { return (local ? platform::DateTime::Now() : platform::DateTime::UtcNow()).Ticks(); }

}  // namespace

// A millisecond has 10000 ticks; 19999 ticks after the epoch still give 1.
std::int64_t Timestamps::GetUtcTime() { return (NowTicks(false) - UTC_1970_TICK) / 10000; }
std::int64_t Timestamps::GetUtcTimestamp() { return (NowTicks(false) - UTC_1970_TICK) / 10000; }
// Local ticks minus the same constant: at UTC+2 the result is 7200000 above GetUtcTimestamp.
std::int64_t Timestamps::GetLocalTimestamp() { return (NowTicks(true) - UTC_1970_TICK) / 10000; }

std::string Timestamps::GetTimeStamp() {
  const double seconds = double(NowTicks(false) - UTC_1970_TICK) / platform::DateTime::kTicksPerSecond;
  // 2.5 seconds give "2" and 3.5 give "4", so the text can run up to half a second ahead of the
  // clock.
  return std::to_string(static_cast<std::int64_t>(platform::RoundHalfEven(seconds)));
}

std::int64_t Timestamps::GetTimeStamp(const platform::DateTime& date) {
  const double ms = double(date.Ticks() - UTC_1970_TICK) / platform::DateTime::kTicksPerMillisecond;
  return static_cast<std::int64_t>(platform::RoundHalfEven(ms));
}

platform::DateTime Timestamps::GetTimeByServerSecondsTime(std::int64_t time) {
  // The conversion to local time comes last, so the offset is that of the resulting date.
  return platform::DateTime(UTC_1970_TICK, platform::DateKind::kUtc)
      .AddTicks(time * platform::DateTime::kTicksPerSecond)
      .ToLocalTime();
}

platform::DateTime Timestamps::GetTimeByServerMillisecondsTime(std::int64_t time) {
  return platform::DateTime(UTC_1970_TICK, platform::DateKind::kUtc)
      .AddTicks(time * platform::DateTime::kTicksPerMillisecond)
      .ToLocalTime();
}

platform::DateTime Timestamps::ConvertUnixTimeStampToDateTime(std::int64_t timestamp) {
  // The offset of the epoch's own date, not of the target date.
  const platform::DateTime localEpoch = platform::DateTime(UTC_1970_TICK, platform::DateKind::kUtc).ToLocalTime();
  return localEpoch.AddTicks(timestamp * platform::DateTime::kTicksPerMillisecond);
}

platform::DateTime Timestamps::ConvertUnixTimeStampToDateTime(std::string_view strTimestamp) {
  const auto timestamp = platform::ParseInt64(strTimestamp);
  return timestamp ? ConvertUnixTimeStampToDateTime(*timestamp) : platform::DateTime::UtcNow();
}

std::string Timestamps::ConvertUnixTimeStampToDateTimeString(std::string_view strTimestamp) {
  const auto timestamp = platform::ParseInt64(strTimestamp);
  // The text overload would turn bad text into the current time, so parsing happens here.
  if (!timestamp) throw platform::FormatError("no timestamp: " + std::string(strTimestamp));
  return ConvertUnixTimeStampToDateTime(*timestamp).Format("HH:mm:ss");
}

std::string Timestamps::GetFormatUTCTime() {
  const platform::DateTime now = platform::DateTime::UtcNow();
  char micro[8];
  // Ten ticks make a microsecond: a second's fraction of 1234567 ticks prints as "123456", and 50
  // ticks as "000005".
  std::snprintf(micro, sizeof micro, "%06d", static_cast<int>((now.Ticks() / 10) % 1000000));
  return now.Format("yyyy-MM-dd HH:mm:ss.") + micro;
}

}  // namespace HRX
