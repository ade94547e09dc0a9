// The ground outline of an object template. A PrefabOutline carries two polygons, one for each kind of obstacle the
// map knows: the piece cut out of the navigation mesh and the area that blocks the placement of other objects. The
// obstacle gatherers read them through IObstacle in world space.
//
// Outlines are computed from the object's geometry (the convex hull on the ground, else its bounds as a rectangle)
// and kept clockwise (by PlaneGeometry::IsPolygonCW) in the object's local ground plane. The world-space transform
// uses only the object's position, yaw and scale: pitch and roll never tilt an outline, and its points always lie at
// height 0.
// An outline can also be clamped into a square range of the object's topmost ancestor. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "map/core/obstacles/obstacle.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

// One outline polygon with its ground bounds.
class OutlineData {
 public:
  OutlineData() = default;

  // Grows a box from the first point over every point; nothing changes when there are none.
  void CalculateBounds();

  std::vector<Vector3> outline;  // points on the ground (y 0) of the object's local ground plane
  platform::Rect bounds;         // x and z minimum, width and depth; valid after CalculateBounds
  bool isSimplePolygon = true;
  bool isConvex = true;  // kept as data
};

class PrefabOutline : public platform::Component, public IObstacle {
  HRX_OBJECT(PrefabOutline, platform::Component, "HRX::Map::PrefabOutline")

 public:
  static void Describe(platform::Type<PrefabOutline>& type);

  // Points that lie outside a range by less than this still count as inside it.
  static constexpr float kRangeTolerance = 0.001f;
  // Half the side of the square used for an object that has neither hull points nor a size.
  static constexpr float kFallbackHalfSize = 2.5f;

  // Sets the kind being edited to the navigation-mesh obstacle, then computes each missing outline from the
  // component's own object, with the hull taken in world space.
  void Init();
  // Replaces the outline of that kind with one computed from the object.
  void ResetOutline(platform::SceneObject& gameObject, PrefabOutlineType type, bool worldSpace);
  // Replaces both outlines with outlines computed from all the objects together, in world space.
  void CreateFrom(const std::vector<platform::SceneObject*>& gameObjects);

  // The outline's own point list. Reading a kind without an outline raises MissingObject.
  virtual std::vector<Vector3>& GetOutlineVertices(PrefabOutlineType type);
  // A new list with every point of the outline moved to world space.
  std::vector<Vector3> GetWorldSpaceOutlineVertices(PrefabOutlineType type) override;
  platform::SceneObject* gameObject() override { return &Owner(); }
  virtual platform::Rect GetOutlineBounds(PrefabOutlineType type);
  virtual bool IsSimplePolygon(PrefabOutlineType type);
  void SetSimplePolygon(PrefabOutlineType type, bool simple);
  // Puts the given outline in place of that kind's; null removes it.
  void SetOutlineData(std::unique_ptr<OutlineData> data, PrefabOutlineType type);
  // Null when the kind has no outline.
  const OutlineData* outlineData(PrefabOutlineType type) const;
  // The points of each kind's outline, in kind order; an empty list for a kind without one. This is how templates
  // carry their outlines ("mOutlineData"). Setting takes at most two lists (FormatError otherwise) and gives each
  // non-empty one an outline with its bounds, as given; the flags keep their defaults.
  std::vector<std::vector<Vector3>> OutlinePoints() const;
  void SetOutlinePoints(std::vector<std::vector<Vector3>> points);

  // A point of the local ground plane in world space: scaled by the world scale, turned by the world yaw, moved by
  // the world position; y is 0.
  Vector3 TransformToWorldPosition(const Vector3& localPosition) const;
  // The inverse of TransformToWorldPosition.
  Vector3 TransformToLocalPosition(const Vector3& worldPosition) const;

  // Whether every world-space point of each existing outline lies within the range (by kRangeTolerance); a kind
  // without an outline counts as valid.
  void IsInValidRange(float rangeMinX, float rangeMaxX, float rangeMinZ, float rangeMaxZ, bool& validNavMeshObstacle,
                      bool& validObjectplacementObstacle);
  // With hasRange, moves every outline point into the range and recomputes the bounds; nothing otherwise.
  void ClampToBorder();
  // The point clamped into the range of the topmost ancestor's space (with hasRange), back in the object's own
  // space; uses the object's full transform.
  Vector3 ClampPosition(const Vector3& localPosition) const;

  virtual bool IsExtendable() const { return true; }
  // Outlines are not grown here.
  virtual void Expand(PrefabOutlineType type, float expandRadius) {}
  virtual void set_offset(const Vector3& value) { mOffset = value; }
  // Carried for the obstacle gatherers; nothing here reads it.
  virtual Vector3 offset() const { return mOffset; }

  void CopyFrom(const platform::Component& source) override;

  PrefabOutlineType currentOutlineType = PrefabOutlineType::NavMeshObstacle;
  bool saveMe = false;
  float radius = 1;
  bool hasRange = false;
  float minX = -90;
  float maxX = 90;
  float minZ = -90;
  float maxZ = 90;

 private:
  static std::size_t Index(PrefabOutlineType type);
  OutlineData& Need(PrefabOutlineType type) const;
  // Clockwise by PlaneGeometry::IsPolygonCW.
  void Reverse(PrefabOutlineType type);
  float WorldYaw() const;

  Vector3 mOffset{0, 0, 0};
  std::array<std::unique_ptr<OutlineData>, 2> mOutlineData;
};

}  // namespace HRX::Map
