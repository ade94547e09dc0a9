/*
 * Turns the description's ground points into a polygon and turns a polygon into the bytes of the
 * look-at region file. The two functions share no state: a caller builds the polygon first and
 * writes it only when there is one.
 */
#include "look_at_area_writer.h"

#include <nlohmann/json.hpp>

#include "platform/core/error.h"

namespace HRX::Map::tools {

platform::Bytes WriteLookAtArea(const std::vector<platform::Vector3>& polygon) {
  platform::BinaryWriter out;
  out.WriteI32(kLookAtAreaVersion);
  out.WriteI32(static_cast<std::int32_t>(polygon.size()));
  for (const platform::Vector3& v : polygon) {
    out.WriteF32(v.x);
    out.WriteF32(v.y);
    out.WriteF32(v.z);
  }
  return out.Data();
}

std::optional<std::vector<platform::Vector3>> BuildSampleLookAtArea(std::string_view descriptionJson) {
  // With exceptions switched off, malformed JSON gives a discarded value, which is not an object,
  // so bad text and a non-object root both end in the FormatError below.
  const auto json = nlohmann::ordered_json::parse(descriptionJson, nullptr, false);
  if (!json.is_object()) throw platform::FormatError("the map description is not a JSON object");
  const auto area = json.find("look_at_area");
  if (area == json.end()) return std::nullopt;
  if (!area->is_array() || area->size() < 3) throw platform::FormatError("look_at_area needs at least three points");
  std::vector<platform::Vector3> polygon;
  for (const auto& point : *area) {
    if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number()) {
      throw platform::FormatError("a look_at_area point is not [x, z]");
    }
    // Height is fixed at 0: [3, 7] becomes (3, 0, 7).
    polygon.emplace_back(point[0].get<float>(), 0.0f, point[1].get<float>());
  }
  return polygon;
}

}  // namespace HRX::Map::tools
