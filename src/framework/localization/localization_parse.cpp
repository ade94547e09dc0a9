/*
 * Turns a small JSON expression into display text. Parse reads the document, takes its "typ",
 * finds the matching function in a fixed table and returns what that function makes of the
 * remaining members; an "lc" expression runs the same dispatch on each of its arguments. Failures
 * are raised through Fail, and Parse answers a platform::Error with the source text unchanged. Two
 * languages are in play: the parse language, shared state set before parsing, picks the table for
 * "lc" texts, while grouping, percent signs and units follow LocalizationMgr's current language.
 */
#include "framework/localization/localization_parse.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "framework/json/json_text.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/ordered_map.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace HRX::Localization {
namespace {

// Decimals beyond this are refused rather than written out.
constexpr std::int32_t kMaxPrecision = 30;

// An empty parseLanguage stands for the current language, because it is handed to
// LocalizationMgr::Get as it is.
struct ParseState {
  std::string parseLanguage;
  platform::OrderedMap<std::string, LuaFuncInvoke> functions;
};

platform::RunLocal<ParseState> gParseState;

[[noreturn]] void Fail(const std::string& what) { throw platform::FormatError(what); }

const std::unordered_map<std::string_view, LocalizationParse::ParseFunction>& ParseFunctions() {
  static const std::unordered_map<std::string_view, LocalizationParse::ParseFunction> functions = {
      {"lc", &LocalizationParse::ParseLC},
      {"plain", &LocalizationParse::ParsePlain},
      {"var", &LocalizationParse::ParseVar},
      {"int", &LocalizationParse::ParseInt},
      {"float", &LocalizationParse::ParseFloat},
      {"percent", &LocalizationParse::ParsePercent},
      {"int_unit", &LocalizationParse::ParseIntUnit},
      {"int_no_comma", &LocalizationParse::ParseIntNoComma},
      {"float_no_comma", &LocalizationParse::ParseFloatNoComma},
  };
  return functions;
}

// For members an expression cannot do without. The reference points into the expression and lives
// no longer than it.
const JsonValue& Member(const JsonObject& expression, std::string_view name) {
  const JsonValue* value = expression.Find(name);
  if (!value) Fail("expression without \"" + std::string(name) + "\"");
  return *value;
}

// An integer, a fractional number taken to the nearest integer (halves to even) or a numeric string, within range.
std::int64_t ToInt64(const JsonValue& value, std::int64_t lo = std::numeric_limits<std::int64_t>::min(),
                     std::int64_t hi = std::numeric_limits<std::int64_t>::max()) {
  // Stays empty for every input that has no integer value, such as a boolean, null, a list or an
  // unreadable string, so the single check at the end refuses them together with values outside lo
  // to hi.
  std::optional<std::int64_t> result;
  if (const auto* i = value.AsInt()) {
    result = *i;
  } else if (const auto* u = value.AsUInt()) {
    if (*u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) result = static_cast<std::int64_t>(*u);
  } else if (value.AsDouble() || value.AsFloat()) {
    // With halves going to even, 2.5 becomes 2 and 3.5 becomes 4. The bounds are tested before the
    // cast because converting a double outside the integer's range is undefined.
    double d = value.AsDouble() ? *value.AsDouble() : *value.AsFloat();
    double rounded = platform::RoundHalfEven(d);
    // 2^63 is the first double past the range.
    if (std::isfinite(rounded) && rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0) {
      result = static_cast<std::int64_t>(rounded);
    }
  } else if (const auto* s = value.AsString()) {
    result = platform::ParseInt64(*s);
  }
  if (!result || *result < lo || *result > hi) Fail("value is not an integer in range");
  return *result;
}

// Everything narrows to float, which holds whole numbers exactly only up to 2^24: 16777217 becomes
// 16777216. The "float" and "percent" types carry that limit into their text.
float ToFloat(const JsonValue& value) {
  if (const auto* i = value.AsInt()) return static_cast<float>(*i);
  if (const auto* u = value.AsUInt()) return static_cast<float>(*u);
  if (const auto* d = value.AsDouble()) return static_cast<float>(*d);
  if (const auto* f = value.AsFloat()) return *f;
  if (const auto* s = value.AsString()) {
    if (auto parsed = platform::ParseDouble(*s)) return static_cast<float>(*parsed);
  }
  Fail("value is not a number");
}

// The result lies in 0 to 30 whichever upper bound is passed. As ToInt64 does the reading, "2" in
// quotes and 2.5 both give 2.
std::int32_t Precision(const JsonObject& expression, std::int64_t hi) {
  std::int64_t precision = ToInt64(Member(expression, "precision"), std::numeric_limits<std::int16_t>::min(), hi);
  if (precision < 0 || precision > kMaxPrecision) Fail("precision out of range");
  return static_cast<std::int32_t>(precision);
}

std::string Fixed(double value, std::int32_t precision) { return platform::FormatFixed(value, precision); }

// The unit tables by language.
using UnitTable = std::map<std::int32_t, std::string>;
// Each key is the magnitude from which its unit applies, and the unit stands for ten to the power
// of key minus one: "K" at 4 divides by 1000. FormatIntUnitByLanguage depends on the ascending
// order that std::map keeps.
const std::unordered_map<std::string_view, UnitTable>& UnitTables() {
  static const std::unordered_map<std::string_view, UnitTable> tables = {
      {"cn", {{5, "\xE4\xB8\x87"}, {9, "\xE4\xBA\xBF"}, {13, "\xE5\x85\x86"}}},
      {"jp", {{5, "\xE4\xB8\x87"}, {9, "\xE5\x84\x84"}, {13, "\xE5\x85\x86"}}},
      {"kr", {{5, "\xEB\xA7\x8C"}, {9, "\xEC\x96\xB5"}, {13, "\xEC\xA1\xB0"}}},
      {"en", {{4, "K"}, {7, "M"}, {10, "B"}, {13, "T"}}},
      {"de", {{4, "Tsd."}, {7, "Mio."}, {10, "Md."}, {13, "Bio."}}},
      {"ru",
       {{4, "\xD1\x82\xD1\x8B\xD1\x81"},
        {7, "\xD0\xBC\xD0\xBB\xD0\xBD"},
        {10, "\xD0\xBC\xD0\xBB\xD1\x80\xD0\xB4"},
        {13, "\xD1\x82\xD1\x80\xD0\xBB\xD0\xBD"}}},
      {"fr", {{4, "K"}, {7, "M"}, {10, "Md"}, {13, "B"}}},
      {"sp", {{4, "K"}, {7, "M"}, {10, "Md"}, {13, "B"}}},
  };
  return tables;
}

const std::string& CurrentLanguage() { return LocalizationMgr::CurrentLanguage(); }

// "typ" of an expression: nothing when it is not a string or is empty.
std::optional<std::string> TypeOfExpression(const JsonObject& expression) {
  // A missing "typ" raises and so ends in the source text, whereas one that is present but
  // unusable ends in an empty text.
  const JsonValue& typ = Member(expression, "typ");
  const std::string* name = typ.AsString();
  if (!name || name->empty()) return std::nullopt;
  return *name;
}

const LocalizationParse::ParseFunction& ParserOf(const std::string& type) {
  auto it = ParseFunctions().find(type);
  if (it == ParseFunctions().end()) Fail("no expression type \"" + type + "\"");
  return it->second;
}

}  // namespace

const std::string& LocalizationParse::ParseLanguage() { return gParseState->parseLanguage; }
void LocalizationParse::SetParseLanguage(std::string_view language) { gParseState->parseLanguage = language; }

// The function returned holds no language of its own. It reads the shared parse language when
// called, so a later SetParseLanguage changes its results too.
std::function<std::string(std::string_view)> LocalizationParse::InitParseLanguage(std::string_view language) {
  SetParseLanguage(language);
  return [](std::string_view str) { return Parse(str); };
}

// With "en" current, {"typ":"int","val":1234567} gives "1,234,567". Plain text that does not read
// as a JSON object comes back as it is, so callers can pass either kind.
std::string LocalizationParse::Parse(std::string_view str) {
  try {
    JsonValue document = JsonText::Deserialize(str);
    const JsonObject* expression = document.AsObject();
    if (!expression) return std::string(str);
    std::optional<std::string> type = TypeOfExpression(*expression);
    if (!type) return {};
    // Without a value from the type's function, as for a "plain" whose "txt" is not a string, the
    // result is empty and not the source.
    return ParserOf(*type)(*expression).value_or(std::string());
  } catch (const platform::Error&) {
    return std::string(str);
  }
}

void LocalizationParse::RegisterFunction(std::string_view name, LuaFuncInvoke function) {
  gParseState->functions.Add(std::string(name), std::move(function));
}

const LuaFuncInvoke* LocalizationParse::FindFunction(std::string_view name) {
  return gParseState->functions.Find(std::string(name));
}

std::optional<std::string> LocalizationParse::ParseLC(const JsonObject& expression) {
  // Called for its check alone: SafeGetString would turn a missing "txt" into an empty key and
  // hide the error.
  Member(expression, "txt");
  std::string format = LocalizationMgr::Get(JsonText::SafeGetString(&expression, "txt"), ParseLanguage(), true);
  const JsonValue* args = expression.Find("args");
  // Without "args" the text is returned unformatted, placeholders included; an empty list still
  // sends it through FormatArgs.
  if (!args) return format;
  const JsonList* list = args->AsList();
  if (!list) Fail("\"args\" is not a list");
  std::vector<platform::FormatArg> results;
  results.reserve(list->size());
  for (const JsonValue& element : *list) {
    const JsonObject* argument = element.AsObject();
    if (!argument) Fail("an argument is not an object");
    std::optional<std::string> type = TypeOfExpression(*argument);
    // One argument with an unusable "typ" empties the whole text, not just its own placeholder.
    if (!type) return std::string();
    // An argument may itself be an "lc" with arguments. The recursion is bounded by the nesting
    // limit of the JSON reader.
    results.emplace_back(ParserOf(*type)(*argument).value_or(std::string()));
  }
  return platform::FormatArgs(format, results);
}

std::optional<std::string> LocalizationParse::ParsePlain(const JsonObject& expression) {
  const std::string* txt = Member(expression, "txt").AsString();
  if (!txt) return std::nullopt;
  return *txt;
}

std::optional<std::string> LocalizationParse::ParseInt(const JsonObject& expression) {
  std::int64_t num = ToInt64(Member(expression, "val"));
  return FormatIntegerByLangguage(CurrentLanguage(), platform::FormatInt(num));
}

std::optional<std::string> LocalizationParse::ParseFloat(const JsonObject& expression) {
  float value = ToFloat(Member(expression, "val"));
  std::int32_t precision = Precision(expression, std::numeric_limits<std::int16_t>::max());
  return FormatFloatByLanguage(CurrentLanguage(), value, precision);
}

std::optional<std::string> LocalizationParse::ParsePercent(const JsonObject& expression) {
  float value = ToFloat(Member(expression, "val"));
  std::int32_t precision = Precision(expression, std::numeric_limits<std::int16_t>::max());
  return FormatPercentByLanguage(CurrentLanguage(), value, precision);
}

std::optional<std::string> LocalizationParse::ParseIntUnit(const JsonObject& expression) {
  std::int64_t num = ToInt64(Member(expression, "val"));
  std::int32_t precision = Precision(expression, std::numeric_limits<std::int32_t>::max());
  return FormatIntUnitByLanguage(CurrentLanguage(), num, precision);
}

std::optional<std::string> LocalizationParse::ParseIntNoComma(const JsonObject& expression) {
  const JsonValue& value = Member(expression, "val");
  switch (value.GetKind()) {
    // A string is passed on without a check that it is a number, so any digits and signs it holds
    // survive as written.
    case JsonValue::Kind::kString:
      return *value.AsString();
    case JsonValue::Kind::kList:
    case JsonValue::Kind::kObject:
      // Fail does not return, so this case cannot run on into the default one.
      Fail("\"val\" is not a scalar");
    default:
      return JsonText::SafeGetString(&expression, "val");
  }
}

// "val" counts ten-thousandths: 12345 with precision 2 gives "1.23".
std::optional<std::string> LocalizationParse::ParseFloatNoComma(const JsonObject& expression) {
  std::int64_t val = ToInt64(Member(expression, "val"));
  std::int32_t precision = Precision(expression, std::numeric_limits<std::int32_t>::max());
  // val / 10000 with its fraction, rounded to the precision halves to even, in integers so no digit is lost.
  const bool negative = val < 0;
  // Negating in unsigned arithmetic also works for the smallest 64-bit integer, whose positive
  // counterpart does not fit the signed type.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(val) : static_cast<std::uint64_t>(val);
  std::uint64_t whole = magnitude / 10000;
  std::uint64_t fraction = magnitude % 10000;  // in ten-thousandths
  std::string decimals;
  if (precision >= 4) {
    decimals = platform::FormatUInt(fraction);
    // Restores the leading zeros the number form drops: a fraction of 45 has to read "0045".
    // Precision beyond four then only adds zeros, so 12345 with precision 6 gives "1.234500".
    decimals.insert(0, 4 - decimals.size(), '0');
    decimals.append(static_cast<std::size_t>(precision - 4), '0');
  } else {
    // The scale is the weight of the last digit kept. For precision 2 it is 100, which splits a
    // fraction of 2345 into 23 kept and a rest of 45.
    std::uint64_t scale = 1;
    for (std::int32_t i = precision; i < 4; ++i) scale *= 10;
    std::uint64_t kept = fraction / scale;
    std::uint64_t rest = fraction % scale;
    std::uint64_t half = scale / 2;
    // On an exact half the last digit shown decides, and with precision 0 that is the units digit
    // of the whole part: 15000 gives "2" and 25000 gives "2" as well.
    bool odd = precision == 0 ? (whole % 2 == 1) : (kept % 2 == 1);
    if (rest > half || (rest == half && odd)) ++kept;
    std::uint64_t limit = 1;
    for (std::int32_t i = 0; i < precision; ++i) limit *= 10;
    // Rounding up can run out of decimals: 19999 with precision 2 makes 99 into 100, which becomes
    // 00 with one carried to the whole part, so "2.00".
    if (kept >= limit) {
      kept = 0;
      ++whole;
    }
    if (precision > 0) {
      decimals = platform::FormatUInt(kept);
      decimals.insert(0, static_cast<std::size_t>(precision) - decimals.size(), '0');
    }
  }
  std::string text = platform::FormatUInt(whole);
  if (!decimals.empty()) text += "." + decimals;
  // Judged after rounding, so that -12 with precision 2 reads "0.00" and not "-0.00".
  const bool zero = whole == 0 && decimals.find_first_not_of('0') == std::string::npos;
  return (negative && !zero ? "-" : "") + text;
}

// 1234567 becomes "1,234,567" for "en" and "123 4567" for "cn"; other languages get the digits
// ungrouped.
std::string LocalizationParse::FormatIntegerByLangguage(std::string_view language, std::string_view num) {
  if (language == "en") return FormatInteger(num, 3, ',');
  if (language == "cn") return FormatInteger(num, 4, ' ');
  return std::string(num);
}

std::string LocalizationParse::FormatFloatByLanguage(std::string_view language, float value, std::int32_t precision) {
  std::string text = Fixed(value, precision);
  // Only the part before the point is grouped, since the decimals would otherwise gain separators
  // too. With "en", 1234.5 and precision 2 give "1,234.50".
  auto point = text.find('.');
  if (point == std::string::npos) Fail("fixed text without a decimal point");
  return FormatIntegerByLangguage(language, std::string_view(text).substr(0, point)) + text.substr(point);
}

// The value is a ratio: 0.125 with precision 1 gives "12.5%" for "en" and "cn", and "12.5"
// elsewhere. The whole part is not grouped.
std::string LocalizationParse::FormatPercentByLanguage(std::string_view language, float value, std::int32_t precision) {
  float percent = value * 100.0f;
  std::string text = Fixed(percent, precision);
  if (language == "en" || language == "cn") text += "%";
  return text;
}

std::string LocalizationParse::FormatIntUnitByLanguage(std::string_view language, std::int64_t num,
                                                       std::int32_t precision) {
  const UnitTable* units = IntUnits(language);
  if (!units) Fail("no unit table for language \"" + std::string(language) + "\"");
  std::int32_t magnitude = 0;
  // This float serves to pick the unit and nothing else; the number shown is computed again from
  // num. For 1234567 the loop divides seven times, so the magnitude is 7.
  float x = static_cast<float>(num);
  do {
    x /= 10.0f;
    ++magnitude;
  } while (x > 1.0f);

  const std::pair<const std::int32_t, std::string>* chosen = nullptr;
  // Takes the last unit whose key does not exceed the magnitude. For "en" and 7 it passes "K" at
  // 4, settles on "M" at 7 and stops at 10.
  for (const auto& entry : *units) {
    if (entry.first > magnitude) break;
    chosen = &entry;
  }
  // Below the first unit the number is written whole, with zeros for the decimals asked for: 999
  // with precision 2 gives "999.00".
  if (!chosen) {
    std::string text = platform::FormatInt(num);
    if (precision > 0) text += "." + std::string(static_cast<std::size_t>(precision), '0');
    return text;
  }
  // 1234567 divided by 10^6 is 1.234567, which with precision 1 gives "1.2 M".
  double scaled = static_cast<double>(num) / std::pow(10.0, chosen->first - 1);
  return Fixed(scaled, precision) + " " + chosen->second;
}

std::string LocalizationParse::FormatInteger(std::string_view num, std::int32_t digit, char separator) {
  std::string_view sign;
  // The sign is set aside so that a group ending right after it brings no separator: "-123" must
  // not become "-,123".
  if (num.starts_with('-')) {
    sign = num.substr(0, 1);
    num.remove_prefix(1);
  }
  // Also keeps the division by digit in the reserve below from being one by zero.
  if (digit <= 0) return std::string(sign) + std::string(num);
  // Groups are counted from the right, so the text is turned round first: "1234567" becomes
  // "7654321", then "765,432,1", and turned back "1,234,567".
  std::string reversed = Reverse(num);
  std::string grouped;
  grouped.reserve(reversed.size() + reversed.size() / static_cast<std::size_t>(digit));
  std::int32_t run = 0;
  for (std::size_t i = 0; i < reversed.size(); ++i) {
    char c = reversed[i];
    grouped.push_back(c);
    run = (c >= '0' && c <= '9') ? run + 1 : 0;
    if (run == digit) {
      run = 0;
      // No separator after the last character, as it would stand in front of the number once
      // turned back.
      if (i + 1 < reversed.size()) grouped.push_back(separator);
    }
  }
  return std::string(sign) + Reverse(grouped);
}

// Reverses by UTF-8 character, not by byte. From the end it steps back over continuation bytes to
// the lead byte and copies that sequence in its own order, so multi-byte characters stay readable.
std::string LocalizationParse::Reverse(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t end = text.size();
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    out.append(text.substr(start, end - start));
    end = start;
  }
  return out;
}

// Null for a language without units, which makes the "int_unit" type fail there. An empty name is
// not taken as the current language.
const std::map<std::int32_t, std::string>* LocalizationParse::IntUnits(std::string_view language) {
  auto it = UnitTables().find(language);
  return it == UnitTables().end() ? nullptr : &it->second;
}

std::string LocalizationMgr::Parse(std::string_view src, std::string_view language) {
  if (src.starts_with(LocalizationTable::kKeyPrefix)) return Get(src, language, true);
  // Set on every call, also to empty, so a language passed earlier does not linger. The "LC_"
  // branch above hands its language straight to Get and leaves the shared one as it was.
  LocalizationParse::SetParseLanguage(language);
  return LocalizationParse::Parse(src);
}

void LocalizationMgr::RegisterFunction(std::string_view globaData, LuaFuncInvoke function) {
  if (globaData.empty() || !function) return;
  LocalizationParse::RegisterFunction(globaData, std::move(function));
}

}  // namespace HRX::Localization
