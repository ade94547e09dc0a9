// An active rag doll: a physical copy of an animated character that follows the animation with adjustable strength.
// Build makes one muscle per part: a body with its collider, under the puppet's own object and on its layer, joined to
// the muscle of its parent part (the root muscle to the world) by a ConfigurableJoint. Each physics step:
//   pins     push each body towards where its bone is animated, by the pin weight (1 follows closely, 0 not at all);
//   muscles  the joints' angular drives turn each body towards its bone's animated rotation against its parent (the
//            root's against the world), with `muscleSpring` × the muscle weight;
// and each frame, after the animators have posed the bones,
//   mapping  the drawn bones move from their animated pose towards their bodies by the mapping weight (0 shows the
//            animation, 1 the bodies); the animated pose is put back before the next frame's animation.
// Every weight is the puppet's times the muscle's own. The muscles of one puppet never touch one another, and do not
// follow the moves of the objects above them: only pins, muscles and the world move them. Disabled mode takes the
// bodies out of the world (the bones show the animation); going Active again puts every body where its bone is, at
// rest. The Dead state turns pins and muscles off, so the bodies fall limp within their joint limits. Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/physics/joints.h"
#include "platform/physics/ragdoll.h"
#include "platform/physics/rigidbody.h"

namespace platform {

enum class PuppetMode { kActive = 0, kDisabled = 1 };
enum class PuppetState { kAlive = 0, kDead = 1 };

// One muscle: a part's body and joint with the bone it follows, and its own weights (multipliers of the puppet's).
struct PuppetMuscle {
  std::string name;  // the bone's
  Handle<Transform> target;
  Handle<Rigidbody> body;
  Handle<ConfigurableJoint> joint;
  int parent = -1;  // index of the parent muscle; -1 for the root
  float pinWeight = 1;
  float muscleWeight = 1;
  float mappingWeight = 1;
  // Internal: the bone's pose this frame as the animation left it, the body's rest rotation against its parent and
  // its pose after the last step.
  Vector3 targetPosition{0, 0, 0};
  Quaternion targetRotation{1, 0, 0, 0};
  Vector3 targetLocalPosition{0, 0, 0};
  Quaternion targetLocalRotation{1, 0, 0, 0};
  Quaternion restRelative{1, 0, 0, 0};
  Quaternion jointFrame{1, 0, 0, 0};
  Vector3 bodyPosition{0, 0, 0};
  Quaternion bodyRotation{1, 0, 0, 0};
};

class Puppet : public Behaviour {
  HRX_OBJECT(Puppet, Behaviour, "platform::Puppet")

 public:
  static void Describe(Type<Puppet>& type);
  Puppet();
  ~Puppet() override;

  // Where the bones are; the parts name bones under it. Template-set.
  Handle<platform::Transform> targetRoot;
  std::vector<RagdollPart> parts;

  float mappingWeight = 1;
  float pinWeight = 1;
  float muscleWeight = 1;
  float muscleSpring = 100;  // newton metres a radian at muscle weight 1, times the body's mass
  float muscleDamper = 0;    // newton metre seconds a radian, times the body's mass
  float pinPull = 0.5f;      // the share of the distance to its bone that a body at pin weight 1 is sent in one step
  float drag = 0;
  float angularDrag = 0.05f;

  // Makes the muscles once; built on the first frame when not asked earlier. Parts whose bone or parent is missing
  // are logged and left out.
  void Build();
  bool Built() const { return !muscles_.empty(); }

  PuppetMode Mode() const { return mode_; }
  void SetMode(PuppetMode mode);
  PuppetState State() const { return state_; }
  void SetState(PuppetState state);

  std::vector<PuppetMuscle>& Muscles() { return muscles_; }
  const std::vector<PuppetMuscle>& Muscles() const { return muscles_; }
  // The root muscle's body; null before Build.
  Rigidbody* RootBody() const;
  // The muscle of a bone by name; null when there is none.
  PuppetMuscle* FindMuscle(std::string_view bone);

  // Internal, called by the physics world and the frame loop.
  void BeforeStep(float seconds);
  void AfterStep();
  void ReadTargets();
  void MapBones();
  void RestoreBones();

 private:
  void OnFirstFrame() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool Running() const;
  void PlaceAtTargets();

  std::vector<PuppetMuscle> muscles_;
  PuppetMode mode_ = PuppetMode::kActive;
  PuppetState state_ = PuppetState::kAlive;
  bool mapped_ = false;  // the bones show the mapping, to be put back before the next frame's animation
  bool placeOnStep_ = false;
  int group_ = 0;
};

}  // namespace platform
