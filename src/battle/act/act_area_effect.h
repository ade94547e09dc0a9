// The act that shows an area effect object for "time" seconds at an actor, one of its bones or an absolute point,
// keeps it on the ground or on the bone's position while it lives, and leaves an end effect where it ends. Its actor
// comes from an event parameter ("actor") or by name.
#pragma once

#include <string>

#include "battle/act/act.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Act {

class Actor;

class ActAreaEffect : public Act {
 public:
  ActAreaEffect(ActSet& set, PropertiesParameter& para);

  bool Start() override;
  bool Update(const TimeDeltaInfo& info) override;
  void End(bool isCancel) override;

  bool isEnable = true;
  std::string prefab;
  float time = 1;  // seconds
  platform::Vector3 offsetPos{0, 0, 0};
  float offsetDegree = 0;
  std::string bone;
  std::string targetActor;
  bool isAttach = false;
  bool isRandomOffsetPos = false;
  bool isOnGround = false;
  bool isChild = false;
  bool bindBone = false;
  bool hasEndAni = false;
  std::string endSound;  // read, not used
  bool isAttachDegree = false;
  bool isOnlyAttachPos = false;
  bool isAbsPos = false;
  platform::Vector3 centerPos{0, 0, 0};
  std::string endEffect;

  platform::SceneObject* Effect() const { return effect_.Get(); }
  platform::SceneObject* EndEffectObject() const { return endEffect_.Get(); }

 private:
  // The actor of the event parameter while it is registered, else the one named.
  Actor* TheActor() const;
  bool Place(Actor* actor, platform::Vector3 offset);

  Actor* givenActor_ = nullptr;  // checked against the registry before each use
  platform::Handle<platform::SceneObject> effect_;
  platform::Handle<platform::SceneObject> endEffect_;
  platform::Handle<platform::Transform> bone_;
  float elapsed_ = 0;
};

}  // namespace HRX::Act
