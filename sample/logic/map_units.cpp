/*
 * Puts two walkers on the map and marches each along its own line, to show the same facade over
 * two kinds of animation. The first comes with its animation baked into the prefab; the second
 * gets an engine animator whose clips are keyed here in code. UnitMarch then moves either one the
 * same way, walking a leg, resting and setting out in the opposite direction. It tells the facade
 * only when walking starts or stops, and the baked flag chooses how.
 */
#include "sample/logic/map_units.h"

#include "framework/resources/resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/view/animation/animator_wrapper.h"
#include "platform/anim/animator.h"
#include "platform/assets/asset.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/scene/frame_loop.h"

namespace Game {
namespace {

constexpr const char* kBakedWalker = "units/walker_baked.prefab";
constexpr const char* kEngineWalker = "units/walker_engine.prefab";
constexpr float kCrossFadeSeconds = 0.3f;  // as the baked walker's transitions

platform::AnimationCurve Turn(std::string path, std::vector<platform::AnimationKey> keys) {
  return {std::move(path), platform::AnimatedProperty::kLocalEulerAngles, std::move(keys)};
}

// The engine walker's clips: the same walk and rest as the baked one's, keyed on its limbs' pivots.
platform::AnimationClip& WalkClip() {
  // Each curve ends at 0.8 s on the values it began with, so the loop has no jump. The legs swing
  // in opposite phase, and each arm goes against the leg on its own side. The hips rise twice a
  // round, at 0.2 and 0.6 s, when the legs pass each other.
  auto& clip = platform::AssetStore::Make<platform::AnimationClip>("units/walker_walk.anim");
  clip.loop = true;
  clip.AddCurve(Turn("Hips/LegL", {{0, {-32, 0, 0}}, {0.4f, {32, 0, 0}}, {0.8f, {-32, 0, 0}}}));
  clip.AddCurve(Turn("Hips/LegR", {{0, {32, 0, 0}}, {0.4f, {-32, 0, 0}}, {0.8f, {32, 0, 0}}}));
  clip.AddCurve(Turn("Hips/Torso", {{0, {8, 0, 0}}, {0.8f, {8, 0, 0}}}));
  clip.AddCurve(Turn("Hips/Torso/ArmL", {{0, {30, 0, -6}}, {0.4f, {-30, 0, -6}}, {0.8f, {30, 0, -6}}}));
  clip.AddCurve(Turn("Hips/Torso/ArmR", {{0, {-30, 0, 6}}, {0.4f, {30, 0, 6}}, {0.8f, {-30, 0, 6}}}));
  clip.AddCurve({"Hips", platform::AnimatedProperty::kLocalPosition,
                 {{0, {0, 1, 0}}, {0.2f, {0, 1.07f, 0}}, {0.4f, {0, 1, 0}}, {0.6f, {0, 1.07f, 0}}, {0.8f, {0, 1, 0}}}});
  return clip;
}

platform::AnimationClip& IdleClip() {
  auto& clip = platform::AssetStore::Make<platform::AnimationClip>("units/walker_idle.anim");
  clip.loop = true;
  // The legs are keyed although they do not move, which gives the cross-fade from the walk a
  // straight pose to arrive at.
  clip.AddCurve(Turn("Hips/LegL", {{0, {0, 0, 0}}, {2, {0, 0, 0}}}));
  clip.AddCurve(Turn("Hips/LegR", {{0, {0, 0, 0}}, {2, {0, 0, 0}}}));
  clip.AddCurve(Turn("Hips/Torso", {{0, {2, 0, 0}}, {1, {5, 0, 0}}, {2, {2, 0, 0}}}));
  clip.AddCurve(Turn("Hips/Torso/Head", {{0, {0, 0, 0}}, {0.5f, {0, 18, 0}}, {1.5f, {0, -18, 0}}, {2, {0, 0, 0}}}));
  clip.AddCurve(Turn("Hips/Torso/ArmL", {{0, {0, 0, -4}}, {1, {0, 0, -8}}, {2, {0, 0, -4}}}));
  clip.AddCurve(Turn("Hips/Torso/ArmR", {{0, {0, 0, 4}}, {1, {0, 0, 8}}, {2, {0, 0, 4}}}));
  clip.AddCurve({"Hips", platform::AnimatedProperty::kLocalPosition, {{0, {0, 1, 0}}, {2, {0, 1, 0}}}});
  return clip;
}

// A missing prefab is logged and gives null, and Spawn then goes on without that unit.
platform::SceneObject* Instantiate(const char* path, platform::Transform& parent) {
  auto* source = HRX::ResourceMgr::LoadResource<platform::Template>(path, false, false);
  if (!source) {
    platform::Console::Error(std::string("map unit ") + path + " is missing");
    return nullptr;
  }
  return &source->Instantiate(&parent);
}

void March(platform::SceneObject& unit, HRX::Map::AnimatorWrapper& facade, bool baked, const platform::Vector3& from,
           const platform::Vector3& to) {
  // The facade has to be on the unit already; it sits on the same object as the march that points
  // to it.
  auto& march = unit.AddComponent<UnitMarch>();
  march.from = from;
  march.to = to;
  march.facade = &facade;
  march.baked = baked;
}

}  // namespace

void UnitMarch::OnFrame() {
  if (!facade) return;
  const platform::Vector3 line = outward_ ? to - from : from - to;
  const float length = platform::Magnitude(line);
  if (resting_ > 0) {
    resting_ -= platform::Time::Delta();
    // The direction turns when the rest runs out. The line worked out above is still the old one,
    // but this frame returns without using it, and the next frame starts walking with the new one.
    if (resting_ <= 0) outward_ = !outward_;
    SetMoving(false);
    return;
  }
  // Called on every walking frame; SetMoving ignores it unless the state changes.
  SetMoving(true);
  progress_ += kSpeed * platform::Time::Delta();
  if (progress_ >= length) {
    progress_ = 0;
    resting_ = kRestSeconds;
  }
  const platform::Vector3 start = outward_ ? from : to;
  // When both ends are the same point there is no direction to normalise, so the unit faces along
  // z and nothing is divided by zero.
  const platform::Vector3 direction = length > 0 ? line / length : platform::Vector3(0, 0, 1);
  Transform().SetPosition(start + direction * std::min(progress_, length));
  Transform().SetRotation(platform::LookRotation(direction));
}

void UnitMarch::SetMoving(bool moving) {
  // Without this check the cross-fade would be started afresh on every frame and would never get
  // to its end.
  if (moving == moving_) return;
  moving_ = moving;
  HRX::Map::AnimatorWrapper& animator = *facade;  // the facade hands both calls to the animator behind it
  if (baked) {
    // The name must match the parameter in the baked walker's own set-up, just as "Walk" and
    // "Idle" below must match the states that Spawn adds.
    animator.SetBool("moving", moving);  // the baked walker's own transitions blend the change
  } else {
    animator.CrossFadeInFixedTime(moving ? "Walk" : "Idle", kCrossFadeSeconds);
  }
}

void MapUnits::Spawn(HRX::Map::Map& map, const platform::Vector3& centre) {
  platform::Transform* root = map.root();
  if (!root) return;
  // The legs run along x only, so this walker stays at least 60 from the centre, while the troops'
  // ring has a radius of 45.
  const platform::Vector3 start = centre + platform::Vector3(-60, 0, -60);  // clear of the troops' ring
  if (auto* unit = Instantiate(kBakedWalker, *root)) {
    // The baked prefab has to bring its own facade; without one the unit is placed but gets no
    // march.
    if (auto* facade = unit->GetComponent<HRX::Map::AnimatorWrapper>()) {
      March(*unit, *facade, true, start, start + platform::Vector3(UnitMarch::kLegLength, 0, 0));
    }
  }
  if (auto* unit = Instantiate(kEngineWalker, *root)) {
    // The engine's animator and its clips come first, so the facade made next fronts an animator with its states.
    auto& animator = unit->AddComponent<platform::Animator>();
    animator.AddState("Idle", IdleClip());
    animator.AddState("Walk", WalkClip());
    auto& facade = unit->AddComponent<HRX::Map::AnimatorWrapper>();
    // The second lane is 16 further towards negative z, so the two walkers go side by side without
    // meeting.
    const platform::Vector3 lane = start + platform::Vector3(0, 0, -16);
    March(*unit, facade, false, lane, lane + platform::Vector3(UnitMarch::kLegLength, 0, 0));
  }
}

}  // namespace Game
