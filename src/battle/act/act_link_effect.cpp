/*
 * Keeps a two-point line stretched between two actors. Start resolves the anchors once and Refresh
 * reads their positions, first before the line is shown and then on each update within the time.
 * The start actor is required, while a missing target only leaves its end unmoved.
 */
#include "battle/act/act_link_effect.h"

#include "battle/act/effect_objects.h"
#include "battle/act/properties_parameter.h"
#include "battle/actors/actor_mgr.h"

namespace HRX::Act {

HRX_ACT_KIND(ActLinkEffect);

ActLinkEffect::ActLinkEffect(ActSet& set, PropertiesParameter& para) : Act(set, para) {
  enable = para.GetProperty<bool>("enable", true);
  prefab = para.GetProperty<std::string>("prefab", "");
  width = para.GetProperty<float>("width", 1);
  time = para.GetProperty<float>("time", 1);
  fadeWidth = para.GetProperty<float>("fade_width", 0);
  startActor = para.GetProperty<std::string>("start_actor", "");
  startBone = para.GetProperty<std::string>("start_bone", "");
  targetActor = para.GetProperty<std::string>("target_actor", "");
  targetBone = para.GetProperty<std::string>("target_bone", "");
}

// The order of the children decides, not the order of the marks: with "Mesh", "Dummy01", "Bone01"
// the result is "Dummy01". Case matters, so "bone" does not match.
platform::Transform* ActLinkEffect::FindDefaultAnchor(platform::Transform& model) {
  for (platform::Transform* child : model.Children()) {
    const std::string& name = child->Owner().Name();
    for (const char* mark : {"Bone", "Bip", "Dummy"}) {
      if (name.find(mark) != std::string::npos) return child;
    }
  }
  return nullptr;
}

bool ActLinkEffect::Start() {
  // Written as a negation so that a time that is not a number is refused too.
  if (!enable || !(time >= kShortestTime)) return true;
  elapsed_ = 0;
  Actor* from = ActorMgr::GetActor(startActor);
  if (!from) return true;
  platform::SceneObject* object = EffectObjects::Load(prefab);
  if (!object) return true;
  object_ = object;
  platform::LineRenderer* line = object->GetComponentInChildren<platform::LineRenderer>(true);
  if (!line) return true;
  line_ = line;
  // Hidden until Refresh has set both ends, so a reused line is not seen at its old place.
  object->SetActive(false);
  // A reused instance would stay in the pool's hidden container: it is shown under the effect root.
  EffectObjects::PutUnderRoot(*object);
  // No fallback to the model here, unlike the target below, which tries its bone, then a marked
  // child, then the model.
  startAnchor_ = EffectObjects::FindBone(*from, startBone);
  Actor* to = ActorMgr::GetActor(targetActor);
  if (to && to->IsLoaded) {
    platform::Transform* anchor = EffectObjects::FindBone(*to, targetBone);
    platform::Transform* model = to->ActorTransform();
    if (!anchor && model) anchor = FindDefaultAnchor(*model);
    if (!anchor) anchor = model;
    targetAnchor_ = anchor;
  }
  Refresh();
  object->SetActive(true);
  return false;
}

void ActLinkEffect::Refresh() {
  // The points outlive their anchors: when an actor disappears mid-link, its end freezes at the
  // last position read.
  if (const platform::Transform* anchor = startAnchor_.Get()) startPoint_ = anchor->Position();
  if (const platform::Transform* anchor = targetAnchor_.Get()) targetPoint_ = anchor->Position();
  platform::LineRenderer* line = line_.Get();
  if (!line) return;
  // Only raised, never lowered; points beyond the first two are left as the object has them.
  if (line->PositionCount() < 2) line->SetPositionCount(2);
  line->SetPosition(0, startPoint_);
  line->SetPosition(1, targetPoint_);
  line->SetWidth(width, width);
}

bool ActLinkEffect::Update(const TimeDeltaInfo& info) {
  if (!object_) return true;
  elapsed_ += info.DeltaTime();
  // An elapsed time equal to the limit still draws: with a time of 1 and frames of 0.5 the third
  // update ends it.
  if (!(elapsed_ <= time)) return true;  // past its time, or a time that is not a number
  Refresh();
  return false;
}

void ActLinkEffect::End(bool isCancel) {
  Act::End(isCancel);
  platform::SceneObject* object = object_.Get();
  object_ = {};
  EffectObjects::Return(prefab, object);
}

}  // namespace HRX::Act
