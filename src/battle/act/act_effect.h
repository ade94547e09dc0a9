// The act that shows an effect object for "time" seconds at a point, at an actor or at one of its bones, attached
// to it (following it every frame) or placed once, and leaves a fade-away object where it ends. The effect lives
// under the effect root (the current map's view root) while it is not attached.
#pragma once

#include <string>

#include "battle/act/act.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Act {

class ActEffect : public Act {
 public:
  ActEffect(ActSet& set, PropertiesParameter& para);

  bool Start() override;
  bool Update(const TimeDeltaInfo& info) override;
  void End(bool isCancel) override;

  bool isEnable = true;
  std::string prefab;
  float time = 1;  // seconds
  platform::Vector3 targetPos{0, 0, 0};
  platform::Vector3 offsetPos{0, 0, 0};
  float offsetDegree = 0;  // about the effect's up axis
  platform::Vector3 scale{1, 1, 1};
  std::string bone;
  std::string targetActor;
  bool isAttach = false;
  bool isRandomOffsetPos = false;
  bool isOnGround = false;
  bool isAttachDegree = false;  // read; an attached effect keeps no rotation of its own either way
  bool isChild = false;
  bool bindBone = false;
  bool hasEndAni = false;
  std::string endSound;  // read, not used
  std::string fadeAway;

  platform::SceneObject* Effect() const { return effect_.Get(); }
  platform::SceneObject* FadeAwayObject() const { return fadeAwayObject_.Get(); }
  float Elapsed() const { return elapsed_; }

 private:
  // Places the effect by the actor, bone and offsets; false when it cannot be placed.
  bool Place(platform::Vector3 offset);

  platform::Handle<platform::SceneObject> effect_;
  platform::Handle<platform::SceneObject> fadeAwayObject_;
  platform::Handle<platform::Transform> bone_;
  platform::Vector3 offset_{0, 0, 0};
  float elapsed_ = 0;
};

}  // namespace HRX::Act
