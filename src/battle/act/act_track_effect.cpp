#include "battle/act/act_track_effect.h"

#include <cmath>

#include "battle/act/act_mgr.h"
#include "battle/act/act_set.h"
#include "battle/act/effect_objects.h"
#include "battle/act/properties_parameter.h"
#include "battle/act/track/track_mgr.h"
#include "battle/actors/actor_mgr.h"
#include "platform/anim/animator.h"
#include "platform/core/random.h"
#include "toolkit/battle_base/track_info.h"

namespace HRX::Act {

HRX_ACT_KIND(ActTrackEffect);

namespace {

// The engine's vector equality: a step shorter than about 1e-5 has no direction.
constexpr float kShortestStepSquared = 9.99999944e-11f;

}  // namespace

// Worked out as a turn about world up after a tilt about the object's right axis, each from its half-angle vector:
// a projectile turns every frame, and this takes a fraction of the general form's time.
platform::Quaternion ActTrackEffect::LookAlong(platform::Vector3 d) {
  const float flat = d.x * d.x + d.z * d.z;
  const float whole = flat + d.y * d.y;
  if (!(flat > 1e-12f * whole)) return platform::LookRotation(d);
  const float h = std::sqrt(flat);
  const float length = std::sqrt(whole);
  // (cos, sin) of half the yaw, up to a common factor: (h + z, x), or (x, h - z) where h + z would cancel (the
  // factor may then be negative, which turns the quaternion into its negative: the same turn).
  const float yawCos = d.z >= 0 ? h + d.z : d.x;
  const float yawSin = d.z >= 0 ? d.x : h - d.z;
  // Half the tilt, which is at most a quarter turn either way.
  const float tiltCos = length + h;
  const float tiltSin = -d.y;
  const float scale = 1 / std::sqrt((yawCos * yawCos + yawSin * yawSin) * (tiltCos * tiltCos + tiltSin * tiltSin));
  // (yaw about y) * (tilt about x), as w, x, y, z.
  return platform::Quaternion(yawCos * tiltCos * scale, yawCos * tiltSin * scale, yawSin * tiltCos * scale,
                              -yawSin * tiltSin * scale);
}

ActTrackEffect::ActTrackEffect(ActSet& set, PropertiesParameter& para) : Act(set, para) {
  prefab = para.GetProperty<std::string>("prefab", "");
  refPrefab = para.GetProperty<std::string>("ref_prefab", "");
  time = para.GetProperty<float>("time", 1);
  scale = para.GetProperty<platform::Vector3>("scale", platform::Vector3(1));
  directionType = para.GetProperty<TrackDirectionType>("direction_type", TrackDirectionType::Tangent);
  startPos = para.GetProperty<platform::Vector3>("start_pos", platform::Vector3(0));
  startActorId = para.GetProperty<std::string>("start_actor_id", "");
  startBone = para.GetProperty<std::string>("start_bone", "");
  startOffsetPos = para.GetProperty<platform::Vector3>("start_offset_pos", platform::Vector3(0));
  targetActor = para.GetProperty<std::string>("target_actor", "");
  targetPos = para.GetProperty<platform::Vector3>("target_pos", platform::Vector3(0));
  targetBone = para.GetProperty<std::string>("target_bone", "");
  targetOffsetPos = para.GetProperty<platform::Vector3>("target_offset_pos", platform::Vector3(0));
  hasEndAni = para.GetProperty<bool>("has_end_ani", false);
  isOnGround = para.GetProperty<bool>("is_on_ground", false);
  trackId = para.GetProperty<std::string>("track_id", "");
  trackIds = para.GetProperty<std::vector<std::string>>("track_ids", std::vector<std::string>{"StraightLine"});
  trackRandomOffset = para.GetProperty<bool>("track_random_offset", false);
  if (trackId.empty() && !trackIds.empty()) {
    const int count = static_cast<int>(trackIds.size());
    trackId = trackIds[static_cast<std::size_t>(platform::Random::Shared().Range(0, count))];
  }
}

ActTrackEffect::~ActTrackEffect() = default;

platform::Vector3 ActTrackEffect::MoveTo(platform::Transform& moved, platform::Vector3 world) {
  // What Position and SetPosition would each work out, from one look at the parent's placement: the effect root is
  // most often only moved, never turned or scaled, and then the world is the local place shifted; otherwise the
  // parent's inverse is kept until the parent moves.
  const platform::Transform* parent = moved.Parent();
  if (!parent) {
    const platform::Vector3 before = moved.LocalPosition();
    moved.SetLocalPosition(world);
    return before;
  }
  if (!parent->Parent() && parent->LocalRotation() == platform::IdentityQuaternion() &&
      parent->LocalScale() == platform::Vector3(1)) {
    const platform::Vector3 shift = parent->LocalPosition();
    const platform::Vector3 before = moved.LocalPosition() + shift;
    moved.SetLocalPosition(world - shift);
    return before;
  }
  const platform::Matrix4 toWorld = parent->LocalToWorld();
  if (toWorld != parentToWorld_) {
    parentToWorld_ = toWorld;
    parentToLocal_ = glm::inverse(toWorld);
  }
  const platform::Vector3 before = platform::MultiplyPoint(toWorld, moved.LocalPosition());
  moved.SetLocalPosition(platform::MultiplyPoint(parentToLocal_, world));
  return before;
}

const TrackInfo* ActTrackEffect::Track() const { return ownTrack_ ? ownTrack_.get() : sharedTrack_.Get(); }

bool ActTrackEffect::Anchor(const std::string& actorName, const std::string& bone, platform::Vector3 offset,
                            platform::Vector3 fixed, platform::Vector3& out) {
  if (actorName.empty()) {
    out = fixed;
    return true;
  }
  Actor* actor = ActorMgr::GetActor(actorName);
  if (!actor || !actor->IsLoaded) return false;
  const platform::Transform* found = EffectObjects::FindBone(*actor, bone);
  const platform::Vector3 at = found ? found->Position() : actor->GetPosition();
  out = at + offset * actor->ModelLocalScale();
  return true;
}

bool ActTrackEffect::Start() {
  platform::SceneObject* object = nullptr;
  if (refPrefab.empty()) {
    object = EffectObjects::Load(prefab);
    if (!object) return true;
    moved_ = &object->Transform();
    object->SetActive(false);
    EffectObjects::PutUnderRoot(*object);
    if (!Anchor(startActorId, startBone, startOffsetPos, startPos, start_)) return true;
    platform::Vector3 at = start_;
    if (isOnGround) at.y = 0;
    object->Transform().SetPosition(at);
  } else {
    object = platform::SceneObject::Find(refPrefab);
    if (!object) return true;
    moved_ = &object->Transform();
    start_ = object->Transform().Position();
  }
  if (!(time >= kShortestTime)) return true;  // a zero, negative or unreadable time
  inverseTime_ = 1 / time;
  TrackInfo* track = TrackMgr::GetTrack(trackId);
  if (!track) return true;
  sharedTrack_ = track;
  if (trackRandomOffset) ownTrack_ = track->GetRandomTrack();
  if (!Anchor(targetActor, targetBone, targetOffsetPos, targetPos, target_)) return true;
  ActMgr::TryForceEffectLayer(object);
  object->Transform().LookAt(target_);
  if (refPrefab.empty()) {
    EffectObjects::ClearTrails(*object);
    object->SetActive(true);
  }
  object->Transform().SetLocalScale(scale);
  elapsed_ = 0;
  return false;
}

bool ActTrackEffect::Update(const TimeDeltaInfo& info) {
  platform::Transform* flown = moved_.Get();
  if (!flown) return true;
  platform::Transform& moved = *flown;
  elapsed_ += info.DeltaTime();
  const TrackInfo* track = Track();
  if (time <= elapsed_ || !track) {
    moved.SetPosition(target_);
    return true;
  }
  platform::Vector3 p = track->Evaluate(elapsed_ * inverseTime_, start_, target_);
  if (isOnGround) p.y = 0;
  const platform::Vector3 before = MoveTo(moved, p);
  switch (directionType) {
    case TrackDirectionType::Fixed:
      break;
    case TrackDirectionType::Target:
      moved.SetLocalRotation(LookAlong(target_ - p));
      break;
    case TrackDirectionType::Tangent: {
      const platform::Vector3 step = p - before;
      if (platform::Dot(step, step) >= kShortestStepSquared) moved.SetLocalRotation(LookAlong(step));
      break;
    }
  }
  return false;
}

void ActTrackEffect::End(bool isCancel) {
  Act::End(isCancel);
  platform::SceneObject* object = Object();
  if (!refPrefab.empty() || !object) return;
  moved_ = {};
  if (platform::Animator* animator = hasEndAni ? EffectObjects::FindAnimator(*object) : nullptr) {
    animator->CrossFade("End", kEndTransition);
    EffectObjects::ReturnLater(prefab, object);
    return;
  }
  object->SetActive(false);
  EffectObjects::Return(prefab, object);
}

}  // namespace HRX::Act
