// Typed localized expressions: small JSON documents that say how to build a display text, sent by the server and
// the game logic in place of finished sentences. An object's "typ" names the kind:
//   "lc"             the text of the key "txt" in the parse language; with "args", a pattern whose numbered
//                    placeholders take the results of the argument expressions in order
//   "plain", "var"   "txt" when it is a string
//   "int"            "val" as a 64-bit integer, digits grouped for the current language
//   "float"          "val" with "precision" decimals, the integer part grouped for the current language
//   "percent"        "val" x 100 with "precision" decimals, "%" appended for en and cn
//   "int_unit"       "val" scaled to a magnitude unit of the current language (K, M, 万, 億 ...)
//   "int_no_comma"   "val" as it was written, not grouped
//   "float_no_comma" "val" / 10000 with "precision" decimals
// Anything that is not a valid expression comes back unchanged; an empty or non-string "typ" gives the empty text.
// Main thread only: the parse language is shared state, set before each parse.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "framework/json/json_value.h"
#include "framework/localization/localization_mgr.h"

namespace HRX::Localization {

class LocalizationParse {
 public:
  // A parser of one expression kind; nothing stands for a value that fills its placeholder with the empty text.
  using ParseFunction = std::function<std::optional<std::string>(const JsonObject& expression)>;

  // The language in which "lc" keys are looked up.
  static const std::string& ParseLanguage();
  static void SetParseLanguage(std::string_view language);
  // Sets the parse language and gives the parse entry point.
  static std::function<std::string(std::string_view)> InitParseLanguage(std::string_view language);
  // The text of a JSON expression. Text that is no JSON object, or whose expression cannot be read, comes back as it
  // is; an object that names no kind gives the empty text.
  static std::string Parse(std::string_view str);
  // A name registered twice raises DuplicateKey. The parser itself does not call these functions.
  static void RegisterFunction(std::string_view name, LuaFuncInvoke function);
  static const LuaFuncInvoke* FindFunction(std::string_view name);

  // The nine parsers. Each raises platform::FormatError for an expression it cannot read.
  static std::optional<std::string> ParseLC(const JsonObject& expression);
  static std::optional<std::string> ParsePlain(const JsonObject& expression);
  static std::optional<std::string> ParseVar(const JsonObject& expression) { return ParsePlain(expression); }
  static std::optional<std::string> ParseInt(const JsonObject& expression);
  static std::optional<std::string> ParseFloat(const JsonObject& expression);
  static std::optional<std::string> ParsePercent(const JsonObject& expression);
  static std::optional<std::string> ParseIntUnit(const JsonObject& expression);
  static std::optional<std::string> ParseIntNoComma(const JsonObject& expression);
  static std::optional<std::string> ParseFloatNoComma(const JsonObject& expression);

  // en groups by 3 with ",", cn by 4 with a space; other languages leave digits ungrouped. A leading minus sign stays
  // outside the groups.
  static std::string FormatIntegerByLangguage(std::string_view language, std::string_view num);
  // Raises platform::FormatError when the text has no decimal point (precision 0).
  static std::string FormatFloatByLanguage(std::string_view language, float value, std::int32_t precision);
  static std::string FormatPercentByLanguage(std::string_view language, float value, std::int32_t precision);
  // Raises platform::FormatError for a language without a unit table.
  static std::string FormatIntUnitByLanguage(std::string_view language, std::int64_t num, std::int32_t precision);
  // Inserts the separator between runs of `digit` decimal digits, counted from the right.
  static std::string FormatInteger(std::string_view num, std::int32_t digit, char separator);
  // By characters, not bytes.
  static std::string Reverse(std::string_view text);

  // Magnitude key (a digit count) -> unit word, for a language; null for a language without units.
  static const std::map<std::int32_t, std::string>* IntUnits(std::string_view language);
};

}  // namespace HRX::Localization
