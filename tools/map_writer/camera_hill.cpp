/*
 * Turns the optional hill description into a triangle mesh: a top vertex, rings of vertices around
 * it, then indices that join them. The vertices are stored ring by ring from the top outwards, and
 * the index arithmetic relies on exactly that order.
 */
#include "camera_hill.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/error.h"
#include "platform/math/math.h"

namespace HRX::Map::tools {
namespace {

// These give 1 + 6 * 32 = 193 vertices and 32 + 5 * 64 = 352 triangles.
constexpr int kRings = 6;
constexpr int kSegments = 32;

}  // namespace

config::CameraCollider BuildSampleCameraHill(std::string_view descriptionJson) {
  const auto json = nlohmann::ordered_json::parse(descriptionJson);
  config::CameraCollider collider;
  const auto hill = json.find("camera_hill");
  if (hill == json.end()) return collider;
  const auto& centre = hill->at("center");
  if (!centre.is_array() || centre.size() != 2) throw platform::FormatError("camera_hill needs a center [x, z]");
  const float cx = centre.at(0).get<float>();
  const float cz = centre.at(1).get<float>();
  const float radius = hill->at("radius").get<float>();
  const float height = hill->at("height").get<float>();
  // Written as negated comparisons so that a NaN would be refused as well.
  if (!(radius > 0) || !(height > 0)) throw platform::FormatError("camera_hill needs a positive radius and height");
  // The top, then rings outwards; a ring at a share s of the radius stands at (1 - s^2) of the height, the last one
  // on the ground.
  std::vector<platform::Vector3> vertices{{cx, height, cz}};
  for (int ring = 1; ring <= kRings; ++ring) {
    // Ring 3 has s = 0.5 and stands at 0.75 of the height; ring 6 has s = 1 and stands at 0.
    const float s = static_cast<float>(ring) / kRings;
    for (int i = 0; i < kSegments; ++i) {
      const float a = 2 * platform::kPi * static_cast<float>(i) / kSegments;
      vertices.push_back({cx + radius * s * std::cos(a), height * (1 - s * s), cz + radius * s * std::sin(a)});
    }
  }
  // Rings count from 1, as index 0 is the top. The remainder closes the circle: at(1, 32) is at(1,
  // 0), which is 1, and the last vertex is at(6, 31) = 192.
  auto at = [](int ring, int i) { return 1 + (ring - 1) * kSegments + (i % kSegments); };
  std::vector<std::int32_t> indices;
  for (int i = 0; i < kSegments; ++i) indices.insert(indices.end(), {0, at(1, i + 1), at(1, i)});
  for (int ring = 1; ring < kRings; ++ring) {
    for (int i = 0; i < kSegments; ++i) {
      // Two triangles fill the gap between neighbouring rings. They are wound like the fan at the
      // top, with the cross product of their edges pointing up; a swapped pair of indices would
      // turn a face over.
      indices.insert(indices.end(), {at(ring, i), at(ring, i + 1), at(ring + 1, i + 1)});
      indices.insert(indices.end(), {at(ring, i), at(ring + 1, i + 1), at(ring + 1, i)});
    }
  }
  collider.vertices = std::move(vertices);
  collider.indices = std::move(indices);
  return collider;
}

}  // namespace HRX::Map::tools
