/*
 * Holds a character's parts at the poses they had relative to the puppet's object. The poses are
 * recorded once, and all later placing works from that record. A change of mode or state sets the
 * bodies' flags at once, while the physics step does the continuous work: outside Active mode it
 * puts the parts straight back, and in Active mode it steers them by velocity unless they are
 * loose.
 */
#include "minigames/action/teleport/puppet_rig.h"

#include "platform/physics/collider.h"
#include "platform/scene/frame_loop.h"

namespace mq::ZazudoviZidavi {

void PuppetRig::Describe(platform::Type<PuppetRig>& type) {
  type.Field("mappingWeight", &PuppetRig::mappingWeight)
      .Field("pinWeight", &PuppetRig::pinWeight)
      .Field("muscleWeight", &PuppetRig::muscleWeight);
}

std::vector<platform::Rigidbody*> PuppetRig::Bodies() const {
  std::vector<platform::Rigidbody*> bodies;
  for (platform::Rigidbody* body : Owner().GetComponentsInChildren<platform::Rigidbody>(true)) {
    // A body on the puppet's own object is not a part, so pinning never moves the object that the
    // places are measured from.
    if (&body->Owner() != &Owner()) bodies.push_back(body);
  }
  return bodies;
}

platform::Rigidbody* PuppetRig::RootBody() const {
  const auto bodies = Bodies();
  return bodies.empty() ? nullptr : bodies.front();
}

bool PuppetRig::Loose() const { return state == PuppetState::Dead || pinWeight <= 0; }

void PuppetRig::KeepRest() {
  // A second recording after the parts have moved would take a fallen pose for the rest pose.
  if (!rest_.empty()) return;
  const platform::Matrix4 toLocal = Transform().WorldToLocal();
  const platform::Quaternion inverse = glm::inverse(Transform().Rotation());
  for (platform::Rigidbody* body : Bodies()) {
    rest_.push_back({platform::Handle<platform::Rigidbody>(body),
                     platform::MultiplyPoint(toLocal, body->Transform().Position()),
                     inverse * body->Transform().Rotation()});
  }
}

void PuppetRig::SetMode(PuppetMode newMode) {
  KeepRest();
  mode = newMode;
  if (mode != PuppetMode::Active) PutInPlace();
  Apply();
}

void PuppetRig::SetState(PuppetState newState) {
  KeepRest();
  state = newState;
  Apply();
}

void PuppetRig::OnFirstFrame() {
  KeepRest();
  Apply();
}

void PuppetRig::PutInPlace() {
  for (const Rest& each : rest_) {
    platform::Rigidbody* body = each.body.Get();
    if (!body) continue;
    body->Transform().SetPosition(Transform().TransformPoint(each.localPosition));
    body->Transform().SetRotation(Transform().Rotation() * each.localRotation);
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
  }
}

void PuppetRig::Apply() {
  const bool takesPart = mode != PuppetMode::Disabled;
  const bool dead = state == PuppetState::Dead;
  for (const Rest& each : rest_) {
    platform::Rigidbody* body = each.body.Get();
    if (!body) continue;
    body->isKinematic = !takesPart;
    // Gravity goes by Dead alone: with a pin weight of 0 a living puppet's parts drift but do not
    // fall.
    body->useGravity = dead;
    body->freezeRotation = !dead;
  }
  for (platform::Collider* collider : Owner().GetComponentsInChildren<platform::Collider>(true)) {
    if (&collider->Owner() != &Owner()) collider->enabled = takesPart;
  }
}

// The pins: each part's velocity becomes what takes it to its place within the step, by the pin weight; what is
// left of the weight keeps the part's own motion.
void PuppetRig::OnFixedStep() {
  // Mode outranks state here: a dead puppet outside Active mode is still held in place.
  if (mode != PuppetMode::Active) {
    PutInPlace();
    return;
  }
  if (Loose()) return;
  const float step = platform::Time::FixedDelta();
  if (step <= 0) return;
  for (const Rest& each : rest_) {
    platform::Rigidbody* body = each.body.Get();
    if (!body) continue;
    const platform::Vector3 place = Transform().TransformPoint(each.localPosition);
    // A part 0.2 from its place with a step of 0.02 needs speed 10; at rest with pin weight 0.5 it
    // gets 5 and covers 0.1, half the gap.
    const platform::Vector3 toward = (place - body->Transform().Position()) / step;
    body->SetVelocity(platform::Lerp(body->Velocity(), toward, pinWeight));
    // Rotation is set outright, whatever the pin weight.
    body->Transform().SetRotation(Transform().Rotation() * each.localRotation);
  }
}

HRX_REGISTER(PuppetRig);

}  // namespace mq::ZazudoviZidavi
