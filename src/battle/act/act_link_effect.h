// The act that draws a line object from a bone of one actor to an anchor on another for "time" seconds, moving its
// ends with them every frame. An end whose anchor is missing stays where it was last (the origin at first).
#pragma once

#include <string>

#include "battle/act/act.h"
#include "platform/math/math.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/scene_object.h"

namespace HRX::Act {

class ActLinkEffect : public Act {
 public:
  static constexpr float kShortestTime = 0.01f;  // seconds; a shorter link finishes at once

  ActLinkEffect(ActSet& set, PropertiesParameter& para);

  bool Start() override;
  bool Update(const TimeDeltaInfo& info) override;
  void End(bool isCancel) override;

  // The direct child of the model that a target without the named bone links to: the first whose name holds
  // "Bone", "Bip" or "Dummy"; null when none does.
  static platform::Transform* FindDefaultAnchor(platform::Transform& model);

  bool enable = true;
  std::string prefab;
  float width = 1;
  float time = 1;
  float fadeWidth = 0;  // read, not used
  std::string startActor;
  std::string startBone;
  std::string targetActor;
  std::string targetBone;

  platform::SceneObject* Object() const { return object_.Get(); }
  platform::Vector3 StartPoint() const { return startPoint_; }
  platform::Vector3 TargetPoint() const { return targetPoint_; }

 private:
  void Refresh();

  platform::Handle<platform::SceneObject> object_;
  platform::Handle<platform::LineRenderer> line_;
  platform::Handle<platform::Transform> startAnchor_;
  platform::Handle<platform::Transform> targetAnchor_;
  platform::Vector3 startPoint_{0, 0, 0};
  platform::Vector3 targetPoint_{0, 0, 0};
  float elapsed_ = 0;
};

}  // namespace HRX::Act
