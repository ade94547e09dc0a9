// A trail behind a moving object: the positions its object passed through in the last `time` seconds (scaled),
// drawn as a band that faces the main camera, from the start width and colour at the object to the end width and
// colour at the oldest point. A position is recorded at the end of each frame once the object has moved at least
// `minVertexDistance` from the last one; older ones drop off as they age. Clear forgets them all, so an object that
// jumps (a pooled effect placed somewhere new) draws no streak from its old place. The band is a mesh of the
// renderer's own, drawn with its material or else the unlit, vertex-coloured, alpha-blended one. Main thread only.
#pragma once

#include <vector>

#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/render/renderers.h"

namespace platform {

class TrailRenderer : public MeshRenderer {
  HRX_OBJECT(TrailRenderer, MeshRenderer, "platform::TrailRenderer")

 public:
  static void Describe(Type<TrailRenderer>& type);

  TrailRenderer();

  float time = 5;  // seconds a position stays
  float minVertexDistance = 0.1f;
  float startWidth = 1;
  float endWidth = 0;
  float widthMultiplier = 1;
  Color startColor = Color::White();
  Color endColor = {1, 1, 1, 0};
  bool emitting = true;  // false: no new positions, the trail shrinks away

  void Clear();
  // The recorded positions, oldest first, world space (the object's own place is drawn after them).
  int PositionCount() const { return static_cast<int>(points_.size()); }
  Vector3 GetPosition(int index) const;
  // Records the object's place now when it has moved far enough, and drops positions older than `time`; the end of
  // each frame does it by itself.
  void Record();

  struct Point {
    Vector3 position;
    double born = 0;  // scaled seconds since the run started
  };

 protected:
  Material* DefaultMaterial() const override;

 private:
  friend struct TrailAccess;
  std::vector<Point> points_;
};

}  // namespace platform
