// The members of a bridge, between two grid points: rigid bars (wood, steel and road pieces) and ropes of linked
// segments. Each member is a 2D body held to its points by hinge joints that break under load; it is static while
// the bridge is drawn and dynamic during a run, when it measures its load in every late step, shades itself by it,
// breaks when a joint gives way or an end point is left loose, and lets the break cascade. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "minigames/bridge/game/config_mgr.h"
#include "minigames/bridge/grid/grid_point.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/material_property_block.h"

namespace RaruzaDevi::QoVedeRedodu {

// Physics layers of the members.
inline constexpr int kRopePartLayer = 14;
inline constexpr int kBrokenSupportLayer = 16;
inline constexpr int kBrokenRopePartLayer = 17;

class Supports : public ZelG::ZelBehaviour {
  HRX_OBJECT(Supports, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::Supports")

 public:
  static void Describe(platform::Type<Supports>& type);

  std::shared_ptr<ZelG::ZelReferObject> selfPrefabRefer;  // its name is what snapshots keep
  std::string supportType;                                // prefixes the pools of the copy and the 3D mirror
  platform::Handle<platform::Rigidbody2D> rb;
  platform::Vector3 offset{0, 0, 0};
  platform::Vector2 startPosition{0, 0};
  platform::Vector2 endPosition{0, 0};
  platform::Handle<platform::HingeJoint2D> startJoint;
  platform::Handle<platform::HingeJoint2D> endJoint;
  platform::Handle<GridPoint> startPoint;
  platform::Handle<GridPoint> endPoint;
  float maxLoadPercent = 0;
  bool isBroken = false;
  float curLength = 0;  // metres
  platform::Handle<SupportConfig> config;
  platform::Color previewColor{0, 0, 0, 0};
  bool canConnectNearby = false;
  float moneyCostPerMeter = 0;
  float maxLength = 0;
  float breakForce = 0;
  platform::Handle<platform::Component> copy;

  float moneyCost() const { return curLength * moneyCostPerMeter; }

  virtual void ConfigSet();
  virtual void UpdateCreatedBar(platform::Vector3 start, platform::Vector3 end) {}
  virtual void SetPoint(GridPoint* curStartPoint, GridPoint* curEndPoint) {}
  virtual void SetRigidbodyDynamic(bool isDynamic);
  virtual void SetOutLine(bool isOn) {}
  virtual void SetAsBreak();

 protected:
  void OnJointBreak2D(platform::Component& joint) override;
  // A loose point at either end, a missing joint or an earlier break.
  bool ShouldBreak();
  // Connects the joints to the points' bodies, 1.2 times the break force on a static point, then the anchors.
  void AttachJoints(GridPoint* curStartPoint, GridPoint* curEndPoint);
  virtual void SetJoint(platform::Vector2 endPos) {}
  void PlayDestroyEffects();

 private:
  // Whether the running graph lists this live member at both of its points, which leaves neither loose. Asked in
  // every late step; the finding is kept while the graph and the member's points stay as they were.
  bool HeldAtBothPoints();
  std::uint64_t heldAt_ = 0;  // the graph's version at the finding; 0: none
  platform::ObjectId heldBy_{};
  platform::ObjectId heldStart_{};
  platform::ObjectId heldEnd_{};
};

}  // namespace RaruzaDevi::QoVedeRedodu
