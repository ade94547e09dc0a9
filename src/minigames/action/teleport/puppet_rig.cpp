#include "minigames/action/teleport/puppet_rig.h"

#include "platform/physics/collider.h"

namespace mq::ZazudoviZidavi {

void PuppetRig::Describe(platform::Type<PuppetRig>& type) {
  type.Field("mappingWeight", &PuppetRig::mappingWeight)
      .Field("pinWeight", &PuppetRig::pinWeight)
      .Field("muscleWeight", &PuppetRig::muscleWeight);
}

std::vector<platform::Rigidbody*> PuppetRig::Bodies() const {
  std::vector<platform::Rigidbody*> bodies;
  for (platform::Rigidbody* body : Owner().GetComponentsInChildren<platform::Rigidbody>(true)) {
    if (&body->Owner() != &Owner()) bodies.push_back(body);
  }
  return bodies;
}

platform::Rigidbody* PuppetRig::RootBody() const {
  const auto bodies = Bodies();
  return bodies.empty() ? nullptr : bodies.front();
}

bool PuppetRig::Loose() const {
  return mode == PuppetMode::Active && (state == PuppetState::Dead || pinWeight < kLoosePin);
}

void PuppetRig::SetMode(PuppetMode newMode) {
  mode = newMode;
  Apply();
}

void PuppetRig::SetState(PuppetState newState) {
  state = newState;
  Apply();
}

void PuppetRig::OnFirstFrame() { Apply(); }

void PuppetRig::OnFixedStep() { Apply(); }

void PuppetRig::Apply() {
  const bool loose = Loose();
  const bool takesPart = mode != PuppetMode::Disabled;
  for (platform::Rigidbody* body : Bodies()) {
    if (body->isKinematic == !loose && body->useGravity == loose) continue;
    body->isKinematic = !loose;
    body->useGravity = loose;
    if (!loose) {
      body->SetVelocity({0, 0, 0});
      body->SetAngularVelocity({0, 0, 0});
    }
  }
  for (platform::Collider* collider : Owner().GetComponentsInChildren<platform::Collider>(true)) {
    if (&collider->Owner() != &Owner()) collider->enabled = takesPart;
  }
}

}  // namespace mq::ZazudoviZidavi
