// The rag-doll puppet of a character as the game drives it: the parts (rigid bodies with colliders below the
// character's model) follow the animated pose while the puppet is Active and pinned, hang loose under physics when
// the pin weight falls low or the puppet is Dead, and stop taking part while it is Disabled. The three weights are
// kept as the game sets them: `pinWeight` (how hard the parts are held to the animation), `muscleWeight` (how
// hard the joints follow it) and `mappingWeight` (how far the drawn model follows the parts). Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"

namespace mq::ZazudoviZidavi {

enum class PuppetMode : std::int32_t { Active = 0, Kinematic = 1, Disabled = 2 };
enum class PuppetState : std::int32_t { Alive = 0, Dead = 1, Frozen = 2 };

class PuppetRig : public platform::Behaviour {
  HRX_OBJECT(PuppetRig, platform::Behaviour, "mq::ZazudoviZidavi::PuppetRig")

 public:
  static void Describe(platform::Type<PuppetRig>& type);

  // Below this pin weight the parts are left to physics.
  static constexpr float kLoosePin = 0.5f;

  float mappingWeight = 1;
  float pinWeight = 1;
  float muscleWeight = 1;
  PuppetMode mode = PuppetMode::Active;
  PuppetState state = PuppetState::Alive;

  void SetMode(PuppetMode newMode);
  void SetState(PuppetState newState);
  // The parts' bodies, in hierarchy order; the first is the root part.
  std::vector<platform::Rigidbody*> Bodies() const;
  platform::Rigidbody* RootBody() const;
  // Whether the parts move under physics now (not following the pose).
  bool Loose() const;

 private:
  void OnFirstFrame() override;
  void OnFixedStep() override;
  void Apply();
};

}  // namespace mq::ZazudoviZidavi
