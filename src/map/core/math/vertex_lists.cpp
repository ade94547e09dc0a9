/*
 * Converts vertex lists between ground points and 3D points, averages them and searches them with
 * a per-axis tolerance. The searches walk the list from the front, and adding a vertex builds on
 * the full 3D search.
 */
#include "map/core/math/vertex_lists.h"

#include "map/core/math/tolerance.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

Vector3 VertexLists::Abs(const Vector3& v) { return glm::abs(v); }

std::vector<Vector3> VertexLists::ConvertToVector3List(std::span<const Vector2> list) {
  std::vector<Vector3> out;
  out.reserve(list.size());
  for (const auto& v : list) out.push_back(ToVector3(v));
  return out;
}

// Drops the height: (1, 5, 2) becomes (1, 2), and converting back gives (1, 0, 2).
std::vector<Vector2> VertexLists::ConvertToVector2List(std::span<const Vector3> list) {
  std::vector<Vector2> out;
  out.reserve(list.size());
  for (const auto& v : list) out.push_back(ToVector2(v));
  return out;
}

Vector3 VertexLists::CalculateCentroid(std::span<const platform::SceneObject* const> objects) {
  if (objects.empty()) return {0, 0, 0};
  Vector3 sum(0, 0, 0);
  // Entries are dereferenced unchecked, so the list must hold no null pointer.
  for (const auto* object : objects) sum += object->Transform().Position();
  return sum / static_cast<float>(objects.size());
}

Vector2 VertexLists::CalculateCentroid(std::span<const Vector2> vertices) {
  if (vertices.empty()) return {0, 0};
  Vector2 sum(0, 0);
  for (const auto& v : vertices) sum += v;
  return sum / static_cast<float>(vertices.size());
}

Vector3 VertexLists::CalculateCentroid(std::span<const Vector3> vertices) {
  // Without this an empty list would divide zero by zero and give NaN.
  if (vertices.empty()) return {0, 0, 0};
  Vector3 sum(0, 0, 0);
  for (const auto& v : vertices) sum += v;
  return sum / static_cast<float>(vertices.size());
}

int VertexLists::FindVertex(std::span<const Vector3> vertices, const Vector3& v, float esp) {
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    // The first match wins, not the nearest: with esp 0.1 and vertices at x = 0 and x = 0.08, a
    // search for x = 0.09 returns index 0.
    if (Tolerance::Approximately(vertices[i], v, esp)) return static_cast<int>(i);
  }
  return -1;
}

int VertexLists::FindVertexXZ(std::span<const Vector3> vertices, const Vector3& v, float esp) {
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (Tolerance::Approximately(vertices[i].x, v.x, esp) && Tolerance::Approximately(vertices[i].z, v.z, esp)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// A match leaves added untouched, so the caller has to set it to false beforehand.
int VertexLists::FindOrAddVertex(std::vector<Vector3>& vertices, const Vector3& v, float esp, bool& added) {
  const int found = FindVertex(vertices, v, esp);
  if (found >= 0) return found;
  vertices.push_back(v);
  added = true;
  return static_cast<int>(vertices.size()) - 1;
}

}  // namespace HRX::Map
