// Lists of the map's vertices: conversions between ground points and 3D points, centroids and vertex look-ups. A 2D
// point (x, y) stands for the ground point (x, 0, y).
#pragma once

#include <span>
#include <vector>

#include "platform/math/math.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace HRX::Map {

using platform::Vector2;
using platform::Vector3;

class VertexLists {
 public:
  static Vector3 Abs(const Vector3& v);
  static Vector2 ToVector2(const Vector3& v) { return {v.x, v.z}; }
  static Vector3 ToVector3(const Vector2& v) { return {v.x, 0, v.y}; }
  static std::vector<Vector3> ToVector3List(std::span<const Vector3> values) { return {values.begin(), values.end()}; }
  static std::vector<Vector3> ConvertToVector3List(std::span<const Vector2> list);
  static std::vector<Vector2> ConvertToVector2List(std::span<const Vector3> list);
  // The mean of the positions; zero for none.
  static Vector3 CalculateCentroid(std::span<const platform::SceneObject* const> objects);
  static Vector2 CalculateCentroid(std::span<const Vector2> vertices);
  static Vector3 CalculateCentroid(std::span<const Vector3> vertices);
  // The index of the first vertex within `esp` on every axis (FindVertexXZ: on x and z), or -1.
  static int FindVertex(std::span<const Vector3> vertices, const Vector3& v, float esp);
  static int FindVertexXZ(std::span<const Vector3> vertices, const Vector3& v, float esp);
  // The index of that vertex, appended when none is near; `added` is set only when it was.
  static int FindOrAddVertex(std::vector<Vector3>& vertices, const Vector3& v, float esp, bool& added);
};

}  // namespace HRX::Map
