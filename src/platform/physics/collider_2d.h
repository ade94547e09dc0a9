// 2D colliders: the shapes of scene objects in the plane z = 0 that the 2D physics world meets. A collider takes part
// while it is enabled, not destroyed and its scene object is active in the hierarchy. It follows its object's
// position (x, y), its rotation about z and its lossy scale (x, y). A collider joins the Rigidbody2D on its own
// object; without one it stands still where its object stands. The scene owns colliders like any component; the
// physics world only names them. Main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {

class Rigidbody2D;

class Collider2D : public Component {
  HRX_OBJECT(Collider2D, Component, "platform::Collider2D")

 public:
  static void Describe(Type<Collider2D>& type);
  ~Collider2D() override;

  bool enabled = true;
  // Senses what enters and leaves it (trigger moments) instead of pushing back (collision moments).
  bool isTrigger = false;
  Vector2 offset{0, 0};  // of the shape's centre, in the object's space

  // The body the collider moves with; null for one that stands still.
  Rigidbody2D* AttachedRigidbody() const;
  // Whether the world point lies inside the shape as it stands now.
  bool OverlapPoint(Vector2 point) const;

  // Which shape this is, so the world need not ask the type at every step.
  enum class ShapeKind { kBox, kCircle, kPolygon, kEdge };
  virtual ShapeKind Kind() const = 0;

 protected:
  Collider2D();
};

class BoxCollider2D : public Collider2D {
  HRX_OBJECT(BoxCollider2D, Collider2D, "platform::BoxCollider2D")

 public:
  static void Describe(Type<BoxCollider2D>& type);

  Vector2 size{1, 1};
  ShapeKind Kind() const override { return ShapeKind::kBox; }
};

class CircleCollider2D : public Collider2D {
  HRX_OBJECT(CircleCollider2D, Collider2D, "platform::CircleCollider2D")

 public:
  static void Describe(Type<CircleCollider2D>& type);

  float radius = 0.5f;
  ShapeKind Kind() const override { return ShapeKind::kCircle; }
};

// One or more closed paths of points in the object's space; each path is a solid polygon of its own, convex or not,
// in either winding. A path of fewer than three points, or one whose edges cross, has no shape where it fails.
// A new collider has one path: the square of side 1 around the object.
class PolygonCollider2D : public Collider2D {
  HRX_OBJECT(PolygonCollider2D, Collider2D, "platform::PolygonCollider2D")

 public:
  static void Describe(Type<PolygonCollider2D>& type);
  ShapeKind Kind() const override { return ShapeKind::kPolygon; }

  std::size_t PathCount() const { return paths_.size(); }
  // Drops paths past the count; new ones are empty.
  void SetPathCount(std::size_t count);
  // Raises IndexError for an index past the count.
  const std::vector<Vector2>& GetPath(std::size_t index) const;
  // Adds empty paths up to the index when it lies past the count.
  void SetPath(std::size_t index, std::vector<Vector2> points);
  // The first path (empty when there is none).
  const std::vector<Vector2>& Points() const;
  void SetPoints(std::vector<Vector2> points) { SetPath(0, std::move(points)); }
  // The number of points over all paths.
  std::size_t TotalPointCount() const;
  // Moves on with every change of the paths, so the world rebuilds the shape.
  std::uint64_t Version() const { return version_; }

  // Every path split into triangles (counter-clockwise), in the object's space, offset applied.
  std::vector<std::array<Vector2, 3>> Triangles() const;

 private:
  std::vector<std::vector<Vector2>> paths_{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
  std::uint64_t version_ = 1;
};

// An open chain of segments through its points, in the object's space, thickened by `edgeRadius` on every side. It
// has no inside: it stops what crosses it. A chain of fewer than two points has no shape.
class EdgeCollider2D : public Collider2D {
  HRX_OBJECT(EdgeCollider2D, Collider2D, "platform::EdgeCollider2D")

 public:
  static void Describe(Type<EdgeCollider2D>& type);
  ShapeKind Kind() const override { return ShapeKind::kEdge; }

  const std::vector<Vector2>& Points() const { return points_; }
  void SetPoints(std::vector<Vector2> points);
  float EdgeRadius() const { return edgeRadius_; }
  void SetEdgeRadius(float radius);
  // Moves on with every change, so the world rebuilds the shape.
  std::uint64_t Version() const { return version_; }

 private:
  std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
  float edgeRadius_ = 0;
  std::uint64_t version_ = 1;
};

// Splits one closed path into triangles by ear clipping, counter-clockwise; nothing for a path with fewer than three
// points, no area or crossing edges where no ear can be found. Repeated points are dropped first.
std::vector<std::array<Vector2, 3>> TriangulatePath(const std::vector<Vector2>& path);

}  // namespace platform
