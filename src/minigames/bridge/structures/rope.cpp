/*
 * Builds a rope as a chain of pooled links, keeps the chain fitted to its two points and finds out
 * when it has to break. UpdateCreatedBar adds, moves and trims links, then picks the end hinges
 * that SetJoint works on, so it must run first. During play OnFixedStep weakens the middle link of
 * an overstretched rope, and OnLateFrame notices a lost link or a failing end, calls SetAsBreak
 * and redraws the line through the links. A link also carries a 3D mirror, and losing that mirror
 * deletes the whole rope. The links go back to their pool in OnDestroy.
 */
#include "minigames/bridge/structures/rope.h"

#include <cmath>
#include <limits>

#include "minigames/bridge/editor/supports_mgr.h"
#include "minigames/bridge/game/later.h"
#include "minigames/bridge/mirror/mirror_world.h"
#include "platform/core/console.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(RopePart);
HRX_REGISTER(Rope);

namespace {
constexpr float kStretchBreakForce = 1;  // the middle link gives way at the next step
constexpr const char* kPartMirrorPool = "RopePart-P3D";

platform::Value RopeObjectId(platform::Object* object) {
  return platform::Value(platform::Handle<platform::Object>(object).Id());
}

// A missing joint gives the lowest float, so it drops out of a std::max with real loads instead of
// counting as zero load.
float Ratio(const platform::Joint2D* joint) {
  return joint ? std::abs(joint->ReactionForce()) / joint->breakForce : std::numeric_limits<float>::lowest();
}
}  // namespace

void RopePart::Describe(platform::Type<RopePart>& type) {
  type.Field("rb", &RopePart::rb)
      .Field("renderer", &RopePart::renderer)
      .Field("springJoint2D", &RopePart::springJoint2D)
      .Field("hingeJoint2D", &RopePart::hingeJoint2D);
}

// The two joints have different limits: the link-to-link joint takes the rope part's force, the
// hinge to a grid point the member's own.
void RopePart::ConfigSet(const SupportConfig& config) {
  if (springJoint2D) springJoint2D->breakForce = config.ropePartBreakForce;
  if (hingeJoint2D) hingeJoint2D->breakForce = config.breakForce;
}

// Can be called again on a link that has been used before: the old mirror is given back and
// forgotten before a new one is made. Without a world manager the action is still stored, but no
// mirror exists to trigger it.
void RopePart::CreateP3d(std::function<void()> act) {
  auto* own2d = Owner().GetComponent<PhysicObject2D>();
  if (!own2d) own2d = &Owner().AddComponent<PhysicObject2D>();
  p2d = platform::Handle<platform::Component>(own2d);
  auto* world = OptionalMgr<Physic3DWorldMgr>();
  if (auto* old = dynamic_cast<PhysicObject3D*>(p3d.Get())) {
    Physic3DWorldMgr::Back(*old);
    // Cuts the returned mirror's tie to this link, so that its next user does not start out
    // pointing here.
    old->p2d = {};
    if (world) world->Remove(own2d);
  }
  p3d = {};
  onP3dDestroyed = std::move(act);
  platform::Handle<RopePart> self(this);
  // Captures a handle to the link and looks the action up at call time, so a later CreateP3d takes
  // effect and a destroyed link is skipped.
  own2d->onDestro = [self] {
    RopePart* part = self.Get();
    if (!part || !part->onP3dDestroyed) return;
    const auto destroyed = part->onP3dDestroyed;  // the action may replace itself
    destroyed();
  };
  if (!world) return;
  PhysicObject3D* made = world->CreateNew3DPhyObject(kPartMirrorPool, *own2d, Physic3DWorldMgr::ColliderType::kSphere,
                                                     Copy2D::CopyOffset(), Owner().Layer());
  if (!made) return;
  made->p2d = platform::Handle<PhysicObject2D>(own2d);
  p3d = platform::Handle<platform::Component>(made);
  made->Owner().SetActive(true);
}

// Turns the link towards the next one, stretches it over the gap and ties the two bodies. From (0,
// 0) to (3, 4) the angle is about 53 degrees and the x scale 5.
void RopePart::UpdateCreatedBar(RopePart& next) {
  const platform::Vector3 from = Transform().Position();
  const platform::Vector3 to = next.Transform().Position();
  Transform().SetRotation(platform::Euler({0, 0, glm::degrees(std::atan2(to.y - from.y, to.x - from.x))}));
  platform::Vector3 scale = Transform().LocalScale();
  scale.x = glm::length(to - from);
  Transform().SetLocalScale(scale);
  if (springJoint2D) springJoint2D->connectedBody = next.rb;
}

void RopePart::OnBreak() { Owner().SetLayer(kBrokenRopePartLayer); }

void Rope::Describe(platform::Type<Rope>& type) {
  type.Field("lineRenderer", &Rope::lineRenderer)
      .Field("copyMat", &Rope::copyMat)
      .Field("maxOffsetMult", &Rope::maxOffsetMult)
      .Field("ropePartBreakForce", &Rope::ropePartBreakForce);
}

void Rope::ConfigSet() {
  Supports::ConfigSet();
  if (!config) return;
  // Kept on the rope as well as on the links, because UpdateCreatedBar writes this field to the
  // links each time it refits the chain.
  ropePartBreakForce = config->ropePartBreakForce;
  for (auto& part : ropeParts) {
    if (part && part->springJoint2D) part->springJoint2D->breakForce = config->ropePartBreakForce;
  }
}

RopePart* Rope::TakePart(platform::Vector3 position) {
  return ZelG::ZelGame::PoolObject<RopePart>(RopePart::kPool, position, platform::Quaternion{1, 0, 0, 0}, &Transform());
}

void Rope::GiveBack(RopePart& part) { ZelG::ZelGame::ReturnObject(&part.Owner(), !part.isBreak()); }

// Can be called repeatedly as the ends move. At length 12 there are ceil(12 / 5) = 3 gaps and so 4
// links, placed 4 apart with one on each end.
void Rope::UpdateCreatedBar(platform::Vector3 start, platform::Vector3 end) {
  startPosition = {start.x, start.y};
  endPosition = {end.x, end.y};
  Transform().SetPosition((start + end) * 0.5f + offset);
  const float length = glm::length(end - start);
  // Below the minimum the chain and curLength stay as they were, though the stored ends and the
  // position have already moved. Past this test n is at least 1, so the division by n below holds.
  if (length < kMinLength) return;
  const int n = static_cast<int>(std::ceil(length / kSegmentLength));
  const std::size_t links = static_cast<std::size_t>(n) + 1;
  platform::Handle<Rope> self(this);
  for (std::size_t i = 0; i < links; ++i) {
    const platform::Vector3 at = start + (end - start) * (static_cast<float>(i) / static_cast<float>(n)) + offset;
    // A live link is only moved, keeping its mirror and settings. An empty slot is refilled in
    // place, so the order along the rope stays the same.
    if (i < ropeParts.size() && ropeParts[i]) {
      ropeParts[i]->Transform().SetPosition(at);
      continue;
    }
    RopePart* part = TakePart(at);
    if (!part) continue;
    if (i < ropeParts.size()) {
      ropeParts[i] = platform::Handle<RopePart>(part);
    } else {
      ropeParts.emplace_back(part);
    }
    if (config) part->ConfigSet(*config);
    part->Owner().SetLayer(kRopePartLayer);
    if (auto* circle = part->GetComponent<platform::CircleCollider2D>()) circle->enabled = false;
    part->Owner().SetActive(true);
    // The handle covers a rope that is gone before its link's mirror is hit. DeleteSupport runs
    // only if the connection was still in the graph, so hits on several links do not delete the
    // rope twice.
    part->CreateP3d([self] {
      Rope* rope = self.Get();
      if (!rope) return;
      UI::SupportsMgr* graph = ZelG::ZelGame::GetMgr<UI::SupportsMgr>();
      GridPoint* a = rope->startPoint.Get();
      GridPoint* b = rope->endPoint.Get();
      Supports* removed = nullptr;
      if (graph && a && b && graph->RemoveConnection(*a, *b, removed, true, true)) graph->DeleteSupport(rope);
    });
  }
  // Divides by the number of links, not gaps, and shortens further, so the joints pull the chain
  // taut: at length 12 it is 12 / 4 * 0.9 = 2.7, against a spacing of 4.
  const float distance = length / static_cast<float>(links) * kTautFactor;
  for (auto& part : ropeParts) {
    if (!part || !part->springJoint2D) continue;
    part->springJoint2D->breakForce = ropePartBreakForce;
    part->springJoint2D->distance = distance;
  }
  // A shorter rope needs fewer links: going from 12 to 7 leaves 3 of 4, and the last one returns
  // to the pool.
  while (ropeParts.size() > links) {
    if (RopePart* surplus = ropeParts.back().Get()) GiveBack(*surplus);
    ropeParts.pop_back();
  }
  // Puts the links into the state of an inner one, joint on and hinge off, before the ends are set
  // apart below. A link that was last before the rope grew would otherwise keep its hinge on and
  // its joint off.
  for (std::size_t i = 0; i < ropeParts.size(); ++i) {
    RopePart* part = ropeParts[i].Get();
    if (!part) continue;
    if (i + 1 < ropeParts.size() && ropeParts[i + 1]) part->UpdateCreatedBar(*ropeParts[i + 1]);
    if (part->springJoint2D) part->springJoint2D->enabled = true;
    if (part->hingeJoint2D) part->hingeJoint2D->enabled = false;
  }
  RopePart* first = ropeParts.empty() ? nullptr : ropeParts.front().Get();
  RopePart* last = ropeParts.empty() ? nullptr : ropeParts.back().Get();
  startJoint = first ? first->hingeJoint2D : platform::Handle<platform::HingeJoint2D>();
  endJoint = last ? last->hingeJoint2D : platform::Handle<platform::HingeJoint2D>();
  // The last link has no next one to be tied to.
  if (last && last->springJoint2D) last->springJoint2D->enabled = false;
  if (startJoint) startJoint->enabled = true;
  if (endJoint) endJoint->enabled = true;
  curLength = length;
}

void Rope::SetPoint(GridPoint* curStartPoint, GridPoint* curEndPoint) { AttachJoints(curStartPoint, curEndPoint); }

// The end links are centred on the ends themselves, so zero anchors are enough and the given
// position is not needed, unlike in Bar.
void Rope::SetJoint(platform::Vector2) {
  for (platform::HingeJoint2D* joint : {startJoint.Get(), endJoint.Get()}) {
    if (!joint) continue;
    joint->anchor = {0, 0};
    joint->connectedAnchor = {0, 0};
  }
}

void Rope::SetRigidbodyDynamic(bool isDynamic) {
  Supports::SetRigidbodyDynamic(isDynamic);
  const auto type = isDynamic ? platform::RigidbodyType2D::kDynamic : platform::RigidbodyType2D::kStatic;
  for (auto& part : ropeParts) {
    if (part && part->rb) part->rb->bodyType = type;
  }
}

void Rope::SetAsBreak() {
  if (isBroken) return;
  Supports::SetAsBreak();
  Haptic(HapticType::LightImpact);
  // The links stay in the world as loose pieces: they leave the rope before it goes out of sight.
  platform::Transform* parent = Transform().Parent();
  // The handles stay in ropeParts after the links have moved out, which lets OnDestroy still
  // return the loose pieces.
  for (auto& part : ropeParts) {
    if (!part) continue;
    part->OnBreak();
    part->Transform().SetParent(parent, true);
  }
  Owner().SetActive(false);
}

// The two colliders are used in turn: on means boxes, off means circles. A new link comes with its
// circle disabled until this is called.
void Rope::SetCollideOn(bool isOn) {
  for (auto& part : ropeParts) {
    if (!part) continue;
    if (auto* circle = part->GetComponent<platform::CircleCollider2D>()) circle->enabled = !isOn;
    if (auto* box = part->GetComponent<platform::BoxCollider2D>()) box->enabled = isOn;
  }
}

void Rope::OnFirstFrame() {
  if (!lineRenderer) return;
  lineRenderer->SetPropertyBlock(matBlcok);
  auto made =
      CallMgr("CopyMgr", "CreateCopy2",
              {platform::Value(supportType + "-Copy"), RopeObjectId(lineRenderer.Get()), RopeObjectId(copyMat.Get())});
  if (made && made->Is<platform::ObjectId>()) {
    copy2D = platform::Handle<platform::Component>::FromId(made->As<platform::ObjectId>());
    if (copy2D) {
      const auto children = copy2D->Transform().Children();
      // A copy cloned from the renderer's object can bring child objects along; only its line is
      // wanted.
      for (platform::Transform* child : children) platform::SceneObject::Destroy(&child->Owner());
    }
  }
}

// Compares the distance between the grid points with the allowed reach: with a maxLength of 10 and
// the default factor 1.6 the limit is 16, and exactly 16 still holds.
void Rope::OnFixedStep() {
  GridPoint* a = startPoint.Get();
  GridPoint* b = endPoint.Get();
  if (!a || !b || isBreakByDistance || !config) return;
  const float stretch = glm::length(a->Transform().Position() - b->Transform().Position());
  if (!(stretch > config->maxLength * maxOffsetMult)) return;
  RopePart* middle = ropeParts.empty() ? nullptr : ropeParts[ropeParts.size() / 2].Get();
  // Leaves without setting isBreakByDistance, so the check is repeated in the next fixed step.
  if (!middle || !middle->springJoint2D) return;
  platform::Console::Info(Owner().Name() + " Break By Distance");
  // The rope is not broken here. The lowered force lets the physics world remove the joint, and
  // OnLateFrame then finds the link through isBreak.
  middle->springJoint2D->breakForce = kStretchBreakForce;
  isBreakByDistance = true;
}

void Rope::OnLateFrame() {
  float linkMax = std::numeric_limits<float>::lowest();
  bool anyLinkBroken = false;
  for (auto& part : ropeParts) {
    if (!part) continue;
    if (part->isBreak()) {
      anyLinkBroken = true;
      continue;
    }
    linkMax = std::max(linkMax, Ratio(part->springJoint2D.Get()));
  }
  const bool broke = isBroken || anyLinkBroken || ShouldBreak();
  if (broke) SetAsBreak();
  // With an end joint gone the last load is kept. Otherwise the highest share among both ends and
  // the intact links counts, with no floor or clamp as in Bar.
  if (startJoint && endJoint) {
    maxLoadPercent = std::max({Ratio(startJoint.Get()), Ratio(endJoint.Get()), linkMax});
  }
  std::vector<platform::Vector3> points;
  for (auto& part : ropeParts) {
    if (part) points.push_back(part->Transform().Position());
  }
  if (lineRenderer) lineRenderer->SetPositions(points);
  if (copy2D) {
    std::vector<platform::Vector3> copied = points;
    const platform::Vector3 copyOffset = Copy2D::CopyOffset();
    // The copy draws its own line, so its points are shifted in depth here, one by one.
    for (auto& p : copied) p += copyOffset;
    if (auto* line = copy2D->Owner().GetComponent<platform::LineRenderer>()) line->SetPositions(copied);
  }
  matBlcok.SetFloat("_IsBreak", broke ? 1.0f : 0.0f);
  matBlcok.SetFloat("_Pressure", maxLoadPercent);
  if (lineRenderer) {
    lineRenderer->SetPropertyBlockFloat("_IsBreak", broke ? 1.0f : 0.0f);
    lineRenderer->SetPropertyBlockFloat("_Pressure", maxLoadPercent);
  }
}

void Rope::OnDestroy() {
  // Covers links still under the rope and those let loose by SetAsBreak.
  for (auto& part : ropeParts) {
    if (part) GiveBack(*part);
  }
  ropeParts.clear();
  Supports::OnDestroy();
}

}  // namespace RaruzaDevi::QoVedeRedodu
