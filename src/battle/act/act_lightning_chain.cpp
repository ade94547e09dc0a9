/*
 * Borrows a chain object, hands it two anchors and its drawing settings, and gives it back when
 * the time is up. Start finishes the act at once if the object, its chain component or either
 * actor is missing; End then still returns whatever was loaded.
 */
#include "battle/act/act_lightning_chain.h"

#include "battle/act/effect_objects.h"
#include "battle/act/properties_parameter.h"
#include "battle/actors/actor_mgr.h"

namespace HRX::Act {

HRX_ACT_KIND(ActLightningChain);

namespace {

// The bone under the actor's model, or the model when the bone is missing.
platform::Transform* AnchorOf(const Actor& actor, const std::string& bone) {
  // An empty or unknown bone name is no error; the chain then ends at the model itself.
  platform::Transform* found = EffectObjects::FindBone(actor, bone);
  return found ? found : actor.ActorTransform();
}

}  // namespace

ActLightningChain::ActLightningChain(ActSet& set, PropertiesParameter& para) : Act(set, para) {
  assetPath = para.GetProperty<std::string>("asset_path", "");
  detail = para.GetProperty<int>("detail", 1);
  displacement = para.GetProperty<int>("displacement", 15);
  liveTime = para.GetProperty<float>("live_time", 1);
  startActor = para.GetProperty<std::string>("start_actor", "");
  startBone = para.GetProperty<std::string>("start_bone", "");
  targetActor = para.GetProperty<std::string>("target_actor", "");
  targetBone = para.GetProperty<std::string>("target_bone", "");
  startOffset = para.GetProperty<platform::Vector3>("start_offset", platform::Vector3(0));
  targetOffset = para.GetProperty<platform::Vector3>("target_offset", platform::Vector3(0));
}

bool ActLightningChain::Start() {
  platform::SceneObject* object = EffectObjects::Load(assetPath);
  if (!object) return true;
  // Kept before the component and actor checks, so End can return an object that turned out to be
  // unusable.
  object_ = object;
  Utils::LightningChain* chain = object->GetComponent<Utils::LightningChain>();
  if (!chain) return true;
  chain_ = chain;
  const Actor* from = ActorMgr::GetActor(startActor);
  const Actor* to = ActorMgr::GetActor(targetActor);
  if (!from || !to) return true;
  // Anchors and settings are written before the object is activated, so a reused chain does not
  // show up between its former anchors.
  chain->start = AnchorOf(*from, startBone);
  chain->target = AnchorOf(*to, targetBone);
  chain->startOffset = startOffset;
  chain->detail = static_cast<float>(detail);
  chain->displacement = static_cast<float>(displacement);
  chain->targetOffset = targetOffset;
  // A reused instance would stay in the pool's hidden container: it is shown under the effect root.
  EffectObjects::PutUnderRoot(*object);
  object->SetActive(true);
  return false;
}

bool ActLightningChain::Update(const TimeDeltaInfo& info) {
  elapsed_ += info.DeltaTime();
  // Reaching the limit exactly also ends it: a live time of 1 with frames of 0.5 finishes on the
  // second update.
  return !(elapsed_ < liveTime);  // a time that is not a number ends at once
}

void ActLightningChain::End(bool isCancel) {
  Act::End(isCancel);
  // Null when nothing was loaded or the object has since been destroyed.
  platform::SceneObject* object = object_.Get();
  object_ = {};
  EffectObjects::Return(assetPath, object);
}

}  // namespace HRX::Act
