// The ring-tower game's timed-effect queue: short glides and pulses that run one after another on the object that
// holds the queue, or side by side when an effect says so. An effect eases out from 0 to 1 over its duration on the
// scaled game clock. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace mq::RidoDevod {

class Effect {
 public:
  Effect(float duration, bool next) : next(next), effectTime(duration) {}
  virtual ~Effect() = default;

  bool isStarted() const { return start; }
  // The ease-out progress, sin(e × π/2) of the elapsed share e clamped to [0, 1]; 0 for a duration of −1.
  float GetCoeff() const;
  float GetLifeTime() const;
  void Start();
  bool IsEnd() const;
  bool IsNext() const { return next; }
  void SetTargetObj(platform::SceneObject* obj) { target = obj; }
  // The named direct child of the target when a name is set (looked up once), else the target itself.
  platform::SceneObject* GetTargetObj();

  virtual void Update() {}
  virtual void onStart() {}

  bool start = false;
  bool next;  // the queue may run the following effect in the same frame
  float timeStart = 0;
  float effectTime;  // seconds
  std::string targetObjName;
  platform::Handle<platform::SceneObject> target;
  platform::Handle<platform::SceneObject> subTarget;
  std::string fxName = "fx";

 private:
  float Elapsed() const;
};

// Scales the target from one local scale to another.
class FxScale : public Effect {
 public:
  FxScale(platform::Vector3 fromScale, platform::Vector3 toScale, float duration, bool next)
      : Effect(duration, next), _from(fromScale), _to(toScale) {}
  void Update() override;

  platform::Vector3 _from;
  platform::Vector3 _to;
};

// Glides the target's rigid body from where it stands when the effect first runs to a world position.
class FxMoveRigidTo : public Effect {
 public:
  FxMoveRigidTo(platform::Vector3 pos, float duration, bool next) : Effect(duration, next), toPos(pos) {}
  void Update() override;

  bool first = true;
  platform::Vector3 toPos;
  platform::Vector3 fromPos{0, 0, 0};
};

// Runs the queue every frame on its own object.
class EffectProc : public platform::Behaviour {
  HRX_OBJECT(EffectProc, platform::Behaviour, "mq::RidoDevod::EffectProc")

 public:
  static void Describe(platform::Type<EffectProc>&) {}

  Effect& AddEffect(std::shared_ptr<Effect> fx);
  Effect* BackEffect() const { return listEffects.empty() ? nullptr : listEffects.back().get(); }
  void ClearEffects() { listEffects.clear(); }
  bool HasEffects() const { return !listEffects.empty(); }
  void UpdateEffects();

  // Shared so that an effect stays alive through its own Update even when that clears the queue.
  std::vector<std::shared_ptr<Effect>> listEffects;

 private:
  void OnFrame() override { UpdateEffects(); }
};

}  // namespace mq::RidoDevod
