/*
 * Shows an effect object for a set time, placed by an actor, attached to one or standing alone,
 * and then gives it back. Start loads the effect and an optional end effect hidden, lets Place
 * position the first, applies the remaining transform settings and only then activates it. Update
 * keeps the position rules and counts the time. End reads the effect's active flag to tell whether
 * the start succeeded, so activation has to stay after the last early return in Start.
 */
#include "battle/act/act_area_effect.h"

#include "battle/act/act_set.h"
#include "battle/act/effect_objects.h"
#include "battle/act/properties_parameter.h"
#include "battle/actors/actor_mgr.h"
#include "platform/anim/animator.h"

namespace HRX::Act {

HRX_ACT_KIND(ActAreaEffect);

ActAreaEffect::ActAreaEffect(ActSet& set, PropertiesParameter& para) : Act(set, para) {
  isEnable = para.GetProperty<bool>("is_enable", true);
  prefab = para.GetProperty<std::string>("prefab", "");
  time = para.GetProperty<float>("time", 1);
  offsetPos = para.GetProperty<platform::Vector3>("offset_pos", platform::Vector3(0));
  offsetDegree = para.GetProperty<float>("offset_degree", 0);
  bone = para.GetProperty<std::string>("bone", "");
  targetActor = para.GetProperty<std::string>("target_actor", "");
  isAttach = para.GetProperty<bool>("is_attach", false);
  isRandomOffsetPos = para.GetProperty<bool>("is_random_offset_pos", false);
  isOnGround = para.GetProperty<bool>("is_on_ground", false);
  isChild = para.GetProperty<bool>("is_child", false);
  bindBone = para.GetProperty<bool>("bind_bone", false);
  hasEndAni = para.GetProperty<bool>("has_end_ani", false);
  endSound = para.GetProperty<std::string>("end_sound", "");
  givenActor_ = para.GetProperty<Actor*>("actor", nullptr);
  isAttachDegree = para.GetProperty<bool>("is_attach_degree", false);
  isOnlyAttachPos = para.GetProperty<bool>("is_only_attach_pos", false);
  isAbsPos = para.GetProperty<bool>("is_abs_pos", false);
  centerPos = para.GetProperty<platform::Vector3>("center_pos", platform::Vector3(0));
  endEffect = para.GetProperty<std::string>("end_effect", "");
}

Actor* ActAreaEffect::TheActor() const {
  // An event parameter may name an actor that has gone since: only a registered one counts.
  if (givenActor_) {
    // Compares addresses only, so a pointer to an actor that is gone is never dereferenced.
    // Without a match the actor is looked up by target_actor.
    for (const auto& [name, actor] : ActorMgr::Actors()) {
      if (actor.get() == givenActor_) return givenActor_;
    }
  }
  return ActorMgr::GetActor(targetActor);
}

bool ActAreaEffect::Start() {
  if (!isEnable) return true;
  Actor* actor = TheActor();
  if (bindBone) {
    const platform::Transform* shown = actor && actor->IsLoaded ? EffectObjects::FindBone(*actor, bone) : nullptr;
    if (!shown || shown->Owner().ActiveSelf()) return true;
  }
  platform::SceneObject* effect = EffectObjects::Load(prefab);
  if (!effect) return true;
  // Stored before Place can fail: End finds the hidden instance through this handle and returns
  // it.
  effect_ = effect;
  effect->SetActive(false);
  // A pooled instance still hangs under the pool's hidden container: shown under the effect root instead.
  EffectObjects::PutUnderRoot(*effect);
  platform::SceneObject* end = EffectObjects::Load(endEffect);
  if (end) {
    endEffect_ = end;
    end->SetActive(false);
  }
  const std::string name = prefab + BindActionSet->Cookie;
  effect->SetName(name);
  if (end) end->SetName(name);
  const platform::Vector3 offset = isRandomOffsetPos ? EffectObjects::RandomWithin(offsetPos) : offsetPos;
  if (!Place(actor, offset)) return true;
  platform::Transform& placed = effect->Transform();
  platform::Transform* model = actor ? actor->ActorTransform() : nullptr;
  if (isChild && model) placed.SetParent(model, true);
  // Comes after placing and parenting, so center_pos replaces the position worked out there,
  // whichever parent the effect has.
  if (isAbsPos) placed.SetPosition(centerPos);
  placed.SetLocalScale(platform::Vector3(1));
  if (end) {
    end->Transform().SetLocalScale(platform::Vector3(1));
    // Taken after the child and absolute steps, so the end effect gets the effect's final starting
    // position.
    end->Transform().SetPosition(placed.Position());
  }
  // Turns the effect on top of the rotation Place left, so it has to follow Place, which may set
  // the rotation outright.
  placed.Rotate({0, offsetDegree, 0});
  effect->SetActive(true);
  elapsed_ = 0;
  return false;
}

// Handles three cases: a loaded actor without attachment gives a position only, an attached one
// becomes the parent through its bone or model, and without an actor the offset is local to the
// current parent. Returns false if the actor is not loaded, has nothing to attach to, or is
// missing although attachment is asked for. Needs effect_ set, and leaves the bone in bone_ for
// Update.
bool ActAreaEffect::Place(Actor* actor, platform::Vector3 offset) {
  platform::Transform& placed = effect_->Transform();
  if (actor && !isAttach && actor->IsLoaded) {
    platform::Transform* bone = EffectObjects::FindBone(*actor, this->bone);
    bone_ = bone;
    const platform::Vector3 anchor = bone ? bone->Position() : actor->GetPosition();
    // The offset grows with the model: at scale 2, an offset of (0, 1, 0) puts the effect 2 above
    // the bone, or above the actor if the bone is not found.
    placed.SetPosition(anchor + offset * actor->ModelLocalScale());
    if (isAttachDegree && bone) placed.SetRotation(bone->Rotation());
    return true;
  }
  if (actor) {
    if (!actor->IsLoaded) return false;
    platform::Transform* bone = EffectObjects::FindBone(*actor, this->bone);
    bone_ = bone;
    platform::Transform* parent = bone ? bone : actor->ActorTransform();
    if (!parent) return false;
    placed.SetParent(parent, true);
    placed.SetLocalPosition(offset);
    // An attached effect takes its parent's rotation, since its own is cleared; offset_degree is
    // added later in Start.
    placed.SetLocalRotation(platform::IdentityQuaternion());
    return true;
  }
  if (isAttach) return false;
  placed.SetLocalPosition(offset);
  return true;
}

bool ActAreaEffect::Update(const TimeDeltaInfo& info) {
  platform::SceneObject* effect = effect_.Get();
  if (!effect) return true;
  platform::Transform& placed = effect->Transform();
  // Repeated in each update, because a parent that moves would carry the effect off the ground
  // again.
  if (isOnGround) {
    platform::Vector3 at = placed.Position();
    at.y = 0;
    placed.SetPosition(at);
  }
  // After the ground: the bone's height wins.
  if (const platform::Transform* bone = bone_.Get(); isOnlyAttachPos && bone) {
    placed.SetPosition(bone->Position());
    placed.SetRotation(platform::IdentityQuaternion());
  }
  // With a time of 1 and deltas of 0.4 the sum runs 0.4, 0.8, 1.2, so the act finishes in the
  // third update.
  elapsed_ += info.DeltaTime();
  return !(elapsed_ < time);  // a time that is not a number ends at once
}

void ActAreaEffect::End(bool isCancel) {
  Act::End(isCancel);
  platform::SceneObject* effect = effect_.Get();
  if (!isEnable || !effect) return;
  // Both handles are cleared before anything is returned, so a second End finds no effect and
  // cannot return the same instance twice.
  effect_ = {};
  platform::SceneObject* end = endEffect_.Get();
  endEffect_ = {};
  if (!effect->ActiveSelf()) {
    // A start that gave up never showed the effect: its end effect is not shown either.
    EffectObjects::Return(prefab, effect);
    EffectObjects::Return(endEffect, end);
    return;
  }
  // An end animation takes precedence over the end effect: the effect stays out to play it and is
  // returned later, while the end effect goes back unshown. Without an animator the effect is
  // returned now and the end effect, if there is one, is shown.
  platform::Animator* animator = hasEndAni ? EffectObjects::FindAnimator(*effect) : nullptr;
  if (animator) {
    EffectObjects::PlayEnd(*animator);
    EffectObjects::ReturnLater(prefab, effect);
    EffectObjects::Return(endEffect, end);
    return;
  }
  EffectObjects::Return(prefab, effect);
  if (end) {
    EffectObjects::PutUnderRoot(*end);
    end->SetActive(true);
    EffectObjects::ReturnLater(endEffect, end);
  }
}

}  // namespace HRX::Act
