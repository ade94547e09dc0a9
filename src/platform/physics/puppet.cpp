/*
 * Makes a set of jointed physics bodies follow a skeleton's bones and blends where they end up
 * back into those bones. Build creates one body, collider and joint for each usable part and keeps
 * them in muscles_, which the other methods share. ReadTargets records the pose of the bones,
 * BeforeStep steers the bodies towards it, AfterStep records where the step left them, and
 * MapBones writes the blend. RestoreBones undoes that writing, so that the recorded local pose
 * stands again. ReadTargets takes the bones as they are, so it needs the pose to follow in place
 * before it runs.
 */
#include "platform/physics/puppet.h"

#include <algorithm>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace platform {

HRX_REGISTER(Puppet);

namespace {

// Each puppet's muscles share a group of their own, in which bodies never touch: the last group given out this run.
RunLocal<int> g_lastGroup;

// A bone by name under `root`, leaving out the puppet's own object (whose muscles carry the bones' names).
Transform* FindTargetBone(Transform& root, std::string_view name, const Transform& puppet) {
  // Stopping here leaves out the puppet's whole subtree; otherwise a muscle could be found as its
  // own target. The search goes depth first, and the first match wins.
  if (&root == &puppet) return nullptr;
  if (root.Owner().Name() == name) return &root;
  for (Transform* child : root.Children()) {
    if (Transform* found = FindTargetBone(*child, name, puppet)) return found;
  }
  return nullptr;
}

}  // namespace

void Puppet::Describe(Type<Puppet>& type) {
  type.Field("targetRoot", &Puppet::targetRoot)
      .Field("parts", &Puppet::parts)
      .Field("mappingWeight", &Puppet::mappingWeight)
      .Field("pinWeight", &Puppet::pinWeight)
      .Field("muscleWeight", &Puppet::muscleWeight)
      .Field("muscleSpring", &Puppet::muscleSpring)
      .Field("muscleDamper", &Puppet::muscleDamper)
      .Field("pinPull", &Puppet::pinPull)
      .Field("drag", &Puppet::drag)
      .Field("angularDrag", &Puppet::angularDrag)
      .Property("mode", &Puppet::Mode, &Puppet::SetMode)
      .Property("state", &Puppet::State, &Puppet::SetState);
}

// The puppet is known to the world from construction to destruction, enabled or not, which is why
// the step methods ask Running() themselves.
Puppet::Puppet() { detail::PhysicsWorldAdd(*this); }
Puppet::~Puppet() { detail::PhysicsWorldRemove(*this); }

void Puppet::OnFirstFrame() { Build(); }

// On an enable before the first frame nothing is built yet, and Build itself sets the bodies on
// the bones. Later enables must place them anew, since the bones may have moved meanwhile.
void Puppet::OnEnable() {
  if (Built() && mode_ == PuppetMode::kActive) PlaceAtTargets();
}

void Puppet::OnDisable() { RestoreBones(); }

// Harmless after OnDisable: the mapped_ flag lets only the first call write.
void Puppet::OnDestroy() { RestoreBones(); }

bool Puppet::Running() const { return Built() && mode_ == PuppetMode::kActive && IsActiveAndEnabled(); }

// A part must come after its parent in the list, because the parent is looked up among the muscles
// made so far. A part that is skipped takes with it the parts that hang from it, each with a
// warning. This order also puts parents before children in muscles_, which MapBones relies on.
void Puppet::Build() {
  if (Built()) return;
  platform::Transform* root = targetRoot.Get();
  if (!root) root = Transform().Parent() ? Transform().Parent() : &Transform();
  group_ = ++*g_lastGroup;
  const Vector3 ownScale = Transform().LossyScale();
  for (const RagdollPart& part : parts) {
    platform::Transform* bone = FindTargetBone(*root, part.bone, Transform());
    if (!bone) {
      Console::Warning("Puppet on " + Owner().Name() + ": no bone " + part.bone);
      continue;
    }
    int parent = -1;
    if (!part.parent.empty()) {
      for (std::size_t i = 0; i < muscles_.size(); ++i) {
        if (muscles_[i].name == part.parent) parent = static_cast<int>(i);
      }
      if (parent < 0) {
        Console::Warning("Puppet on " + Owner().Name() + ": part " + part.bone + " hangs from no part " + part.parent);
        continue;
      }
    }
    SceneObject& object = SceneObject::Create(part.bone, &Transform());
    object.SetLayer(Owner().Layer());
    object.SetTag(Owner().Tag());
    platform::Transform& t = object.Transform();
    const Vector3 boneScale = bone->LossyScale();
    // The muscle hangs under the puppet, so dividing by the puppet's scale gives it the bone's
    // world scale: bone 2 under puppet 4 needs 0.5. A zero axis falls back to 1 rather than
    // dividing by zero.
    t.SetLocalScale({ownScale.x != 0 ? boneScale.x / ownScale.x : 1, ownScale.y != 0 ? boneScale.y / ownScale.y : 1,
                     ownScale.z != 0 ? boneScale.z / ownScale.z : 1});
    t.SetPosition(bone->Position());
    t.SetRotation(bone->Rotation());
    detail::AddPartCollider(object, part);
    auto& body = object.AddComponent<Rigidbody>();
    body.mass = part.mass;
    body.drag = drag;
    body.angularDrag = angularDrag;
    PhysicsAccess::IgnoreGroup(body) = group_;
    auto& joint = object.AddComponent<ConfigurableJoint>();
    joint.axis = part.axis;
    joint.secondaryAxis = part.swingAxis;
    using M = ConfigurableJointMotion;
    if (parent >= 0) {
      joint.connectedBody = muscles_[static_cast<std::size_t>(parent)].body;
      joint.angularXMotion = joint.angularYMotion = joint.angularZMotion = M::kLimited;
      joint.lowAngularXLimit.limit = part.lowTwist;
      joint.highAngularXLimit.limit = part.highTwist;
      joint.angularYLimit.limit = part.swing1;
      joint.angularZLimit.limit = part.swing2;
    } else {
      // The root moves freely; its drive turns it as its bone turns in the world.
      joint.xMotion = joint.yMotion = joint.zMotion = M::kFree;
      joint.angularXMotion = joint.angularYMotion = joint.angularZMotion = M::kFree;
    }
    PuppetMuscle muscle;
    muscle.name = part.bone;
    muscle.target = bone;
    muscle.body = &body;
    muscle.joint = &joint;
    muscle.parent = parent;
    const Quaternion rotation = bone->Rotation();
    // The rotation at build time is the zero point of the joint's drive: relative to the parent's
    // bone, or in the world for a root. BeforeStep measures the later pose against it.
    muscle.restRelative =
        parent >= 0 ? glm::normalize(glm::inverse(muscles_[static_cast<std::size_t>(parent)].target->Rotation()) *
                                     rotation)
                    : rotation;
    muscle.jointFrame = detail::JointFrameRotation(part.axis, part.swingAxis);
    // Read back from the transform, so that the exact comparison in BeforeStep finds no difference
    // on the first step.
    muscle.bodyPosition = t.Position();
    muscle.bodyRotation = t.Rotation();
    muscles_.push_back(muscle);
    object.SetActive(mode_ == PuppetMode::kActive);
  }
  ReadTargets();
}

// Before Build there are no muscles to switch, so the mode is just stored and Build applies it to
// each object that it makes.
void Puppet::SetMode(PuppetMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  for (PuppetMuscle& muscle : muscles_) {
    if (Rigidbody* body = muscle.body.Get()) body->Owner().SetActive(mode == PuppetMode::kActive);
  }
  if (mode == PuppetMode::kDisabled) {
    RestoreBones();
  } else if (Running()) {
    PlaceAtTargets();
  }
}

void Puppet::SetState(PuppetState state) { state_ = state; }

Rigidbody* Puppet::RootBody() const { return muscles_.empty() ? nullptr : muscles_.front().body.Get(); }

PuppetMuscle* Puppet::FindMuscle(std::string_view bone) {
  for (PuppetMuscle& muscle : muscles_) {
    if (muscle.name == bone) return &muscle;
  }
  return nullptr;
}

// Speeds are cleared so that motion from before the jump doesn't carry on, and the recorded body
// pose is renewed, or BeforeStep would take the jump for an outside move and undo it.
void Puppet::PlaceAtTargets() {
  ReadTargets();
  for (PuppetMuscle& muscle : muscles_) {
    Rigidbody* body = muscle.body.Get();
    if (!body) continue;
    platform::Transform& t = body->Transform();
    t.SetPosition(muscle.targetPosition);
    t.SetRotation(muscle.targetRotation);
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
    muscle.bodyPosition = t.Position();
    muscle.bodyRotation = t.Rotation();
  }
}

void Puppet::BeforeStep(float seconds) {
  // Written as a negation so that NaN is refused along with 0 and less; the pin below divides by
  // this value.
  if (!Running() || !(seconds > 0)) return;
  if (placeOnStep_) {
    placeOnStep_ = false;
    PlaceAtTargets();
  }
  const bool dead = state_ == PuppetState::kDead;
  for (PuppetMuscle& muscle : muscles_) {
    Rigidbody* body = muscle.body.Get();
    if (!body) continue;
    platform::Transform& t = body->Transform();
    // The objects above the puppet moved: the muscles stay where the world left them.
    Vector3 position = t.Position();
    // Any difference from the recorded pose counts as an outside move and is undone, so a muscle's
    // transform can't be moved by hand while the puppet runs.
    if (position != muscle.bodyPosition || t.Rotation() != muscle.bodyRotation) {
      t.SetPosition(muscle.bodyPosition);
      t.SetRotation(muscle.bodyRotation);
      position = muscle.bodyPosition;
    }
    const float pin = dead ? 0 : Clamp01(pinWeight * muscle.pinWeight);
    if (pin > 0) {
      // The speed that would reach the target in this one step. With the target 0.1 away, a step
      // of 0.02 and a body already moving at 1, wanted is 5; a pin of 0.5 and a pull of 1 then add
      // 2.
      const Vector3 wanted = (muscle.targetPosition - position) / seconds;
      body->AddForce((wanted - body->Velocity()) * (pin * pinPull), ForceMode::kVelocityChange);
    }
    ConfigurableJoint* joint = muscle.joint.Get();
    if (!joint) continue;
    // Scaled by mass so that heavy and light parts answer alike to the same spring. A dead puppet
    // gets 0 for spring and damper and goes limp, held by its joints alone.
    const float strength = dead ? 0 : std::max(0.0f, muscleWeight * muscle.muscleWeight) * body->mass;
    joint->angularDrive.positionSpring = muscleSpring * strength;
    joint->angularDrive.positionDamper = muscleDamper * strength;
    // Both rotations come from the bones, not the bodies, so a parent body that lags behind
    // doesn't distort the child's goal.
    const Quaternion relative =
        muscle.parent >= 0
            ? glm::inverse(muscles_[static_cast<std::size_t>(muscle.parent)].targetRotation) * muscle.targetRotation
            : muscle.targetRotation;
    // The identity while the bones keep their build pose. The next line turns this change from the
    // bone's axes into the joint's: the angle stays, only the axis is expressed anew.
    const Quaternion change = glm::inverse(muscle.restRelative) * relative;
    joint->targetRotation = glm::normalize(glm::inverse(muscle.jointFrame) * change * muscle.jointFrame);
  }
}

void Puppet::AfterStep() {
  if (!Running()) return;
  for (PuppetMuscle& muscle : muscles_) {
    Rigidbody* body = muscle.body.Get();
    if (!body) continue;
    muscle.bodyPosition = body->Transform().Position();
    muscle.bodyRotation = body->Transform().Rotation();
  }
}

// The world pose steers the bodies and feeds the blend; the local pose is kept for RestoreBones. A
// muscle whose bone is gone keeps its last values.
void Puppet::ReadTargets() {
  for (PuppetMuscle& muscle : muscles_) {
    const platform::Transform* bone = muscle.target.Get();
    if (!bone) continue;
    muscle.targetPosition = bone->Position();
    muscle.targetRotation = bone->Rotation();
    muscle.targetLocalPosition = bone->LocalPosition();
    muscle.targetLocalRotation = bone->LocalRotation();
  }
}

void Puppet::MapBones() {
  if (!Running()) return;
  for (PuppetMuscle& muscle : muscles_) {
    platform::Transform* bone = muscle.target.Get();
    if (!bone) continue;
    const float weight = Clamp01(mappingWeight * muscle.mappingWeight);
    if (weight <= 0) continue;
    // Blends from the recorded target, not the bone's present place, which writing its parent has
    // just shifted. Parents go first, so each child's world pose is set last and holds. At weight
    // 0.25, a target at 0 and a body at 4 give 1.
    bone->SetPosition(Lerp(muscle.targetPosition, muscle.bodyPosition, weight));
    bone->SetRotation(Slerp(muscle.targetRotation, muscle.bodyRotation, weight));
    mapped_ = true;
  }
}

void Puppet::RestoreBones() {
  // Without this guard, a call with nothing mapped would overwrite the bones with an old recorded
  // pose.
  if (!mapped_) return;
  mapped_ = false;
  for (PuppetMuscle& muscle : muscles_) {
    platform::Transform* bone = muscle.target.Get();
    if (!bone) continue;
    // Local values make the order of the bones irrelevant and let the skeleton keep any move of
    // the objects above it.
    bone->SetLocalPosition(muscle.targetLocalPosition);
    bone->SetLocalRotation(muscle.targetLocalRotation);
  }
}

}  // namespace platform
