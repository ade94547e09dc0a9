// The act that shows a lightning chain object between two actors (at bones, or at their models) for "live_time"
// seconds; the chain draws itself every frame.
#pragma once

#include <string>

#include "battle/act/act.h"
#include "battle/act/lightning_chain.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Act {

class ActLightningChain : public Act {
 public:
  ActLightningChain(ActSet& set, PropertiesParameter& para);

  bool Start() override;
  bool Update(const TimeDeltaInfo& info) override;
  void End(bool isCancel) override;

  std::string assetPath;
  int detail = 1;
  int displacement = 15;
  float liveTime = 1;
  std::string startActor;
  std::string startBone;
  std::string targetActor;
  std::string targetBone;
  platform::Vector3 startOffset{0, 0, 0};
  platform::Vector3 targetOffset{0, 0, 0};

  platform::SceneObject* Object() const { return object_.Get(); }
  Utils::LightningChain* Chain() const { return chain_.Get(); }

 private:
  platform::Handle<platform::SceneObject> object_;
  platform::Handle<Utils::LightningChain> chain_;
  float elapsed_ = 0;
};

}  // namespace HRX::Act
