/*
 * Runs one timed effect from load to hand-back. Start loads the object hidden, lets Place position
 * it from the actor, bone and offsets, then scales, turns and shows it; a true result from Start
 * or Update means the act is finished. Update counts the time and pins an attached effect to its
 * anchor. End reads the object's active flag to tell an effect that was shown from one that never
 * was, and returns the objects through EffectObjects.
 */
#include "battle/act/act_effect.h"

#include "battle/act/act_set.h"
#include "battle/act/effect_objects.h"
#include "battle/act/properties_parameter.h"
#include "battle/actors/actor_mgr.h"
#include "platform/anim/animator.h"

namespace HRX::Act {

HRX_ACT_KIND(ActEffect);

ActEffect::ActEffect(ActSet& set, PropertiesParameter& para) : Act(set, para) {
  isEnable = para.GetProperty<bool>("is_enable", true);
  prefab = para.GetProperty<std::string>("prefab", "");
  time = para.GetProperty<float>("time", 1);
  targetPos = para.GetProperty<platform::Vector3>("target_pos", platform::Vector3(0));
  offsetPos = para.GetProperty<platform::Vector3>("offset_pos", platform::Vector3(0));
  offsetDegree = para.GetProperty<float>("offset_degree", 0);
  scale = para.GetProperty<platform::Vector3>("scale", platform::Vector3(1));
  bone = para.GetProperty<std::string>("bone", "");
  targetActor = para.GetProperty<std::string>("target_actor", "");
  isAttach = para.GetProperty<bool>("is_attach", false);
  isRandomOffsetPos = para.GetProperty<bool>("is_random_offset_pos", false);
  isOnGround = para.GetProperty<bool>("is_on_ground", false);
  isAttachDegree = para.GetProperty<bool>("is_attach_degree", false);
  isChild = para.GetProperty<bool>("is_child", false);
  bindBone = para.GetProperty<bool>("bind_bone", false);
  hasEndAni = para.GetProperty<bool>("has_end_ani", false);
  endSound = para.GetProperty<std::string>("end_sound", "");
  fadeAway = para.GetProperty<std::string>("fade_away", "");
}

bool ActEffect::Start() {
  if (!isEnable) return true;
  Actor* actor = ActorMgr::GetActor(targetActor);
  if (bindBone) {
    const platform::Transform* shown = actor && actor->IsLoaded ? EffectObjects::FindBone(*actor, bone) : nullptr;
    if (!shown || shown->Owner().ActiveSelf()) return true;
  }
  platform::SceneObject* effect = EffectObjects::Load(prefab);
  if (!effect) return true;
  // Stored before any later early return, so that End can still return the object when placing
  // fails.
  effect_ = effect;
  effect->SetActive(false);
  EffectObjects::PutUnderRoot(*effect);
  const std::string& cookie = BindActionSet->Cookie;
  if (!fadeAway.empty()) {
    if (platform::SceneObject* fade = EffectObjects::Load(fadeAway)) {
      fadeAwayObject_ = fade;
      fade->SetActive(false);
      fade->SetName("fade_away" + cookie);
    }
  }
  // Drawn once and kept: Update puts an attached effect back on this same offset, and a fresh
  // random one each frame would make it jump.
  offset_ = isRandomOffsetPos ? EffectObjects::RandomWithin(offsetPos) : offsetPos;
  if (!Place(offset_)) return true;
  platform::Transform& placed = effect->Transform();
  platform::Transform* model = actor ? actor->ActorTransform() : nullptr;
  if (isChild && model) {
    placed.SetParent(model, true);
    placed.SetLocalScale(scale);
  } else {
    // The loaded object's own scale is multiplied here but replaced for a child: a local x scale
    // of 2 with a scale of 3 gives 6 here and 3 there.
    placed.SetLocalScale(placed.LocalScale() * scale);
  }
  effect->SetName(prefab + cookie);
  // Turned after Place, which resets the rotation of an attached effect.
  placed.Rotate({0, offsetDegree, 0});
  EffectObjects::ClearTrails(*effect);
  effect->SetActive(true);
  elapsed_ = 0;
  return false;
}

bool ActEffect::Place(platform::Vector3 offset) {
  platform::Transform& placed = effect_->Transform();
  Actor* actor = ActorMgr::GetActor(targetActor);
  if (!actor) {
    if (isAttach) return false;  // nothing to attach to: the effect stays hidden
    // The only use of targetPos: with an actor, the anchor is its bone or position instead.
    placed.SetLocalPosition(targetPos + offset);
    return true;
  }
  if (!actor->IsLoaded) return false;
  platform::Transform* bone = EffectObjects::FindBone(*actor, this->bone);
  bone_ = bone;
  if (isAttach) {
    platform::Transform* parent = bone ? bone : actor->ActorTransform();
    if (!parent) return false;
    placed.SetParent(parent, true);
    placed.SetLocalPosition(offset);
    placed.SetLocalRotation(platform::IdentityQuaternion());
    return true;
  }
  const platform::Vector3 anchor = bone ? bone->Position() : actor->GetPosition();
  // The offset grows with the model: 2 at a model scale of 1.5 lands 3 away from the anchor.
  platform::Vector3 at = anchor + offset * actor->ModelLocalScale();
  // Ground is height 0, so the height of both anchor and offset is dropped. Attached effects
  // returned earlier and ignore this flag.
  if (isOnGround) at.y = 0;
  placed.SetPosition(at);
  return true;
}

bool ActEffect::Update(const TimeDeltaInfo& info) {
  platform::SceneObject* effect = effect_.Get();
  if (!effect) return true;
  if (isAttach) {
    // Back on its anchor with no turn of its own: it follows the bone's movement and rotation.
    effect->Transform().SetLocalPosition(offset_);
    effect->Transform().SetLocalRotation(platform::IdentityQuaternion());
  }
  // With a time of 1 and frames of 0.4 the sum runs 0.4, 0.8, 1.2, so the third update ends the
  // act.
  elapsed_ += info.DeltaTime();
  return !(elapsed_ < time);  // a time that is not a number ends at once
}

void ActEffect::End(bool isCancel) {
  Act::End(isCancel);
  platform::SceneObject* effect = effect_.Get();
  if (!isEnable || !effect) return;
  // Both handles are emptied before the objects go back, so a second End finds no effect and
  // returns nothing twice.
  effect_ = {};
  platform::SceneObject* fade = fadeAwayObject_.Get();
  fadeAwayObject_ = {};
  if (!effect->ActiveSelf()) {
    // A start that gave up never showed the effect: its ending is not shown either.
    EffectObjects::Return(prefab, effect);
    EffectObjects::Return(fadeAway, fade);
    return;
  }
  platform::Animator* animator = hasEndAni ? EffectObjects::FindAnimator(*effect) : nullptr;
  if (animator) {
    // The end animation is seen before the effect goes; the fade-away object is not used.
    EffectObjects::PlayEnd(*animator);
    EffectObjects::ReturnLater(prefab, effect);
    EffectObjects::Return(fadeAway, fade);
    return;
  }
  if (fade) {
    EffectObjects::PutUnderRoot(*fade);
    // The fade-away object copies the effect's last position and rotation, so this must come
    // before the effect is returned.
    fade->Transform().SetPosition(effect->Transform().Position());
    fade->Transform().SetRotation(effect->Transform().Rotation());
    fade->SetActive(true);
    EffectObjects::ReturnLater(fadeAway, fade);
  }
  EffectObjects::Return(prefab, effect);
}

}  // namespace HRX::Act
