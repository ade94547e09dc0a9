// Rag dolls built from a model's bones. A part names a bone under the model and gives its collider, mass, the part it
// hangs from and the angles its joint allows; Build adds a Rigidbody, the collider and a CharacterJoint to each bone's
// own object. While the rag doll is kinematic the bodies follow the animated bones; SetSimulated(true) makes them
// dynamic, each starting with the velocity its bone had in the last step, and from then the bones follow the bodies
// (the animator should stop posing them). Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/physics/rigidbody.h"

namespace platform {

enum class RagdollShape { kCapsule = 0, kBox = 1, kSphere = 2 };

// One body of a rag doll (or of a puppet's muscles). Sizes and axes are in the bone's own space.
struct RagdollPart {
  HRX_DESCRIBED(RagdollPart, "platform::RagdollPart")

 public:
  static void Describe(Type<RagdollPart>& type);

  std::string bone;    // the name of the bone's object, found anywhere under the model
  std::string parent;  // the bone of the part it hangs from; empty for the root part
  RagdollShape shape = RagdollShape::kCapsule;
  Vector3 center{0, 0, 0};
  Vector3 size{0.2f, 0.2f, 0.2f};  // boxes
  float radius = 0.1f;             // capsules and balls
  float height = 0.4f;             // capsules, end to end
  int direction = 1;               // capsules: 0 x, 1 y, 2 z
  float mass = 1;
  Vector3 axis{1, 0, 0};       // twist axis of the joint
  Vector3 swingAxis{0, 1, 0};
  float lowTwist = -20;        // degrees
  float highTwist = 20;
  float swing1 = 30;
  float swing2 = 30;
};

// Finds a bone by name among `root` and everything below it, depth first; null when there is none.
Transform* FindBone(Transform& root, std::string_view name);

class Ragdoll : public Behaviour {
  HRX_OBJECT(Ragdoll, Behaviour, "platform::Ragdoll")

 public:
  static void Describe(Type<Ragdoll>& type);

  std::vector<RagdollPart> parts;
  // Where the bones are looked for; the ragdoll's own object when empty.
  Handle<platform::Transform> model;
  float drag = 0;
  float angularDrag = 0.05f;

  // Adds the bodies, colliders and joints once (a copy of a built template has them already); kinematic at first.
  // Parts whose bone or parent is missing are logged and left out. Built on the first frame when not asked earlier.
  void Build();
  bool Built() const { return built; }

  bool Simulated() const { return simulated_; }
  void SetSimulated(bool simulated);

  // The parts' bodies, in the order of `parts` (those left out are missing).
  std::vector<Rigidbody*> Bodies() const;

  bool built = false;  // described, so that a copy of a built template does not build again

 private:
  void OnFirstFrame() override;
  bool simulated_ = false;
};

}  // namespace platform
