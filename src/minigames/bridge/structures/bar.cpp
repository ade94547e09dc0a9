/*
 * Shapes a rigid member between two points, joins it to them, shows its load and takes it apart
 * when it breaks. UpdateCreatedBar stores both ends and sizes the body; SetJoint reads the stored
 * start and the transform, so it has to come second. During play OnLateFrame drives the rest: it
 * asks ShouldBreak, passes a break on to SetAsBreak, and feeds the load to the material and to a
 * pooled pressure view. A hit on the 3D mirror arrives separately, through the callback set in
 * OnFirstFrame, and ends in OnP2DDestro.
 */
#include "minigames/bridge/structures/bar.h"

#include "minigames/bridge/mirror/mirror_world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "minigames/bridge/editor/supports_mgr.h"
#include "minigames/bridge/game/later.h"
#include "platform/core/run_local.h"
#include "platform/scene/component_count.h"
#include "platform/scene/frame_loop.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(Bar);

namespace {
constexpr float kColliderInset = 0.6f;  // the collider stops 0.3 short of each end
constexpr float kLoadFloor = 0.2f;      // loads up to this share of the break force show as none
constexpr float kLoadSpan = 0.8f;
constexpr float kBrokenViewLift = 0.15f;
constexpr float kViewLift = 0.35f;
constexpr const char* kPressurePool = "PressureBar";

platform::Value BarObjectId(platform::Object* object) {
  return platform::Value(platform::Handle<platform::Object>(object).Id());
}

// Share of the joint's break force now in use: a reaction of 30 against a break force of 40 gives
// 0.75.
float LoadOf(const platform::HingeJoint2D& joint) { return std::abs(joint.ReactionForce()) / joint.breakForce; }

UI::SupportsMgr* Graph() { return ZelG::ZelGame::GetMgr<UI::SupportsMgr>(); }

// Whether the pools hold the pressure views, asked by every member without one in every late step. The answer is
// kept for the rest of the frame while no component is added anywhere: a pool is warmed, and a manager registered,
// with objects that are made for it.
struct PressurePoolSeen {
  std::int64_t frame = -1;
  std::uint64_t componentsAdded = 0;
  bool has = false;
};
platform::RunLocal<PressurePoolSeen> g_pressurePool;

bool HasPressurePool() {
  PressurePoolSeen& seen = *g_pressurePool;
  const std::int64_t frame = platform::Time::FrameCount();
  // Both the frame and the component count must match. With the frame alone, a pool warmed later
  // in the same frame would go unnoticed until the next one.
  if (seen.frame == frame && seen.componentsAdded == platform::detail::g_componentsAdded) return seen.has;
  auto* pools = OptionalMgr<ZelG::ZelPoolMgr>();
  seen.has = pools && pools->prefabLookup.Contains(kPressurePool);
  seen.frame = frame;
  seen.componentsAdded = platform::detail::g_componentsAdded;
  return seen.has;
}
}  // namespace

void Bar::Describe(platform::Type<Bar>& type) {
  type.Field("isRoad", &Bar::isRoad)
      .Field("sc", &Bar::sc)
      .Field("meshRenderer", &Bar::meshRenderer)
      .Field("boxCollider", &Bar::boxCollider)
      .Field("copyMat", &Bar::copyMat);
}

// Centres the object between the ends, turns it along them and stretches it by its x scale, so
// local x runs from -0.5 to 0.5 whatever the length. DrawPressure relies on that range.
void Bar::UpdateCreatedBar(platform::Vector3 start, platform::Vector3 end) {
  startPosition = {start.x, start.y};
  endPosition = {end.x, end.y};
  platform::Transform& t = Transform();
  t.SetPosition((start + end) * 0.5f + offset);
  const float angle = glm::degrees(std::atan2(end.y - start.y, end.x - start.x));
  t.SetRotation(platform::Euler({0, 0, angle}));
  // A bar drawn right to left would hang upside down, so it gets another half turn. From (4, 0) to
  // (0, 0) the angle is 180, and the extra 180 brings it upright again.
  if (start.x > end.x) t.Rotate({0, 0, 180});
  const float length = glm::length(end - start);
  platform::Vector3 scale = t.LocalScale();
  scale.x = length;
  t.SetLocalScale(scale);
  // The size is in local units and is multiplied by the x scale, hence the division. At length 5
  // it is 4.4 / 5 = 0.88, which is 4.4 in the world. The test on scale.x keeps coinciding ends
  // from dividing by zero.
  if (!isRoad && scale.x > 0 && boxCollider) boxCollider->size = {(length - kColliderInset) / scale.x, 1};
  curLength = length;
  if (rb && config) rb->mass = length * config->massPerMeter;
}

void Bar::SetPoint(GridPoint* curStartPoint, GridPoint* curEndPoint) { AttachJoints(curStartPoint, curEndPoint); }

// Undoes position, rotation and x scale. For a level bar of length 4 centred at (2, 0), the world
// point (4, 0) becomes 2 / 4 = 0.5, its right end. A zero scale is replaced by 1 to avoid the
// division.
platform::Vector2 Bar::ToLocal(platform::Vector2 world) const {
  const platform::Vector3 pos = Transform().Position();
  const platform::Vector3 local =
      glm::inverse(Transform().Rotation()) * platform::Vector3(world.x - pos.x, world.y - pos.y, 0);
  const float scaleX = Transform().LocalScale().x;
  const float divisor = scaleX == 0 ? 1 : scaleX;
  return {local.x / divisor, local.y / divisor};
}

// Names one world point twice for each hinge, once in the bar's space and once in the connected
// body's, so that the two anchors coincide and the joint starts without a pull. With no connected
// body the second anchor stays at zero.
void Bar::SetJoint(platform::Vector2 endPos) {
  const auto set = [](platform::HingeJoint2D* joint, platform::Vector2 anchor, platform::Vector2 world) {
    if (!joint) return;
    joint->anchor = anchor;
    joint->connectedAnchor = {0, 0};
    if (platform::Rigidbody2D* body = joint->connectedBody.Get()) {
      const platform::Vector3 p = body->Transform().Position();
      const platform::Vector3 local =
          glm::inverse(body->Transform().Rotation()) * platform::Vector3(world.x - p.x, world.y - p.y, 0);
      joint->connectedAnchor = {local.x, local.y};
    }
  };
  set(startJoint.Get(), ToLocal(startPosition), startPosition);
  set(endJoint.Get(), ToLocal(endPos), endPos);
}

void Bar::SetRigidbodyDynamic(bool isDynamic) {
  Supports::SetRigidbodyDynamic(isDynamic);
  // CreateBar makes the view hidden when called from OnLateFrame; this is where it is switched
  // with the body type.
  if (pressureBarView) pressureBarView->Owner().SetActive(isDynamic);
}

void Bar::SetOutLine(bool isOn) {
  if (!meshRenderer) meshRenderer = platform::Handle<platform::MeshRenderer>(GetComponent<platform::MeshRenderer>());
  // The outline state is carried by the receive-shadows flag, inverted: outline on means shadows
  // off.
  if (meshRenderer) meshRenderer->receiveShadows = !isOn;
}

void Bar::SetAsBreak() {
  // OnLateFrame calls this in each late step in which ShouldBreak holds, so the flag keeps the
  // haptic, the effects and the graph removal to a single run.
  if (isBroken) return;
  Haptic(HapticType::LightImpact);
  isBroken = true;
  Owner().SetLayer(kBrokenSupportLayer);
  PlayDestroyEffects();
  // A broken beam stays in the graph; a road piece also loses its connection, and is queued for
  // deletion only if the graph really removed one.
  if (!isRoad) return;
  UI::SupportsMgr* graph = Graph();
  GridPoint* a = startPoint.Get();
  GridPoint* b = endPoint.Get();
  if (!graph || !a || !b) return;
  Supports* removed = nullptr;
  if (graph->RemoveConnection(*a, *b, removed, true, true)) graph->ToDeleteSupport(this);
}

void Bar::CreateBar(bool isActive) {
  if (pressureBarView) return;
  // Asked every late step while there is no view: the registry alone, never a search of the scene.
  if (!HasPressurePool()) return;
  platform::Component* copyMgr = FindMgr("CopyMgr");
  platform::Object* view = ZelG::ZelGame::PoolObject(kPressurePool, copyMgr ? &copyMgr->Transform() : nullptr);
  platform::SceneObject* go = dynamic_cast<platform::SceneObject*>(view);
  // The pool may answer with a scene object or with a component on it; both are brought down to
  // the scene object.
  if (auto* c = dynamic_cast<platform::Component*>(view)) go = &c->Owner();
  if (!go) return;
  platform::Component* component = FindComponentByName(*go, "PressureBarView");
  // Without the named component the transform stands in. The handle must not stay empty, or
  // CreateBar would take another object from the pool in the next late step and this one would
  // never be returned.
  pressureBarView = platform::Handle<platform::Component>(component ? component : &go->Transform());
  go->SetActive(isActive);
}

void Bar::DrawPressure(bool broke, float load) {
  if (!pressureBarView) return;
  const platform::Vector3 from = Transform().TransformPoint({0.5f, 0, 0});
  const platform::Vector3 to = Transform().TransformPoint({-0.5f, 0, 0});
  CallOn(&pressureBarView->Owner(), "PressureBarView", "DrawLine",
         {platform::Value(from), platform::Value(to), platform::Value(broke), platform::Value(load)});
}

void Bar::OnCreate() {
  Supports::OnCreate();
  if (startJoint || endJoint) return;
  const auto hinges = Owner().GetComponents<platform::HingeJoint2D>();
  if (hinges.size() < 2) return;
  startJoint = platform::Handle<platform::HingeJoint2D>(hinges[0]);
  endJoint = platform::Handle<platform::HingeJoint2D>(hinges[1]);
}

void Bar::OnFirstFrame() {
  if (meshRenderer) {
    mat = meshRenderer->material;
    // The whole block is handed over once here; later steps change single floats on the renderer
    // and in matBlcok side by side.
    meshRenderer->SetPropertyBlock(matBlcok);
    if (!isRoad) {
      auto made = CallMgr(
          "CopyMgr", "CreateCopy2",
          {platform::Value(supportType + "-Copy"), BarObjectId(meshRenderer.Get()), BarObjectId(copyMat.Get())});
      if (made && made->Is<platform::ObjectId>()) {
        copy = platform::Handle<platform::Component>::FromId(made->As<platform::ObjectId>());
      }
    }
  }
  auto* found2d = Owner().GetComponent<PhysicObject2D>();
  auto& p2dOwn = found2d ? *found2d : Owner().AddComponent<PhysicObject2D>();
  p2d = platform::Handle<platform::Component>(&p2dOwn);
  // The callback holds a handle, not a bare pointer, so a call that comes after the bar is gone
  // finds null and does nothing.
  platform::Handle<Bar> self(this);
  p2dOwn.onDestro = [self] {
    if (Bar* bar = self.Get()) bar->OnP2DDestro();
  };
  if (auto* world = OptionalMgr<Physic3DWorldMgr>()) {
    // A beam's mirror sits at the same depth offset as its visual copy. A road piece gets no copy
    // here, and its mirror stays at the road's own depth.
    const platform::Vector3 offset = isRoad ? platform::Vector3{0, 0, 0} : Copy2D::CopyOffset();
    p3d = platform::Handle<platform::Component>(world->CreateNew3DPhyObject(
        supportType + "-P3D", p2dOwn, Physic3DWorldMgr::ColliderType::kBox, offset, Owner().Layer()));
  }
}

// Has two modes. While both hinges exist the load is measured and shown; once either handle is
// empty the break flag is shown instead, with the last load measured.
void Bar::OnLateFrame() {
  const bool broke = ShouldBreak();
  if (broke) SetAsBreak();
  platform::HingeJoint2D* sj = startJoint.Get();
  platform::HingeJoint2D* ej = endJoint.Get();
  platform::Transform& t = Transform();
  if (sj && ej) {
    const float load = std::max(LoadOf(*sj), LoadOf(*ej));
    if (rb && rb->bodyType == platform::RigidbodyType2D::kDynamic && pressureBarView) DrawPressure(broke, load);
    if (pressureBarView) {
      const platform::Vector3 p = t.Position();
      const platform::Vector3 behind = t.TransformPoint({-0.5f, 0, 0});
      const platform::Vector3 up = t.Up() * kViewLift;
      pressureBarView->Transform().SetPosition({p.x + behind.x + up.x, p.y + behind.y + up.y, kPressureDepth});
    } else {
      CreateBar(false);
    }
    // The first 0.2 is cut off and the rest spread over 0 to 1: a load of 0.1 gives 0, 0.6 gives
    // 0.4 / 0.8 = 0.5, and 1 or more gives 1.
    maxLoadPercent = std::clamp(std::max(load - kLoadFloor, 0.0f) / kLoadSpan, 0.0f, 1.0f);
    if (isRoad) {
      matBlcok.SetFloat("_Pressure", maxLoadPercent);
      // The one value changed, set in place on the renderer's block rather than copying the whole block.
      if (meshRenderer) meshRenderer->SetPropertyBlockFloat("_Pressure", maxLoadPercent);
    }
    return;
  }
  matBlcok.SetFloat("_IsBreak", broke ? 1.0f : 0.0f);
  if (meshRenderer) meshRenderer->SetPropertyBlockFloat("_IsBreak", broke ? 1.0f : 0.0f);
  if (!pressureBarView) {
    CreateBar(false);
    return;
  }
  const platform::Vector3 p = t.Position() + t.Up() * kBrokenViewLift;
  pressureBarView->Transform().SetPosition({p.x, p.y, kPressureDepth});
  // maxLoadPercent is not updated in this mode, so the view keeps the load from the last step with
  // both hinges.
  DrawPressure(broke, maxLoadPercent);
}

// Clearing the handle makes a second call harmless, as when OnDisable is followed by OnDestroy. If
// the bar is enabled again, OnLateFrame asks for a new view.
void Bar::ReturnPressureView() {
  if (!pressureBarView) return;
  ZelG::ZelGame::ReturnObject(&pressureBarView->Owner(), true);
  pressureBarView = {};
}

void Bar::OnDisable() { ReturnPressureView(); }

void Bar::OnDestroy() {
  ReturnPressureView();
  Supports::OnDestroy();
}

// Runs when an obstacle destroys the 3D mirror. If the graph no longer holds the connection,
// nothing is played or deleted; DeleteSupport comes last, as the bar is given up there.
void Bar::OnP2DDestro() {
  UI::SupportsMgr* graph = Graph();
  GridPoint* a = startPoint.Get();
  GridPoint* b = endPoint.Get();
  if (!graph || !a || !b) return;
  Supports* removed = nullptr;
  if (!graph->RemoveConnection(*a, *b, removed, true, true)) return;
  PlayDestroyEffects();
  graph->DeleteSupport(this);
}

}  // namespace RaruzaDevi::QoVedeRedodu
