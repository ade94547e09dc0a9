/*
 * Gives bars and ropes their shared behaviour: taking tuning values from the config, hinging a
 * member to its two points, judging whether it must break and marking it broken. ConfigSet has to
 * come before AttachJoints, because AttachJoints derives the joints' forces from breakForce, while
 * a later ConfigSet puts both joints back to the plain value. OnJointBreak2D only logs;
 * ShouldBreak decides from the joints, the points and the graph, and SetAsBreak records the
 * outcome.
 */
#include "minigames/bridge/structures/supports.h"

#include "minigames/bridge/editor/supports_mgr.h"
#include "minigames/bridge/game/later.h"
#include "platform/core/console.h"
#include "platform/core/text_format.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(Supports);

namespace {
constexpr float kAnchorBreakFactor = 1.2f;
constexpr float kEffectSeconds = 1;
}  // namespace

void Supports::Describe(platform::Type<Supports>& type) {
  type.Field("selfPrefabRefer", &Supports::selfPrefabRefer)
      .Field("supportType", &Supports::supportType)
      .Field("rb", &Supports::rb)
      .Field("offset", &Supports::offset)
      .Field("startJoint", &Supports::startJoint)
      .Field("endJoint", &Supports::endJoint)
      .Field("config", &Supports::config)
      .Field("previewColor", &Supports::previewColor)
      .Field("canConnectNearby", &Supports::canConnectNearby)
      .Field("moneyCostPerMeter", &Supports::moneyCostPerMeter)
      .Field("maxLength", &Supports::maxLength)
      .Field("breakForce", &Supports::breakForce);
}

// With no config the values already in the fields stand, and the joints keep their forces.
void Supports::ConfigSet() {
  if (!config) return;
  previewColor = config->previewColor;
  canConnectNearby = config->canConnectNearby;
  moneyCostPerMeter = static_cast<float>(config->moneyCostPerMeter);
  maxLength = config->maxLength;
  breakForce = config->breakForce;
  if (startJoint) startJoint->breakForce = breakForce;
  if (endJoint) endJoint->breakForce = breakForce;
}

void Supports::SetRigidbodyDynamic(bool isDynamic) {
  if (rb) rb->bodyType = isDynamic ? platform::RigidbodyType2D::kDynamic : platform::RigidbodyType2D::kStatic;
}

void Supports::SetAsBreak() {
  if (isBroken) return;
  isBroken = true;
  Owner().SetLayer(kBrokenSupportLayer);
}

void Supports::OnJointBreak2D(platform::Component& joint) {
  const auto* j = dynamic_cast<platform::Joint2D*>(&joint);
  if (!j) return;
  platform::Console::Info(
      platform::Format("broken ->{0}:{1} : {2}", joint.Owner().Name(), j->ReactionForce(), j->breakForce));
}

bool Supports::HeldAtBothPoints() {
  const UI::SupportsMgr* graph = UI::SupportsMgr::Live();
  if (!graph || IsDestroyed()) return false;
  // The graph's version and the three ids form the key, so a change in one of them asks the graph
  // again. Only a positive finding is stored; a member that is not held is looked up anew on every
  // call.
  if (heldAt_ == graph->Version() && heldBy_ == graph->Id() && heldStart_ == startPoint.Id() &&
      heldEnd_ == endPoint.Id()) {
    return true;
  }
  const GridPoint* a = startPoint.Get();
  const GridPoint* b = endPoint.Get();
  if (!a || !b || !graph->ListsMemberAt(*a, *this) || !graph->ListsMemberAt(*b, *this)) return false;
  heldAt_ = graph->Version();
  heldBy_ = graph->Id();
  heldStart_ = startPoint.Id();
  heldEnd_ = endPoint.Id();
  return true;
}

bool Supports::ShouldBreak() {
  if (isBroken || !startJoint || !endJoint) return true;
  // Being listed at both points settles it, so isOnly() is asked just when that fails. An empty
  // point handle does not by itself count as loose.
  if (HeldAtBothPoints()) return false;
  if (GridPoint* p = startPoint.Get(); p && p->isOnly()) return true;
  if (GridPoint* p = endPoint.Get(); p && p->isOnly()) return true;
  return false;
}

void Supports::AttachJoints(GridPoint* curStartPoint, GridPoint* curEndPoint) {
  startPoint = platform::Handle<GridPoint>(curStartPoint);
  endPoint = platform::Handle<GridPoint>(curEndPoint);
  const auto attach = [this](platform::HingeJoint2D* joint, GridPoint* point) {
    if (!joint || !point) return;
    joint->connectedBody = point->rb;
    const bool anchor = point->rb && point->rb->bodyType == platform::RigidbodyType2D::kStatic;
    // With a breakForce of 100 the joint gets 120 on a static point and 100 otherwise, which
    // includes a point without a body.
    joint->breakForce = anchor ? breakForce * kAnchorBreakFactor : breakForce;
  };
  attach(startJoint.Get(), curStartPoint);
  attach(endJoint.Get(), curEndPoint);
  // SetJoint comes last, once the joints have their bodies, and gets the end point's scene
  // position without its z.
  if (curEndPoint) {
    const platform::Vector3 p = curEndPoint->Transform().Position();
    SetJoint({p.x, p.y});
  }
}

void Supports::PlayDestroyEffects() {
  const platform::Vector3 at = Transform().Position();
  if (auto* vfx = ZelG::ZelGame::GetMgr<ZelG::PolyVfxMgr>()) {
    vfx->PlayVfxForAWhile("CartoonyFightAction2", kEffectSeconds, at, platform::Euler({0, 90, -90}));
  }
  // The sound is named by the config, so without one only the visual effect plays.
  if (auto* sfx = ZelG::ZelGame::GetMgr<ZelG::PolySfxMgr>(); sfx && config) {
    sfx->PlaySfxForAWhile(config->destroySfx, kEffectSeconds);
  }
}

}  // namespace RaruzaDevi::QoVedeRedodu
