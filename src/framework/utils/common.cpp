/*
 * Gathers stateless helpers for texts, numbers, bits, files, time, screen geometry, the scene
 * hierarchy and restarting the app. The private functions at the top carry the shared work:
 * splitting feeds the text maps and path look-up, the UTF-8 writer serves both wide-text decoders,
 * and one tick reader serves the current-time stamps. The sequence number behind unique names is
 * the one state kept between calls. Absent scene objects mostly give null, false or no effect,
 * while malformed input in several text and stream helpers throws.
 */
#include "framework/utils/common.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/android/android.h"
#include "platform/anim/animator.h"
#include "platform/core/error.h"
#include "platform/core/memory_stream.h"
#include "platform/core/numbers.h"
#include "platform/core/process.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/scene/application.h"
#include "platform/scene/layers.h"
#include "platform/scene/object.h"
#include "platform/text/pattern.h"
#include "platform/text/text_layout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_geometry.h"

namespace HRX {
namespace {

struct CommonState {
  // The next number to hand out; it only grows, so names made from the same state and prefix
  // differ.
  std::int64_t sSeqNum = 100000;
};

platform::RunLocal<CommonState> g_common;

// Returns a view into s, so the caller's text must outlive it. Text of nothing but white space
// gives an empty view.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(first, last - first + 1);
}

// Always gives at least one part and keeps empty ones: "a,,b" on "," gives "a", "" and "b", and
// empty text gives one empty part. The parts are views into text.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(sep, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Pieces of a text map as (key, value) pairs, both trimmed when asked.
template <typename F>
void ForEachPair(std::string_view ssm, char sep, char kvSep, bool isTrim, F&& add) {
  for (std::string_view piece : Split(ssm, sep)) {
    const auto parts = Split(piece, kvSep);
    // A piece without kvSep is skipped, which also covers the empty piece after a trailing sep.
    // Only the first two parts are used, so "a=b=c" yields the pair a, b.
    if (parts.size() < 2) continue;
    add(isTrim ? Trim(parts[0]) : parts[0], isTrim ? Trim(parts[1]) : parts[1]);
  }
}

// Ticks of 100 ns. The local variant counts the wall clock of the device's time zone.
std::int64_t NowTicks(bool local) { return (local ? platform::DateTime::Now() : platform::DateTime::UtcNow()).Ticks(); }

// Strict decoding: spaces, tabs and line ends are dropped first, then the length must be a
// multiple of 4. Any other foreign character gives nullopt, whereas empty text is valid and gives
// an empty vector.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  std::string clean;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
  }
  if (clean.size() % 4 != 0) return std::nullopt;
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < clean.size(); i += 4) {
    const bool last = i + 4 == clean.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = clean[i + k];
      // Padding counts only in the last two places of the final group; elsewhere "=" falls through
      // to the look-up, which gives -1 and fails the decode.
      if (c == '=' && last && k >= 2) {
        ++pad;
        v[k] = 0;
        continue;
      }
      if (pad > 0) return std::nullopt;  // data after padding
      v[k] = value(c);
      if (v[k] < 0) return std::nullopt;
    }
    // Four 6-bit values make 24 bits, that is three bytes, and each padding sign takes one byte
    // off the end. "Pw==" gives 15 and 48, so the top byte is 0x3F and the only one written.
    const std::uint32_t bits = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(bits >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(bits));
  }
  return out;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  // Surrogates and values past the Unicode range have no valid UTF-8 form, so the replacement
  // character stands in. The UTF-16 decoder relies on this for lone surrogates.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 text (after its byte-order mark) as UTF-8; a lone surrogate or a trailing odd byte reads as U+FFFD.
std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  auto unit = [&](std::size_t at) -> std::uint32_t {
    const auto a = static_cast<std::uint8_t>(bytes[at]);
    const auto b = static_cast<std::uint8_t>(bytes[at + 1]);
    // bytes[at + 1] is read unchecked, so callers make sure that two bytes remain.
    return bigEndian ? (a << 8) | b : (b << 8) | a;
  };
  std::string out;
  std::size_t at = 0;
  for (; at + 1 < bytes.size(); at += 2) {
    const std::uint32_t u = unit(at);
    if (u >= 0xD800 && u < 0xDC00 && at + 3 < bytes.size()) {
      const std::uint32_t low = unit(at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half carries 10 bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600. The
        // extra step of 2 below skips the low half.
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        at += 2;
        continue;
      }
    }
    AppendUtf8(out, u);
  }
  if (at < bytes.size()) AppendUtf8(out, 0xFFFD);
  return out;
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
  std::string out;
  std::size_t at = 0;
  for (; at + 3 < bytes.size(); at += 4) {
    std::uint32_t cp = 0;
    // Takes the highest byte first in either order, so little-endian input is read from offset 3
    // down to 0.
    for (int k = 0; k < 4; ++k) cp = (cp << 8) | static_cast<std::uint8_t>(bytes[at + (bigEndian ? k : 3 - k)]);
    AppendUtf8(out, cp);
  }
  // One to three left-over bytes give a single replacement character.
  if (at < bytes.size()) AppendUtf8(out, 0xFFFD);
  return out;
}

}  // namespace

// ---- names and texts ----

std::string Common::GetUniqueName(std::string_view prefix) {
  // The number is used before it is raised, so the first name for "obj" is "obj_100000".
  return std::string(prefix) + "_" + std::to_string(g_common->sSeqNum++);
}

std::string Common::StringReplace(std::string_view source, std::string_view pattern, std::string_view rep) {
  return platform::Pattern::Replace(source, pattern, rep);
}

std::vector<std::string> Common::Scanf(std::string_view inputStr, std::string_view pattern) {
  return platform::Pattern::Groups(inputStr, pattern);
}

std::string Common::Concat(const std::vector<std::string>& parts, std::string_view seperator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Writes the separator only between parts, so an empty list gives empty text and a single part
    // comes back unchanged.
    if (i > 0) out += seperator;
    out += parts[i];
  }
  return out;
}

platform::OrderedMap<std::string, std::string> Common::SplitStringStringMap(std::string_view ssm, char sep, char kvSep,
                                                                            bool isTrim) {
  platform::OrderedMap<std::string, std::string> map;
  ForEachPair(ssm, sep, kvSep, isTrim,
              [&](std::string_view key, std::string_view value) { map.Add(std::string(key), std::string(value)); });
  return map;
}

platform::OrderedMap<std::int32_t, std::string> Common::SplitIntStringMap(std::string_view ssm, char sep, char kvSep,
                                                                          bool isTrim) {
  platform::OrderedMap<std::int32_t, std::string> map;
  ForEachPair(ssm, sep, kvSep, isTrim, [&](std::string_view key, std::string_view value) {
    // The key is trimmed for parsing even when isTrim is false; the value then keeps its white
    // space.
    const auto number = platform::ParseInt32(Trim(key));
    // An explicit plus sign is refused, so "+5" throws just as "abc" does. The map is local, so
    // the caller never receives a partly filled one.
    if (!number || Trim(key).starts_with('+')) throw platform::FormatError("no integer key: " + std::string(key));
    map.Add(*number, std::string(value));
  });
  return map;
}

std::string Common::ConcatStringStringMap(const platform::OrderedMap<std::string, std::string>& desc, char sep,
                                          char kvSep) {
  std::string out;
  for (const auto& [key, value] : desc) {
    out += key;
    out += kvSep;
    out += value;
    out += sep;
  }
  // Each pair is written with a sep after it, and this removes the last one: "a=1;b=2;" becomes
  // "a=1;b=2". The test protects the empty map, as pop_back on empty text is undefined.
  if (!out.empty()) out.pop_back();
  return out;
}

bool Common::IsStringIllegal(std::string_view str) {
  // A four-byte UTF-8 sequence is a character beyond the Basic Multilingual Plane; in UTF-16 it is a surrogate pair.
  for (std::size_t i = 0; i < str.size(); ++i) {
    const auto lead = static_cast<std::uint8_t>(str[i]);
    // Only F0 to F4 can start a four-byte sequence, and one cut off by the end of the text does
    // not count. An emoji such as F0 9F 98 80 makes the text illegal; three-byte characters, which
    // include common Chinese ones, pass.
    if (lead < 0xF0 || lead > 0xF4 || i + 3 >= str.size()) continue;
    bool continued = true;
    for (int k = 1; k <= 3; ++k) continued = continued && (static_cast<std::uint8_t>(str[i + k]) & 0xC0) == 0x80;
    if (continued) return true;
  }
  return false;
}

std::vector<std::string> Common::GetSubDirectoryNames(const std::string& path) {
  std::vector<std::string> names;
  // Looks at one level only and in an unspecified order, so sort the result where order matters. A
  // path that does not exist throws std::filesystem::filesystem_error.
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string Common::GetIndentByLeven(int indentLevel, std::string_view indentBase) {
  std::string out;
  // A level of zero or below gives no indent.
  for (int i = 0; i < indentLevel; ++i) out += indentBase;
  return out;
}

std::string Common::LogCollectionString(const std::vector<std::optional<std::string>>& obList, int indentLevel) {
  const std::string indent = GetIndentByLeven(indentLevel, "    ");
  std::string out;
  // An absent item still takes a line, holding just the indent and the comma, so the line count
  // matches the list.
  for (const auto& item : obList) out += indent + item.value_or("") + ",\n";
  return out;
}

std::string Common::LogDictionaryString(const std::vector<std::pair<std::string, std::string>>& map, int indentLevel,
                                        const std::function<std::string(const std::string&)>& valueStringFun) {
  const std::string indent = GetIndentByLeven(indentLevel, "    ");
  std::string out;
  for (const auto& [key, value] : map) {
    // An empty std::function must not be called, as that throws; without one the value is written
    // as it stands.
    out += indent + key + " = " + (valueStringFun ? valueStringFun(value) : value) + ",\n";
  }
  return out;
}

// ---- numbers and angles ----

bool Common::IsClamp(int value, int minValue, int maxValue) {
  // Both ends count as inside, and the bounds may come in either order: 5 lies within (10, 1).
  return value >= std::min(minValue, maxValue) && value <= std::max(minValue, maxValue);
}

float Common::SimplifyDegree_360(float degreeValue) {
  // fmod keeps the sign of its first argument, so -30 stays -30 here and becomes 330 below; 750
  // becomes 30.
  const float r = std::fmod(degreeValue, 360.0f);
  return r < 0 ? r + 360 : r;
}

// Folds any angle into -90 to 90 while keeping its sine: 120 becomes 60, 300 becomes -60 and 270
// becomes -90.
float Common::SimplifyDegree_90(float degreeValue) {
  const float r = SimplifyDegree_360(degreeValue);
  if (r > 270) return r - 360;
  if (r > 90) return 180 - r;
  return r;
}

// Turns from one angle towards another by at most maxDelta degrees, along the shorter way round.
// When less than maxDelta remains, it returns the target itself and so does not overshoot.
float Common::DegreeTowards(float from, float to, float maxDelta) {
  const float f = SimplifyDegree_360(from);
  const float t = SimplifyDegree_360(to);
  const float a = std::abs(t - f);
  const float s = t - f >= 0 ? 1.0f : -1.0f;
  // The direct way: from 10 to 90 with a step of 30 gives 40. A gap of exactly 180 also goes this
  // way.
  if (a <= 180) return a < maxDelta ? t : f + s * maxDelta;
  // The shorter way crosses 0, so the sign is reversed: from 350 to 10 the gap is 340, 20 remain
  // the other way, and a step of 5 gives 355. The result is normalised because the step may pass
  // 360 or drop below 0.
  return 360 - a < maxDelta ? t : SimplifyDegree_360(f - s * maxDelta);
}

// ---- bits and colour ----

// Shift counts are taken modulo 32, as on 32-bit integers, so a count outside 0 to 8 gives a defined result.
std::uint8_t Common::RecyclingShiftLeft(std::uint8_t value, int bits) {
  const std::uint32_t v = value;
  // The two shifts meet in the low byte and the cast cuts the rest. The same arithmetic stands in
  // Bits, so a change here belongs there too.
  return static_cast<std::uint8_t>((v << (bits & 31)) | (v >> ((8 - bits) & 31)));
}
std::uint8_t Common::RecyclingShiftRight(std::uint8_t value, int bits) {
  const std::uint32_t v = value;
  // For 0x81 by 1 the shifts give 0x40 and 0x4080; the low byte of their union is 0xC0.
  return static_cast<std::uint8_t>((v >> (bits & 31)) | (v << ((8 - bits) & 31)));
}
// The masked count lies in 0 to 31, so 32 leaves the value unchanged.
std::uint32_t Common::RecyclingShiftLeft(std::uint32_t value, int bits) { return std::rotl(value, bits & 31); }
std::uint32_t Common::RecyclingShiftRight(std::uint32_t value, int bits) { return std::rotr(value, bits & 31); }

void Common::UInt4Bit(std::uint32_t value, std::uint32_t& b3, std::uint32_t& b2, std::uint32_t& b1, std::uint32_t& b0) {
  b3 = value >> 24;
  b2 = (value >> 16) & 0xFF;
  b1 = (value >> 8) & 0xFF;
  b0 = value & 0xFF;
}

void Common::Bit4UInt(std::uint32_t b3, std::uint32_t b2, std::uint32_t b1, std::uint32_t b0, std::uint32_t& value) {
  // The bytes 1, 2, 3, 4 give 0x01020304. The lower three are masked so that an oversized argument
  // cannot spill into its neighbour.
  value = (b3 << 24) | ((b2 & 0xFF) << 16) | ((b1 & 0xFF) << 8) | (b0 & 0xFF);
}

platform::Color Common::ConverHex2RGBA(std::uint32_t hex) {
  // Each byte is scaled so that 255 becomes 1.0: 0xFF8000FF gives red 1, green about 0.502, blue 0
  // and alpha 1.
  return {float(hex >> 24) / 255.0f, float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f,
          float(hex & 0xFF) / 255.0f};
}

// ---- files ----

bool Common::Write(const std::string& path, std::string_view content) {
  // The UTF-8 byte-order mark goes in front of the content, and ReadText strips it again. Other
  // readers of the file meet these three bytes first.
  std::string bytes = "\xEF\xBB\xBF";
  bytes += content;
  return platform::WriteFileAtomic(path, bytes);
}

std::string Common::ReadText(const std::string& path) {
  // A read that gives no text ends up as empty text, so callers cannot tell it from an empty file.
  std::string text = platform::ReadFileText(path).value_or("");
  const std::string_view bytes = text;
  if (bytes.starts_with("\xEF\xBB\xBF")) return text.substr(3);
  // Must be tested before the two-byte marks: the UTF-32 little-endian mark begins with FF FE,
  // which is also the whole UTF-16 one. The explicit length of 4 is needed because the literal
  // holds zero bytes, at which a plain C string would end.
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return FromUtf32(bytes.substr(4), false);
  if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return FromUtf32(bytes.substr(4), true);
  if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), true);
  // Without a mark the bytes are returned as they are, with no check that they are UTF-8.
  return text;
}

platform::Vector3 Common::DecodeVec3Base64(std::string_view arg) {
  const auto bytes = DecodeBase64(arg);
  // Undecodable text gives the zero vector, so the caller cannot tell it from a stored (0, 0, 0).
  if (!bytes) return {0, 0, 0};
  if (bytes->size() > 12) throw platform::Error("more than three floats in a Base64 vector");
  // Missing bytes stay 0: "AACAPw==" holds only 00 00 80 3F, which is 1.0 in little-endian order,
  // so the result is (1, 0, 0).
  std::array<std::uint8_t, 12> raw{};
  std::copy(bytes->begin(), bytes->end(), raw.begin());
  float xyz[3];
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t bits =
        raw[i * 4] | (raw[i * 4 + 1] << 8) | (raw[i * 4 + 2] << 16) | (std::uint32_t{raw[i * 4 + 3]} << 24);
    std::memcpy(&xyz[i], &bits, 4);
  }
  return {xyz[0], xyz[1], xyz[2]};
}

void Common::CopyTo(platform::MemoryStream& source, platform::MemoryStream* destination, int bufferSize) {
  // All checks run before the first read, so a refused call leaves both streams untouched.
  if (!destination) throw std::invalid_argument("destination");
  if (source.IsClosed()) throw platform::Error("CopyTo() : ObjectDisposed_StreamClosed");
  if (destination->IsClosed()) throw platform::Error("CopyTo() : ObjectDisposed_StreamClosed (destination)");
  if (bufferSize <= 0) throw std::invalid_argument("bufferSize");
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bufferSize));
  for (;;) {
    // Copying starts at the source's current position, not at its beginning. A read of zero bytes
    // marks the end, and neither stream is rewound or closed here.
    const std::size_t read = source.Read(buffer);
    if (read == 0) return;
    destination->Write(std::span<const std::uint8_t>(buffer.data(), read));
  }
}

std::unique_ptr<platform::MemoryStream> Common::String2Stream(std::string_view content) {
  auto stream = std::make_unique<platform::MemoryStream>();
  stream->Write(std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
  // Writing leaves the position at the end, so without this a reader would get nothing.
  stream->SetPosition(0);
  return stream;
}

// ---- time ----

std::int64_t Common::GetUtcTime() { return (NowTicks(false) - UTC_1970_TICK) / 10000; }
std::int64_t Common::GetUtcTimestamp() { return (NowTicks(false) - UTC_1970_TICK) / 10000; }
// Counts the local wall clock from 1970, so it differs from the UTC stamp by the zone's offset: at
// UTC+8 it is 28800000 ms larger. Do not compare the two.
std::int64_t Common::GetLocalTimestamp() { return (NowTicks(true) - UTC_1970_TICK) / 10000; }

std::string Common::GetTimeStamp() {
  const double seconds = double(NowTicks(false) - UTC_1970_TICK) / platform::DateTime::kTicksPerSecond;
  // Whole seconds, rounded to the nearest and not cut off, so 10.6 gives 11 and the stamp can run
  // up to half a second ahead of the clock.
  return std::to_string(static_cast<std::int64_t>(platform::RoundHalfEven(seconds)));
}

std::int64_t Common::GetTimeStamp(const platform::DateTime& date) {
  // Uses the date's ticks without any zone conversion, so a local date gives a stamp shifted by
  // the zone's offset.
  const double ms = double(date.Ticks() - UTC_1970_TICK) / platform::DateTime::kTicksPerMillisecond;
  return static_cast<std::int64_t>(platform::RoundHalfEven(ms));
}

platform::DateTime Common::GetTimeByServerSecondsTime(std::int64_t time) {
  // The base must be marked as UTC for the conversion to local time to apply. Seconds go in here;
  // the millisecond variant below differs only in the unit.
  return platform::DateTime(UTC_1970_TICK, platform::DateKind::kUtc)
      .AddTicks(time * platform::DateTime::kTicksPerSecond)
      .ToLocalTime();
}

platform::DateTime Common::GetTimeByServerMillisecondsTime(std::int64_t time) {
  return platform::DateTime(UTC_1970_TICK, platform::DateKind::kUtc)
      .AddTicks(time * platform::DateTime::kTicksPerMillisecond)
      .ToLocalTime();
}

platform::DateTime Common::ConvertUnixTimeStampToDateTime(std::int64_t timestamp) {
  // The offset of the epoch's own date, not of the target date.
  const platform::DateTime localEpoch = platform::DateTime(UTC_1970_TICK, platform::DateKind::kUtc).ToLocalTime();
  // In a zone with summer time this can differ by an hour from GetTimeByServerMillisecondsTime,
  // which converts after adding the time.
  return localEpoch.AddTicks(timestamp * platform::DateTime::kTicksPerMillisecond);
}

platform::DateTime Common::ConvertUnixTimeStampToDateTime(std::string_view strTimestamp) {
  const auto timestamp = platform::ParseInt64(strTimestamp);
  // Text that is no number gives the current UTC time instead of an error; the string variant
  // below throws for the same input.
  return timestamp ? ConvertUnixTimeStampToDateTime(*timestamp) : platform::DateTime::UtcNow();
}

std::string Common::ConvertUnixTimeStampToDateTimeString(std::string_view strTimestamp) {
  const auto timestamp = platform::ParseInt64(strTimestamp);
  if (!timestamp) throw platform::FormatError("no timestamp: " + std::string(strTimestamp));
  // Only the time of day is kept, so stamps from different days can give the same text.
  return ConvertUnixTimeStampToDateTime(*timestamp).Format("HH:mm:ss");
}

std::string Common::GetFormatUTCTime() {
  // The clock is read once, so the seconds and the microseconds belong to the same moment.
  const platform::DateTime now = platform::DateTime::UtcNow();
  char micro[8];
  // Ten ticks make a microsecond: 1234567 ticks into a second give "123456". Leading zeros are
  // kept, and the buffer holds the six digits and the terminator.
  std::snprintf(micro, sizeof micro, "%06d", static_cast<int>((now.Ticks() / 10) % 1000000));
  return now.Format("yyyy-MM-dd HH:mm:ss.") + micro;
}

// ---- screen and world ----

bool Common::IsInView(platform::Vector3 worldPos, const platform::Camera* c) {
  if (!c) return false;
  const platform::Vector3 viewport = c->WorldToViewportPoint(worldPos);
  const platform::Transform& t = c->Transform();
  // A point behind the camera can also project into the 0 to 1 range, so the viewport test alone
  // is not enough. Whether something hides the point is not considered.
  const bool inFront = glm::dot(worldPos - t.Position(), t.Forward()) > 0;
  return viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 && viewport.y <= 1 && inFront;
}

platform::Vector2 Common::ConvertPixelOffsetToWorldOffset(platform::Vector2 pixelVec, const platform::Camera& cam) {
  // The orthographic size is half the visible height, so k is world units per pixel: size 5 on
  // 1000 pixels gives 0.01. The signs are reversed, so 100 pixels to the right become -1 on x.
  // This holds for an orthographic camera only.
  const float k = 2 * cam.orthographicSize / cam.PixelRect().height;
  return {-pixelVec.x * k, -pixelVec.y * k};
}

platform::Vector3 Common::ScreenPointToWorldXZPlane(const platform::Camera& camera, platform::Vector3 screenPosition,
                                                    float y) {
  const platform::Ray ray = camera.ScreenPointToRay(screenPosition);
  // Solves origin.y + t * direction.y = y: from height 10 with direction.y -0.5 the plane at 0 is
  // met at t = 20. The ray must not run parallel to the plane, and a negative t gives a point
  // behind its origin.
  const float t = (y - ray.origin.y) / ray.direction.y;
  return {ray.origin.x + ray.direction.x * t, y, ray.origin.z + ray.direction.z * t};
}

void Common::RectTransformSetWorldPositionWithScale(platform::UiRect& trans, const platform::Camera& cm,
                                                    platform::Vector2 scaler, platform::Vector3 pos, float scale) {
  const platform::Vector3 s = cm.WorldToScreenPoint(pos);
  // The scaler turns screen pixels into the element's anchored units for each axis: at 0.5, pixel
  // 800 becomes 400. The screen depth is ignored.
  trans.SetAnchoredPosition({scaler.x * s.x, scaler.y * s.y});
  trans.SetLocalScale({scale, scale, scale});
}

// Projects with the given camera to the screen, then goes back into the canvas's local space
// through the canvas's own camera; the two may differ.
platform::Vector2 Common::WorldToCanvasPoint(const platform::Canvas& canvas, platform::Vector3 worldPosition,
                                             const platform::Camera& camera) {
  const platform::Vector3 screen = camera.WorldToScreenPoint(worldPosition);
  const auto* rect = dynamic_cast<const platform::UiRect*>(&canvas.Transform());
  if (!rect) return {0, 0};
  const auto local =
      platform::ScreenPointToLocalPointInRectangle(*rect, {screen.x, screen.y}, canvas.worldCamera.Get());
  // A failed conversion gives the same (0, 0) as a canvas without a rectangle, so callers cannot
  // tell either from a real hit at the local origin.
  return local.value_or(platform::Vector2{0, 0});
}

// Intersects a segment with a circle on the XZ plane and returns the number of hits, ordered from
// ptStart on. The heights of all inputs are ignored and hits get y = 0. Unused outputs stay zero,
// so read only as many as the count says. Radius2 is the plain radius, as it is squared inside.
int Common::LineInterCircle(platform::Vector3 ptStart, platform::Vector3 ptEnd, platform::Vector3 ptCenter,
                            double Radius2, platform::Vector3& ptInter1, platform::Vector3& ptInter2) {
  ptInter1 = {0, 0, 0};
  ptInter2 = {0, 0, 0};
  const platform::Vector2 start{ptStart.x, ptStart.z};
  const platform::Vector2 d{ptEnd.x - ptStart.x, ptEnd.z - ptStart.z};
  const float length = glm::length(d);
  // Without a length there is no direction, and the division below would be by zero.
  if (length == 0) return 0;
  const platform::Vector2 u = d / length;
  const platform::Vector2 c{ptCenter.x - ptStart.x, ptCenter.z - ptStart.z};
  const float p = glm::dot(c, u);
  // p is how far along the line the point nearest the centre lies, so this is the squared radius
  // minus the squared distance from centre to line. Below zero the line misses the circle. For a
  // segment from 0 to 10 on x, centre 5 and radius 3, p is 5, this is 9, and the hits lie at 2 and
  // 8.
  const double disc = Radius2 * Radius2 - double(glm::dot(c, c)) + double(p) * double(p);
  if (disc < 0) return 0;
  const float s = static_cast<float>(std::sqrt(disc));
  const float t1 = p - s;
  const float t2 = p + s;
  // t is a distance in world units, and the small margin keeps hits that rounding pushes just past
  // either end.
  auto onSegment = [length](float t) { return t > -0.0001f && t - length < 0.0001f; };
  auto at = [&](float t) {
    const platform::Vector2 q = start + u * t;
    return platform::Vector3{q.x, 0, q.y};
  };
  if (onSegment(t1)) {
    ptInter1 = at(t1);
    // Only the entry lies on the segment, so it ends inside the circle. A tangent has t1 equal to
    // t2 and reports the same point twice.
    if (!onSegment(t2)) return 1;
    ptInter2 = at(t2);
    return 2;
  }
  if (!onSegment(t2)) return 0;
  // The segment starts inside the circle, so its exit becomes the first and only hit.
  ptInter1 = at(t2);
  return 1;
}

// ---- scene hierarchy ----

platform::Transform* Common::FindTransformInChild(platform::Transform* root, std::string_view name) {
  if (!root) return nullptr;
  // Asks root itself first, then searches each child's branch in order. A match deep in an early
  // branch therefore wins over a shallower one in a later branch.
  if (platform::Transform* direct = root->Find(name)) return direct;
  for (platform::Transform* child : root->Children()) {
    if (platform::Transform* found = FindTransformInChild(child, name)) return found;
  }
  return nullptr;
}

// Tries the whole path at once, then walks it segment by segment. With fuzzy, each segment may lie
// at any depth below the previous one, so "a/c" also finds a/b/c. The walk never goes back: if the
// first "a" has no "c", the result is null even when another "a" has one.
platform::Transform* Common::FindChildByPath(platform::Transform* root, std::string_view path, bool fuzzy) {
  if (!root) return nullptr;
  if (platform::Transform* direct = root->Find(path)) return direct;
  platform::Transform* at = root;
  for (std::string_view segment : Split(path, '/')) {
    at = fuzzy ? FindTransformInChild(at, segment) : at->Find(segment);
    if (!at) return nullptr;
  }
  return at;
}

platform::SceneObject* Common::FindObjInChild(platform::SceneObject* root, std::string_view name) {
  if (!root) return nullptr;
  platform::Transform* found = FindTransformInChild(&root->Transform(), name);
  return found ? &found->Owner() : nullptr;
}

std::string Common::GetHierarchyPath(platform::SceneObject& obj, const platform::Transform* top) {
  std::vector<std::string_view> names;
  // Climbs from obj and leaves top out, so obj equal to top gives an empty path. When top is null
  // or no ancestor, the path starts at the scene's root object.
  for (const platform::Transform* t = &obj.Transform(); t && t != top; t = t->Parent()) {
    names.push_back(t->Owner().Name());
  }
  std::string path;
  // The names were gathered from the bottom up, so they are joined in reverse: for Button in Panel
  // in Root with top at Root, the path is "Panel/Button".
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += *it;
  }
  return path;
}

std::string Common::GetGameObjectHierarchyPath(platform::SceneObject& go) { return GetHierarchyPath(go, nullptr); }

void Common::SetLayer(platform::SceneObject* obj, std::string_view layer, bool recursive) {
  if (!obj) return;
  const int number = platform::Layers::NameToLayer(layer);
  // Thrown before anything is changed, so an unknown name leaves the whole tree as it was.
  if (number < 0) throw platform::MissingKey("no layer named " + std::string(layer));
  obj->SetLayer(number);
  if (!recursive) return;
  for (platform::Transform* child : obj->Transform().Children()) {
    // Inactive children are skipped together with everything below them and keep their old layer;
    // TraverseSetLayer reaches them as well.
    if (child->Owner().ActiveInHierarchy()) SetLayer(&child->Owner(), layer, true);
  }
}

void Common::TraverseSetLayer(platform::SceneObject* obj, int layer) {
  if (!obj) return;
  obj->SetLayer(layer);
  // The number is passed on unchecked and applied to the entire subtree, active or not.
  for (platform::Transform* child : obj->Transform().Children()) TraverseSetLayer(&child->Owner(), layer);
}

void Common::DestroyChildren(platform::SceneObject& obj) {
  // A copy of the list, so that destroying children cannot alter the sequence being walked. The
  // object itself stays.
  const std::vector<platform::Transform*> children = obj.Transform().Children();
  for (platform::Transform* child : children) platform::SceneObject::Destroy(&child->Owner());
}

bool Common::TryPlayGameObjectAni(platform::SceneObject* ob, const std::string& aniName) {
  if (!platform::IsAlive(ob)) return false;
  auto* animator = ob->GetComponentInChildren<platform::Animator>();
  if (!animator) return false;
  // True means that an animator was found and asked to play, not that it knows the name.
  animator->Play(aniName);
  return true;
}

namespace {

// Depth first over the descendants of trans: every renderer whose material passes `replace` gets newMat.
template <typename F>
void ReplaceMaterials(platform::Transform& trans, platform::Material* newMat, const F& replace) {
  for (platform::Transform* child : trans.Children()) {
    for (auto* renderer : child->Owner().GetComponents<platform::Renderer>()) {
      platform::Material* shared = renderer->material.Get();
      // A renderer without a material is left alone, even by the variant that replaces everything.
      if (shared && replace(shared)) renderer->material = platform::Handle<platform::Material>(newMat);
    }
    ReplaceMaterials(*child, newMat, replace);
  }
}

}  // namespace

void Common::ReplaceMaterial(platform::Transform& trans, const platform::Material* org, platform::Material* newMat) {
  // Compares by identity, so a separate material with equal settings is not replaced. The
  // renderers on trans itself are not touched, only those below it.
  ReplaceMaterials(trans, newMat, [org](const platform::Material* shared) { return shared == org; });
}

void Common::ReplaceMaterial(platform::Transform& trans, platform::Material* newMat) {
  ReplaceMaterials(trans, newMat, [](const platform::Material*) { return true; });
}

// ---- battle-log text ----

std::vector<std::string> Common::SplitBattleLogText(const platform::Text& text, std::string_view value) {
  // The same steps as in BattleLogText::SplitBattleLogText, so change both together. Without a
  // rectangle the width is 0, and every character with a positive width then forces a break.
  const platform::UiRect* rect = text.RectTransform();
  const float lineWidth = std::trunc(rect ? rect->SizeDelta().x : 0.0f);
  platform::TextSettings settings;
  settings.font = text.font.Get();
  settings.fontSize = text.fontSize;
  // Overflow in both directions keeps the layout from wrapping, so the preferred width is that of
  // the character itself.
  settings.horizontalOverflow = platform::HorizontalWrap::kOverflow;
  settings.verticalOverflow = platform::VerticalWrap::kOverflow;
  settings.bidirectional = false;
  std::map<std::string, float, std::less<>> advances;
  auto advance = [&](std::string_view character) {
    auto it = advances.find(character);
    if (it != advances.end()) return it->second;
    const float width = platform::LayoutText(character, settings).preferredSize.x;
    advances.emplace(std::string(character), width);
    return width;
  };
  // The bytes of the UTF-8 character at `at`.
  auto length = [&](std::size_t at) -> std::size_t {
    const auto lead = static_cast<std::uint8_t>(value[at]);
    const std::size_t n = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 1;
    // Cuts off a sequence that the end of the text interrupts. An invalid lead byte counts as one
    // byte, so the loop always moves on.
    return std::min(n, value.size() - at);
  };

  std::vector<std::string> lines;
  std::size_t start = 0;
  float width = 0;
  std::string open;
  std::string prefix;
  for (std::size_t i = 0; i < value.size(); i += length(i)) {
    if (value[i] == '<') {
      const std::size_t close = value.find('>', i);
      if (open.empty()) {
        if (close != std::string_view::npos) open.append(value.substr(i, close - i + 1));
      } else {
        // While a tag is open, the next tag is taken as its end whatever its name, which is why
        // only one may be open at a time.
        open.clear();
      }
      if (close != std::string_view::npos) i = close;
      continue;
    }
    const std::string_view character = value.substr(i, length(i));
    width += advance(character);
    // A line that exactly fills the width still fits; the break comes with the first character
    // beyond it.
    if (lineWidth >= width) continue;
    std::string line = prefix + std::string(value.substr(start, i - start));
    if (open.empty()) {
      prefix.clear();
    } else {
      prefix = open;
      // The tag that closes the run: from the first "<" at or after i through the next ">".
      bool inTag = false;
      // Copies the closing tag from further on without moving i, so the text ahead is still
      // processed for the next line.
      for (std::size_t k = i; k < value.size(); ++k) {
        if (value[k] == '<') inTag = true;
        if (inTag) line += value[k];
        if (value[k] == '>') break;
      }
    }
    lines.push_back(std::move(line));
    width = advance(character);
    start = i;
  }
  if (start < value.size()) lines.push_back(prefix + std::string(value.substr(start)));
  return lines;
}

// ---- the app ----

void Common::RestartApp() {
  using namespace platform::android;
  PlayerClass* player = PlayerClass::Find(PlayerClass::kName);
  Activity* activity = player ? player->currentActivity() : nullptr;
  // This and the two checks below throw while the app is still untouched, before the alarm is
  // booked.
  if (!activity) throw platform::Error("RestartApp: no current activity");
  std::optional<Intent> intent = activity->GetPackageManager().GetLaunchIntentForPackage(activity->GetPackageName());
  if (!intent) throw platform::Error("RestartApp: no launch intent for " + activity->GetPackageName());
  intent->SetFlags(Intent::FLAG_ACTIVITY_SINGLE_TOP);
  const PendingIntent restart = PendingIntent::GetActivity(*activity, 0, *intent, PendingIntent::FLAG_UPDATE_CURRENT);
  AlarmManager* alarm = activity->GetSystemService(Activity::ALARM_SERVICE);
  if (!alarm) throw platform::Error("RestartApp: no alarm service");
  const std::int64_t nowMs = (platform::DateTime::UtcNow().Ticks() - UTC_1970_TICK) / 10000;
  // Fires one second from now by the wall clock, which leaves this process time to end first. It
  // has to be booked before the lines below, as nothing runs after the kill.
  alarm->Set(AlarmManager::RTC, nowMs + 1000, restart);
  // Finishing runs the app's quit handlers (the log file is closed); then the process ends at once.
  activity->Finish();
  platform::Process::KillProcess(platform::Process::MyPid());
}

}  // namespace HRX
