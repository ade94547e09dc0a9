// Polygon hit areas of objects in the 3D world (sprites standing on the map): a polygon in the object's own plane,
// projected along the main camera's view onto the ground plane (y = 0), with a bounding circle for a quick rejection.
// The manager keeps the hit areas that are enabled; the tap test itself is the caller's, which reads the projected
// polygon and the quick test. Main thread only.
#pragma once

#include <vector>

#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"

namespace HRX::UI {

class PolygonResponseCollider : public platform::Behaviour {
  HRX_OBJECT(PolygonResponseCollider, platform::Behaviour, "HRX::UI::PolygonResponseCollider")

 public:
  static void Describe(platform::Type<PolygonResponseCollider>& type);

  bool AutoApply = false;                      // project again whenever the transform has changed
  std::vector<platform::Vector2> WorldPoints;  // the projected polygon as ground (x, z) pairs; empty for none
  std::vector<platform::Vector2> UVPoints;     // the polygon in the object's plane (x, y; z = 0)
  platform::Vector2 Center{0, 0};              // mean of WorldPoints
  float SqrRadius = 0;                         // largest squared distance of a projected point from Center
  bool mIsApplyWorldPoints = false;            // a projection is due at the next frame
  platform::Handle<platform::SpriteRenderer> mSpriteRenderer;

  // True when the ground point (x, z) lies strictly inside the bounding circle.
  bool FastCheckCollision(platform::Vector2 point) const;
  // The projected polygon; projected first when UVPoints are set and WorldPoints are missing or of another length.
  const std::vector<platform::Vector2>& GetPolygon();
  // Projects the local polygon through the main camera now (a point whose view ray misses the ground goes to the
  // origin); without local points the projection is empty and the radius 0.
  void ApplyWorldPoints();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
};

// The hit areas enabled now, one manager for the run.
class PolygonResponseMgr {
 public:
  static PolygonResponseMgr& GetInstance();

  // Adds the collider unless it is in the list already.
  void RegisterResponseCollider(PolygonResponseCollider& collider);
  void UnregisterResponseCollider(PolygonResponseCollider& collider);
  // The registered hit areas in the order they registered.
  const std::vector<platform::Handle<PolygonResponseCollider>>& Colliders() const { return mPolygonResponseCollider; }

 private:
  std::vector<platform::Handle<PolygonResponseCollider>> mPolygonResponseCollider;
};

}  // namespace HRX::UI
