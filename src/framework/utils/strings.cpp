/*
 * Turns text into other text or into ordered maps, with a per-run counter for unique names as its
 * one piece of state. Both map splitters share a single walk over the pieces, which hands each
 * usable pair to a callback that converts the key and adds it. Joining a map writes keys and
 * values unescaped, so a value that holds a separator does not survive a round trip. The log
 * helpers build their indent once and put it before each entry.
 */
#include "framework/utils/strings.h"

#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/core/text_utils.h"
#include "platform/text/pattern.h"

namespace HRX {

namespace {

struct NameState {
  std::int64_t sSeqNum = 100000;
};

platform::RunLocal<NameState> g_names;

// Pieces of a text map as (key, value) pairs, both trimmed when asked.
template <typename F>
void ForEachPair(std::string_view ssm, char sep, char kvSep, bool isTrim, F&& add) {
  for (std::string_view piece : platform::Split(ssm, sep)) {
    const auto parts = platform::Split(piece, kvSep);
    // A piece without kvSep has one part at most: "a=1;;b" split by ';' and '=' yields only (a,
    // 1).
    if (parts.size() < 2) continue;
    // The callback receives views; both callers copy them into strings, so the finished map does
    // not depend on the input text.
    add(isTrim ? platform::TrimWhiteSpace(parts[0]) : parts[0], isTrim ? platform::TrimWhiteSpace(parts[1]) : parts[1]);
  }
}

}  // namespace

// The counter is shared by all prefixes: "fx" then "ui" as the first two calls of a run give
// "fx_100000" and "ui_100001".
std::string Texts::GetUniqueName(std::string_view prefix) {
  return std::string(prefix) + "_" + std::to_string(g_names->sSeqNum++);
}

std::string Texts::StringReplace(std::string_view source, std::string_view pattern, std::string_view rep) {
  return platform::Pattern::Replace(source, pattern, rep);
}

std::vector<std::string> Texts::Scanf(std::string_view inputStr, std::string_view pattern) {
  return platform::Pattern::Groups(inputStr, pattern);
}

std::string Texts::Concat(const std::vector<std::string>& parts, std::string_view seperator) {
  return platform::Join(parts, seperator);
}

platform::OrderedMap<std::string, std::string> Texts::SplitStringStringMap(std::string_view ssm, char sep, char kvSep,
                                                                           bool isTrim) {
  platform::OrderedMap<std::string, std::string> map;
  ForEachPair(ssm, sep, kvSep, isTrim,
              [&](std::string_view key, std::string_view value) { map.Add(std::string(key), std::string(value)); });
  return map;
}

platform::OrderedMap<std::int32_t, std::string> Texts::SplitIntStringMap(std::string_view ssm, char sep, char kvSep,
                                                                         bool isTrim) {
  platform::OrderedMap<std::int32_t, std::string> map;
  ForEachPair(ssm, sep, kvSep, isTrim, [&](std::string_view key, std::string_view value) {
    // The key is trimmed even when isTrim is false, while the value then keeps its spaces.
    const std::string_view digits = platform::TrimWhiteSpace(key);
    const auto number = platform::ParseInt32(digits);
    // The sign is tested separately, so "+7" is refused whatever the parser makes of it; "-7" is
    // left to the parser.
    if (!number || digits.starts_with('+')) throw platform::FormatError("no integer key: " + std::string(key));
    map.Add(*number, std::string(value));
  });
  return map;
}

std::string Texts::ConcatStringStringMap(const platform::OrderedMap<std::string, std::string>& desc, char sep,
                                         char kvSep) {
  std::string out;
  for (const auto& [key, value] : desc) {
    out += key;
    out += kvSep;
    out += value;
    out += sep;
  }
  // Each pair ends with sep, so "a=1;b=2;" loses its last character here. An empty map leaves
  // nothing to remove, and pop_back on an empty string is undefined.
  if (!out.empty()) out.pop_back();
  return out;
}

bool Texts::IsStringIllegal(std::string_view str) {
  // A four-byte UTF-8 sequence is a character beyond the Basic Multilingual Plane; in UTF-16 it is a surrogate pair.
  for (std::size_t i = 0; i < str.size(); ++i) {
    const auto lead = static_cast<std::uint8_t>(str[i]);
    // A sequence needs three more bytes after the lead, so one cut off at the end of the text does
    // not count.
    if (lead < 0xF0 || lead > 0xF4 || i + 3 >= str.size()) continue;
    bool continued = true;
    // Continuation bytes have the form 10xxxxxx, hence the mask 0xC0 and the value 0x80.
    for (int k = 1; k <= 3; ++k) continued = continued && (static_cast<std::uint8_t>(str[i + k]) & 0xC0) == 0x80;
    if (continued) return true;
  }
  return false;
}

std::string Texts::GetIndentByLeven(int indentLevel, std::string_view indentBase) {
  std::string out;
  for (int i = 0; i < indentLevel; ++i) out += indentBase;
  return out;
}

std::string Texts::LogCollectionString(const std::vector<std::optional<std::string>>& obList, int indentLevel) {
  const std::string indent = GetIndentByLeven(indentLevel, "    ");
  std::string out;
  // A missing item still gets its line, with nothing between indent and comma, so line positions
  // match list positions.
  for (const auto& item : obList) out += indent + item.value_or("") + ",\n";
  return out;
}

std::string Texts::LogDictionaryString(const std::vector<std::pair<std::string, std::string>>& map, int indentLevel,
                                       const std::function<std::string(const std::string&)>& valueStringFun) {
  const std::string indent = GetIndentByLeven(indentLevel, "    ");
  std::string out;
  for (const auto& [key, value] : map) {
    // An empty std::function throws when called, so without a converter the raw value is printed.
    out += indent + key + " = " + (valueStringFun ? valueStringFun(value) : value) + ",\n";
  }
  return out;
}

}  // namespace HRX
