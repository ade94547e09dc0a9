// A rigid member: a road piece (the surface the cars drive on) or a plain beam, one box body between two points.
#pragma once

#include "minigames/bridge/structures/supports.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/renderers.h"

namespace RaruzaDevi::QoVedeRedodu {

class Bar : public Supports {
  HRX_OBJECT(Bar, Supports, "RaruzaDevi::QoVedeRedodu::Bar")

 public:
  static void Describe(platform::Type<Bar>& type);
  static constexpr float kPressureDepth = -3.4f;

  bool isRoad = false;
  platform::Handle<platform::Component> sc;  // the spline that shapes the mesh
  platform::Handle<platform::MeshRenderer> meshRenderer;
  platform::Handle<platform::Material> mat;
  platform::Handle<platform::BoxCollider2D> boxCollider;
  platform::Handle<platform::Component> pressureBarView;
  platform::Handle<platform::Component> p3d;
  platform::Handle<platform::Component> p2d;
  platform::MaterialPropertyBlock matBlcok;
  platform::Handle<platform::Material> copyMat;

  void UpdateCreatedBar(platform::Vector3 start, platform::Vector3 end) override;
  void SetPoint(GridPoint* curStartPoint, GridPoint* curEndPoint) override;
  void SetRigidbodyDynamic(bool isDynamic) override;
  void SetOutLine(bool isOn) override;
  void SetAsBreak() override;
  void CreateBar(bool isActive);
  void SetJoint(platform::Vector2 endPos) override;
  void OnP2DDestro();

 protected:
  // A template that names neither joint gets its object's first and second hinge joints as start and end.
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnLateFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  platform::Vector2 ToLocal(platform::Vector2 world) const;
  void ReturnPressureView();
  void DrawPressure(bool broke, float load);
};

}  // namespace RaruzaDevi::QoVedeRedodu
