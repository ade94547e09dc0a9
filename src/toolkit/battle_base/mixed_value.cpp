/*
 * Turns a text and a type name into a typed MixedValue, through a table of parsers keyed by that
 * name. FromString looks the parser up and hands it the text; the parsers share the number readers
 * and Components, which splits at commas. Numbers that do not read become 0, while an unknown type
 * name or too few components for a vector, quaternion or colour give no value at all.
 */
#include "toolkit/battle_base/mixed_value.h"

#include <cctype>

#include "platform/core/numbers.h"
#include "platform/core/text_utils.h"

namespace HRX::Act {
namespace {

// Numbers of the act data: blanks around them and a sign are accepted; anything that does not read counts 0.
int ReadInt(std::string_view text) { return platform::ParseInt32(text).value_or(0); }
float ReadFloat(std::string_view text) { return platform::ParseFloat(text).value_or(0.0f); }

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be in a plain char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The first `count` pieces as floats; none when there are fewer.
std::optional<std::vector<float>> Components(std::string_view text, std::size_t count) {
  const std::vector<std::string_view> parts = platform::Split(text, ',');
  // Only too few pieces fail; extra ones are ignored, so "1,2,3,4" read as a vector3 gives 1, 2,
  // 3.
  if (parts.size() < count) return std::nullopt;
  std::vector<float> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(ReadFloat(parts[i]));
  return out;
}

// Wraps a value under its deduced type, giving the parsers one common return type.
template <typename T>
std::optional<MixedValue> Made(T value) {
  return MixedValue::New<T>(std::move(value));
}

std::optional<MixedValue> Colour(std::string_view text, std::size_t count, float scale) {
  const auto c = Components(text, count);
  if (!c) return std::nullopt;
  // With a count of 3 there is no fourth component to read, so the colour is opaque. At scale 255,
  // "255,51,0" gives 1, 0.2, 0 and alpha 1.
  const float alpha = count > 3 ? (*c)[3] / scale : 1.0f;
  return Made(platform::Color{(*c)[0] / scale, (*c)[1] / scale, (*c)[2] / scale, alpha});
}

std::map<std::string, MixedValue::StringParser, std::less<>> MakeParsers() {
  std::map<std::string, MixedValue::StringParser, std::less<>> parsers;
  // Only the word "true" counts, in any case and with blanks around it; "1" and "yes" give false.
  parsers["bool"] = [](std::string_view text) { return Made(Lower(platform::TrimWhiteSpace(text)) == "true"); };
  parsers["int"] = [](std::string_view text) { return Made(ReadInt(text)); };
  parsers["float"] = [](std::string_view text) { return Made(ReadFloat(text)); };
  parsers["string"] = [](std::string_view text) { return Made(std::string(text)); };
  parsers["vector2"] = [](std::string_view text) -> std::optional<MixedValue> {
    const auto c = Components(text, 2);
    if (!c) return std::nullopt;
    return Made(platform::Vector2((*c)[0], (*c)[1]));
  };
  parsers["vector3"] = [](std::string_view text) -> std::optional<MixedValue> {
    const auto c = Components(text, 3);
    if (!c) return std::nullopt;
    return Made(platform::Vector3((*c)[0], (*c)[1], (*c)[2]));
  };
  // The text holds x, y, z, w, so "0,0,0,1" is no rotation.
  parsers["quaternion"] = [](std::string_view text) -> std::optional<MixedValue> {
    const auto c = Components(text, 4);
    if (!c) return std::nullopt;
    return Made(platform::Quaternion((*c)[3], (*c)[0], (*c)[1], (*c)[2]));  // glm takes w first
  };
  parsers["color_rgba"] = [](std::string_view text) { return Colour(text, 4, 1); };
  parsers["color_rgba255"] = [](std::string_view text) { return Colour(text, 4, 255); };
  parsers["color_rgb255"] = [](std::string_view text) { return Colour(text, 3, 255); };
  parsers["int_array"] = [](std::string_view text) {
    std::vector<int> out;
    // A piece that does not read still takes its place as 0, so later elements keep their index:
    // "4;x;6" gives 4, 0, 6.
    for (const std::string_view part : platform::Split(text, ';')) out.push_back(ReadInt(part));
    return Made(std::move(out));
  };
  parsers["string_array"] = [](std::string_view text) {
    std::vector<std::string> out;
    for (const std::string_view part : platform::Split(text, ';')) out.emplace_back(part);
    return Made(std::move(out));
  };
  parsers["float_array"] = [](std::string_view text) {
    std::vector<float> out;
    for (const std::string_view part : platform::Split(text, ';')) out.push_back(ReadFloat(part));
    return Made(std::move(out));
  };
  // A part of fewer than three pieces (an empty part after a trailing ";" too) reads its missing components as 0.
  parsers["vector3_array"] = [](std::string_view text) {
    std::vector<platform::Vector3> out;
    for (const std::string_view part : platform::Split(text, ';')) {
      const std::vector<std::string_view> pieces = platform::Split(part, ',');
      platform::Vector3 v(0, 0, 0);
      // Bounded by both limits, so pieces after the third are dropped: "1,2;3,4,5,6" gives (1, 2,
      // 0) and (3, 4, 5).
      for (std::size_t i = 0; i < 3 && i < pieces.size(); ++i) v[static_cast<int>(i)] = ReadFloat(pieces[i]);
      out.push_back(v);
    }
    return Made(std::move(out));
  };
  parsers["track_dir"] = [](std::string_view text) {
    const std::string word = Lower(text);
    if (word == "tangent") return Made(TrackDirectionType::Tangent);
    if (word == "target") return Made(TrackDirectionType::Target);
    // Every other word ends up here, and blanks are not trimmed first.
    return Made(TrackDirectionType::Fixed);
  };
  return parsers;
}

}  // namespace

const std::map<std::string, MixedValue::StringParser, std::less<>>& MixedValue::StringParserMap() {
  // Built on the first call and kept, so the reference handed out stays valid for later callers.
  static const auto parsers = MakeParsers();
  return parsers;
}

std::optional<MixedValue> MixedValue::FromString(std::string_view value, std::string_view ctype) {
  const auto& parsers = StringParserMap();
  // The name must match exactly, case included. The map's transparent comparison takes the
  // string_view without building a string.
  const auto it = parsers.find(ctype);
  if (it == parsers.end()) return std::nullopt;
  return it->second(value);
}

}  // namespace HRX::Act
