/*
 * Plays queued effects from the front, starting each one when the queue first reaches it. Every
 * pass updates an effect, then removes it if its time is up, and goes no further than the first
 * unfinished effect that does not let the next one run beside it. Progress comes from the clock,
 * not from counted frames.
 */
#include "minigames/arcade/ridodevod/effects.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/scene/frame_loop.h"

namespace mq::RidoDevod {
namespace {

float SecondsSinceStart() { return static_cast<float>(platform::Time::SinceStart()); }

}  // namespace

HRX_REGISTER(EffectProc);

float Effect::Elapsed() const { return start ? SecondsSinceStart() - timeStart : 0.0f; }

float Effect::GetCoeff() const {
  // A duration of -1 also satisfies IsEnd at once, so such an effect gets one Update at
  // coefficient 0 and leaves the queue.
  if (effectTime == -1) return 0;
  // A zero-length effect is over at once: it applies its end state rather than 0 / 0.
  const float e = effectTime > 0 ? Elapsed() / effectTime : 1.0f;
  return std::sin(std::clamp(e, 0.0f, 1.0f) * platform::kPi / 2);
}

float Effect::GetLifeTime() const { return Elapsed(); }

void Effect::Start() {
  start = true;
  timeStart = SecondsSinceStart();
  onStart();
}

bool Effect::IsEnd() const { return Elapsed() >= effectTime; }

platform::SceneObject* Effect::GetTargetObj() {
  platform::SceneObject* owner = target.Get();
  if (targetObjName.empty() || owner == nullptr) return owner;
  if (!subTarget) {
    for (platform::Transform* child : owner->Transform().Children()) {
      if (child->Owner().Name() == targetObjName) {
        subTarget = &child->Owner();
        break;
      }
    }
  }
  return subTarget.Get();
}

void FxScale::Update() {
  if (platform::SceneObject* obj = GetTargetObj()) obj->Transform().SetLocalScale(_from + (_to - _from) * GetCoeff());
}

void FxMoveRigidTo::Update() {
  platform::SceneObject* obj = GetTargetObj();
  if (obj == nullptr) return;
  // The start is read on the first Update, not at construction, because earlier effects in the
  // queue may still move the object.
  if (first) {
    fromPos = obj->Transform().Position();
    first = false;
  }
  if (auto* body = obj->GetComponent<platform::Rigidbody>())
    body->MovePosition(fromPos + (toPos - fromPos) * GetCoeff());
}

Effect& EffectProc::AddEffect(std::shared_ptr<Effect> fx) {
  fx->SetTargetObj(&Owner());
  listEffects.push_back(fx);
  return *fx;
}

void EffectProc::UpdateEffects() {
  std::size_t index = 0;
  while (index < listEffects.size()) {
    const std::shared_ptr<Effect> fx = listEffects[index];
    if (!fx->isStarted()) fx->Start();
    fx->Update();
    // The effect may have changed the queue; a queue that no longer holds it here waits for the next frame.
    if (index >= listEffects.size() || listEffects[index] != fx) return;
    if (fx->IsEnd()) {
      listEffects.erase(listEffects.begin() + static_cast<std::ptrdiff_t>(index));
      continue;
    }
    // With A (next), B (not next) and C queued, A and B run together while C waits for B to end.
    if (!fx->IsNext()) return;
    ++index;
  }
}

}  // namespace mq::RidoDevod
