/*
 * Turns a list of parts into physics bodies on a model's bones and switches them between following
 * the animation and moving freely. Build walks the list once and takes each parent's body from the
 * parent bone, so a parent has to be listed before its children. No list of the made bodies is
 * kept: Bodies, and SetSimulated through it, look the bones up by name on each call, so a bone
 * renamed after Build is no longer found.
 */
#include "platform/physics/ragdoll.h"

#include "platform/core/console.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics_world.h"

namespace platform {

HRX_REGISTER(Ragdoll);

void RagdollPart::Describe(Type<RagdollPart>& type) {
  type.Field("bone", &RagdollPart::bone)
      .Field("parent", &RagdollPart::parent)
      .Field("shape", &RagdollPart::shape)
      .Field("center", &RagdollPart::center)
      .Field("size", &RagdollPart::size)
      .Field("radius", &RagdollPart::radius)
      .Field("height", &RagdollPart::height)
      .Field("direction", &RagdollPart::direction)
      .Field("mass", &RagdollPart::mass)
      .Field("axis", &RagdollPart::axis)
      .Field("swingAxis", &RagdollPart::swingAxis)
      .Field("lowTwist", &RagdollPart::lowTwist)
      .Field("highTwist", &RagdollPart::highTwist)
      .Field("swing1", &RagdollPart::swing1)
      .Field("swing2", &RagdollPart::swing2);
}

// An object is tested before its children, so of two bones with the same name the first in
// depth-first order is found and the other cannot be reached.
Transform* FindBone(Transform& root, std::string_view name) {
  if (root.Owner().Name() == name) return &root;
  for (Transform* child : root.Children()) {
    if (Transform* found = FindBone(*child, name)) return found;
  }
  return nullptr;
}

Collider& detail::AddPartCollider(SceneObject& object, const RagdollPart& part) {
  switch (part.shape) {
    case RagdollShape::kBox: {
      auto& box = object.AddComponent<BoxCollider>();
      box.center = part.center;
      box.size = part.size;
      return box;
    }
    case RagdollShape::kSphere: {
      auto& sphere = object.AddComponent<SphereCollider>();
      sphere.center = part.center;
      sphere.radius = part.radius;
      return sphere;
    }
    // Capsules are made after the switch, so that a shape value outside the enum also gets a
    // collider.
    case RagdollShape::kCapsule:
      break;
  }
  auto& capsule = object.AddComponent<CapsuleCollider>();
  capsule.center = part.center;
  capsule.radius = part.radius;
  capsule.height = part.height;
  capsule.direction = part.direction;
  return capsule;
}

void Ragdoll::Describe(Type<Ragdoll>& type) {
  type.Field("parts", &Ragdoll::parts)
      .Field("model", &Ragdoll::model)
      .Field("drag", &Ragdoll::drag)
      .Field("angularDrag", &Ragdoll::angularDrag)
      .Field("built", &Ragdoll::built);
}

void Ragdoll::OnFirstFrame() { Build(); }

void Ragdoll::Build() {
  if (built) return;
  // Set before the work and kept when parts are left out, so a later call does not try those
  // again.
  built = true;
  platform::Transform* root = model.Get();
  if (!root) root = &Transform();
  for (const RagdollPart& part : parts) {
    platform::Transform* bone = FindBone(*root, part.bone);
    if (!bone) {
      Console::Warning("Ragdoll on " + Owner().Name() + ": no bone " + part.bone);
      continue;
    }
    Rigidbody* parent = nullptr;
    if (!part.parent.empty()) {
      platform::Transform* parentBone = FindBone(*root, part.parent);
      // The parent has a body only if its part came earlier or its bone already carried one.
      // Listed as hand, then forearm, the hand is left out; a part left out can in turn cost the
      // parts hanging from it.
      parent = parentBone ? parentBone->Owner().GetComponent<Rigidbody>() : nullptr;
      if (!parent) {
        Console::Warning("Ragdoll on " + Owner().Name() + ": part " + part.bone + " hangs from no part " + part.parent);
        continue;
      }
    }
    SceneObject& object = bone->Owner();
    auto& body = object.AddComponent<Rigidbody>();
    body.mass = part.mass;
    body.drag = drag;
    body.angularDrag = angularDrag;
    body.SetIsKinematic(true);
    detail::AddPartCollider(object, part);
    if (!parent) continue;
    auto& joint = object.AddComponent<CharacterJoint>();
    joint.connectedBody = parent;
    joint.axis = part.axis;
    joint.swingAxis = part.swingAxis;
    joint.lowTwistLimit.limit = part.lowTwist;
    joint.highTwistLimit.limit = part.highTwist;
    joint.swing1Limit.limit = part.swing1;
    joint.swing2Limit.limit = part.swing2;
  }
}

// A bone without a Rigidbody is skipped, so an index here need not match the one in parts; a bone
// named by two parts appears twice.
std::vector<Rigidbody*> Ragdoll::Bodies() const {
  std::vector<Rigidbody*> bodies;
  platform::Transform* root = model.Get();
  if (!root) root = &Transform();
  for (const RagdollPart& part : parts) {
    platform::Transform* bone = FindBone(*root, part.bone);
    if (Rigidbody* body = bone ? bone->Owner().GetComponent<Rigidbody>() : nullptr) bodies.push_back(body);
  }
  return bodies;
}

void Ragdoll::SetSimulated(bool simulated) {
  Build();
  simulated_ = simulated;
  for (Rigidbody* body : Bodies()) {
    if (!simulated) {
      body->SetIsKinematic(true);
      continue;
    }
    // A kinematic body's velocity is what following its bone did in the last step: the parts fly on from there.
    const Vector3 velocity = body->Velocity();
    const Vector3 spin = body->AngularVelocity();
    // The switch comes between reading and setting: a kinematic body ignores SetVelocity, and
    // becoming dynamic drops a velocity set before.
    body->SetIsKinematic(false);
    body->SetVelocity(velocity);
    body->SetAngularVelocity(spin);
  }
}

}  // namespace platform
