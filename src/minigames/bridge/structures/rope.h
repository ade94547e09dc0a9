// A rope: a chain of links from the pool "RopePart", each tied to the next by a distance joint; the first and last
// links are hinged to the rope's two points. It breaks at a link, at an end, or in the middle once stretched past
// its reach.
#pragma once

#include <functional>
#include <vector>

#include "minigames/bridge/structures/supports.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/line_renderer.h"
#include "platform/render/renderers.h"

namespace RaruzaDevi::QoVedeRedodu {

class RopePart : public ZelG::ZelBehaviour {
  HRX_OBJECT(RopePart, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::RopePart")

 public:
  static void Describe(platform::Type<RopePart>& type);
  static constexpr const char* kPool = "RopePart";

  platform::Handle<platform::Rigidbody2D> rb;
  platform::Handle<platform::MeshRenderer> renderer;
  platform::Handle<platform::Material> mat;
  platform::Vector2 startPosition{0, 0};
  platform::Vector2 endPosition{0, 0};
  platform::Handle<platform::DistanceJoint2D> springJoint2D;
  platform::Handle<platform::HingeJoint2D> hingeJoint2D;
  platform::Handle<platform::Component> copy;
  platform::Handle<platform::Component> p3d;
  platform::Handle<platform::Component> p2d;
  platform::MaterialPropertyBlock matBlcok;
  std::function<void()> onP3dDestroyed;  // the action given to CreateP3d

  // Its distance joint is gone: the physics world removed it when it broke.
  bool isBreak() const { return !springJoint2D; }
  void ConfigSet(const SupportConfig& config);
  void CreateP3d(std::function<void()> act);
  void UpdateCreatedBar(RopePart& next);
  void OnBreak();
  void SetMat(bool isBreak, float maxLoad) {}
};

class Rope : public Supports {
  HRX_OBJECT(Rope, Supports, "RaruzaDevi::QoVedeRedodu::Rope")

 public:
  static void Describe(platform::Type<Rope>& type);
  static constexpr float kMinLength = 0.4f;
  static constexpr float kSegmentLength = 5;
  static constexpr float kTautFactor = 0.9f;

  platform::Handle<platform::Component> copy2D;
  platform::Handle<platform::LineRenderer> lineRenderer;
  std::vector<platform::Handle<RopePart>> ropeParts;
  float ropePartBreakForce = 0;
  platform::MaterialPropertyBlock matBlcok;
  platform::Handle<platform::Material> copyMat;
  float maxOffsetMult = 1.6f;
  bool isBreakByDistance = false;

  void ConfigSet() override;
  void UpdateCreatedBar(platform::Vector3 start, platform::Vector3 end) override;
  void SetPoint(GridPoint* curStartPoint, GridPoint* curEndPoint) override;
  void SetRigidbodyDynamic(bool isDynamic) override;
  void SetAsBreak() override;
  void SetCollideOn(bool isOn);
  void SetJoint(platform::Vector2 endPos) override;

 protected:
  void OnFirstFrame() override;
  void OnFixedStep() override;
  void OnLateFrame() override;
  void OnDestroy() override;

 private:
  RopePart* TakePart(platform::Vector3 position);
  static void GiveBack(RopePart& part);
};

}  // namespace RaruzaDevi::QoVedeRedodu
