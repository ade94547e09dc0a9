// The rag-doll puppet of a character as the game drives it: the parts (rigid bodies with colliders below the
// puppet's object) are dynamic bodies pinned to where they stood below it when the puppet started: each physics
// step sends each part towards its place by the pin weight (1 reaches it in the step, 0 leaves it to physics).
// Dead turns the pins off and gravity on, so the parts fall; Disabled takes them out of the world and puts them back
// in place. `muscleWeight` and `mappingWeight` are kept as the game sets them. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"

#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"

namespace mq::ZazudoviZidavi {

enum class PuppetMode : std::int32_t { Active = 0, Kinematic = 1, Disabled = 2 };
enum class PuppetState : std::int32_t { Alive = 0, Dead = 1, Frozen = 2 };

class PuppetRig : public platform::Behaviour {
  HRX_OBJECT(PuppetRig, platform::Behaviour, "mq::ZazudoviZidavi::PuppetRig")

 public:
  static void Describe(platform::Type<PuppetRig>& type);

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
  // Whether the parts are left to physics now (dead, or hardly pinned).
  bool Loose() const;

 private:
  struct Rest {
    platform::Handle<platform::Rigidbody> body;
    platform::Vector3 localPosition{0, 0, 0};
    platform::Quaternion localRotation{1, 0, 0, 0};
  };
  void OnFirstFrame() override;
  void OnFixedStep() override;
  void KeepRest();
  void Apply();
  void PutInPlace();
  std::vector<Rest> rest_;
};

}  // namespace mq::ZazudoviZidavi
