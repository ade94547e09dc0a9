#include "platform/physics/physics.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/physics/contact_book.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/frame_loop.h"

namespace platform {

struct PhysicsAccess {
  static Vector3& Velocity(Rigidbody& b) { return b.velocity_; }
  static Vector3& AngularVelocity(Rigidbody& b) { return b.angularVelocity_; }
  static bool& VelocityChanged(Rigidbody& b) { return b.velocityChanged_; }
  static Vector3& Force(Rigidbody& b) { return b.force_; }
  static Vector3& VelocityChange(Rigidbody& b) { return b.velocityChange_; }
  static Vector3& Acceleration(Rigidbody& b) { return b.acceleration_; }
  static bool& HasMoveTarget(Rigidbody& b) { return b.hasMoveTarget_; }
  static Vector3& MoveTarget(Rigidbody& b) { return b.moveTarget_; }
};

namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// What a collision object stands for: a collider standing still on its own, or a body with its colliders.
enum ObjectKind : int { kStandingCollider = 0, kBodyObject = 1 };
// A contact point this close counts as touching, as resting bodies hover within it.
constexpr float kContactOffset = 0.01f;

bool TakesPart(const Component& c) {
  return !c.IsDestroyed() && !c.Owner().IsDestroyed() && c.Owner().ActiveInHierarchy();
}

// The shape a collider had when it was last built; a different key rebuilds the shape.
struct ShapeKey {
  int kind = -1;
  Vector3 size{0, 0, 0};  // boxes: size; spheres: radius in x
  Vector3 center{0, 0, 0};
  const Mesh* mesh = nullptr;
  std::uint64_t meshVersion = 0;
  Vector3 scale{1, 1, 1};  // baked into the shapes of bodies; applied as local scaling to standing ones
  bool trigger = false;
  bool operator==(const ShapeKey&) const = default;
};

ShapeKey KeyOf(const Collider& collider, bool withScale) {
  ShapeKey key;
  key.trigger = collider.isTrigger;
  if (withScale) key.scale = collider.Transform().LossyScale();
  switch (collider.Kind()) {
    case Collider::ShapeKind::kBox: {
      const auto& box = static_cast<const BoxCollider&>(collider);
      key.kind = 0;
      key.size = box.size;
      key.center = box.center;
      break;
    }
    case Collider::ShapeKind::kSphere: {
      const auto& sphere = static_cast<const SphereCollider&>(collider);
      key.kind = 1;
      key.size = {sphere.radius, 0, 0};
      key.center = sphere.center;
      break;
    }
    case Collider::ShapeKind::kMesh: {
      key.kind = 2;
      key.mesh = static_cast<const MeshCollider&>(collider).sharedMesh.Get();
      if (key.mesh) key.meshVersion = key.mesh->Version();
      break;
    }
  }
  return key;
}

// One collider's shape, with what a mesh shape reads.
struct Shape {
  std::unique_ptr<btTriangleMesh> triangles;  // outlives the shape
  std::unique_ptr<btCollisionShape> shape;
};

// Builds the shape for the key, scaled by `scale` (1 for standing colliders, whose scale is local scaling). Null for
// one that has none.
Shape BuildShape(const ShapeKey& key, const Vector3& scale, bool forDynamicBody) {
  Shape built;
  const Vector3 s = glm::abs(scale);
  if (key.kind == 0) {
    // No margin: a ray meets the box's faces where they are.
    auto box = std::make_unique<btBoxShape>(ToBt(glm::abs(key.size) * s * 0.5f));
    box->setMargin(0);
    built.shape = std::move(box);
  } else if (key.kind == 1) {
    const float radius = std::abs(key.size.x) * std::max({s.x, s.y, s.z});
    if (radius > 0 && std::isfinite(radius)) built.shape = std::make_unique<btSphereShape>(radius);
  } else if (key.kind == 2 && !forDynamicBody) {
    const Mesh* mesh = key.mesh;
    if (!mesh || mesh->Topology() != MeshTopology::kTriangles) return built;
    const auto& vertices = mesh->Vertices();
    const auto& indices = mesh->Triangles();
    if (indices.size() < 3) return built;
    auto triangles = std::make_unique<btTriangleMesh>();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size()) {
        continue;
      }
      triangles->addTriangle(ToBt(vertices[indices[i]] * scale), ToBt(vertices[indices[i + 1]] * scale),
                             ToBt(vertices[indices[i + 2]] * scale), true);
    }
    if (triangles->getNumTriangles() == 0) return built;
    built.shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    built.triangles = std::move(triangles);
  }
  return built;
}

// A collider that stands on its own.
struct Standing {
  Shape shape;
  std::unique_ptr<btCollisionObject> object;
  ShapeKey key;
  bool inWorld = false;
  Rigidbody* attachedTo = nullptr;  // the body whose compound holds it, set as the body is built
};

struct Pose {
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  bool operator==(const Pose&) const = default;
};

Pose PoseOf(const Transform& transform) { return {transform.Position(), transform.Rotation()}; }

struct Child {
  Collider* collider = nullptr;
  ShapeKey key;
  Shape shape;
};

struct BodyEntry {
  Rigidbody* owner = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<Child> children;           // every enabled collider of the object, shaped or not
  std::vector<Collider*> inCompound;      // the shaped ones, by their place in the compound
  bool inWorld = false;
  bool kinematic = false;
  float mass = -1;
  Pose written;
  btVector3 before{0, 0, 0};  // the velocity before the step, which a contact's record reports
  bool activeBefore = true;   // awake going into the step: a body asleep before and after it has not moved
};

struct JointEntry {
  std::unique_ptr<btJointFeedback> feedback;  // the force of the last step, which a break reports
  std::unique_ptr<btTypedConstraint> constraint;
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
};

struct World;
World& W();

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

struct World {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::array<std::uint32_t, 32> ignore{};
  bool queriesHitTriggers = true;
  std::unordered_map<Collider*, Standing> standing;
  std::unordered_map<Rigidbody*, BodyEntry> bodies;
  std::unordered_map<Joint*, JointEntry> joints;
  detail::ContactBook book;
  std::vector<detail::ContactFound> touching;
  bool hooked = false;

  World() {
    world.setGravity(btVector3(0, -9.81f, 0));
    dispatcher.setNearCallback(NearCallback);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  ~World() {
    for (auto& [joint, entry] : joints) DropJoint(entry);
    for (auto& [rb, entry] : bodies) Leave(entry);
    for (auto& [collider, entry] : standing) Leave(entry);
  }

  // The frame loop steps the world once something can move in it.
  void Hook() {
    if (hooked) return;
    hooked = true;
    FrameLoop::Hook(FramePhase::kFixedStep).Add([] { Physics::Simulate(Time::FixedDelta()); });
  }

  void Leave(Standing& entry) {
    if (!entry.inWorld) return;
    world.removeCollisionObject(entry.object.get());
    entry.inWorld = false;
  }
  void Detach(Collider* collider) {
    if (auto it = standing.find(collider); it != standing.end()) it->second.attachedTo = nullptr;
  }
  void Leave(BodyEntry& entry) {
    // Its colliders stand on their own again until the body is back.
    for (const Child& child : entry.children) Detach(child.collider);
    if (!entry.inWorld) return;
    for (auto& [joint, j] : joints) {
      if (j.a == entry.body.get() || j.b == entry.body.get()) DropJoint(j);
    }
    world.removeRigidBody(entry.body.get());
    entry.inWorld = false;
  }
  void DropJoint(JointEntry& entry) {
    if (entry.constraint) world.removeConstraint(entry.constraint.get());
    entry = {};
  }

  int LayerMaskFor(int layer) const {
    return layer >= 0 && layer < 32 ? static_cast<int>(~ignore[layer]) : -1;
  }

  bool SyncStanding(Collider& collider, Standing& entry) {
    if (!TakesPart(collider) || !collider.enabled) {
      Leave(entry);
      return false;
    }
    if (entry.attachedTo) {
      Leave(entry);  // it rides on the body
      return false;
    }
    const ShapeKey key = KeyOf(collider, false);
    if (!entry.object || !(key == entry.key)) {
      Leave(entry);
      entry.key = key;
      entry.shape = BuildShape(key, {1, 1, 1}, false);
      if (!entry.object) {
        entry.object = std::make_unique<btCollisionObject>();
        entry.object->setUserPointer(&collider);
        entry.object->setUserIndex2(kStandingCollider);
      }
      if (entry.shape.shape) entry.object->setCollisionShape(entry.shape.shape.get());
    }
    if (!entry.shape.shape) {
      Leave(entry);
      return false;
    }
    // Standing colliders stay static: a collider that is not would join every resting body's island and keep
    // them all awake.
    entry.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    (collider.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    const platform::Transform& transform = collider.Transform();
    Vector3 position = transform.Position();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) position = transform.TransformPoint(box->center);
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
      position = transform.TransformPoint(sphere->center);
    }
    entry.object->setWorldTransform(btTransform(ToBt(transform.Rotation()), ToBt(position)));
    const btVector3 scale = ToBt(glm::abs(transform.LossyScale()));
    if (entry.key.kind != 1 && !(entry.shape.shape->getLocalScaling() == scale)) {
      entry.shape.shape->setLocalScaling(scale);
    }
    if (entry.key.kind == 1) {
      // A ball stays round: its radius follows the largest axis.
      const float largest = std::max({scale.x(), scale.y(), scale.z()});
      entry.shape.shape->setLocalScaling(btVector3(largest, largest, largest));
    }
    const int layer = collider.Owner().Layer();
    if (entry.object->getUserIndex() != layer && entry.inWorld) Leave(entry);
    entry.object->setUserIndex(layer);
    if (!entry.inWorld) {
      world.addCollisionObject(entry.object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
      entry.inWorld = true;
    }
    return true;
  }

  // Rebuilds the compound of a body when its colliders changed (checked without allocating: this runs each step).
  void BuildBody(Rigidbody& rb, BodyEntry& entry) {
    bool same = entry.body && entry.kinematic == rb.isKinematic && entry.mass == rb.mass;
    std::size_t count = 0;
    for (const auto& component : rb.Owner().Components()) {
      if (component->IsDestroyed()) continue;
      // The type's description answers without the cost of a cast across libraries.
      if (!component->GetType().IsA(TypeOf<Collider>())) continue;
      auto* collider = static_cast<Collider*>(component.get());
      if (!collider->enabled) continue;
      if (same) {
        same = count < entry.children.size() && entry.children[count].collider == collider &&
               entry.children[count].key == KeyOf(*collider, true);
      }
      ++count;
    }
    if (same && count == entry.children.size()) return;
    for (const Child& child : entry.children) Detach(child.collider);
    std::vector<Collider*> colliders;
    for (Collider* c : rb.Owner().GetComponents<Collider>()) {
      if (c->enabled) colliders.push_back(c);
    }
    Leave(entry);
    entry.children.clear();
    entry.inCompound.clear();
    entry.compound = std::make_unique<btCompoundShape>();
    bool allTriggers = true;
    for (Collider* c : colliders) {
      Child child{c, KeyOf(*c, true), {}};
      if (auto it = standing.find(c); it != standing.end()) it->second.attachedTo = &rb;
      child.shape = BuildShape(child.key, child.key.scale, !rb.isKinematic);
      if (child.shape.shape) {
        entry.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(child.key.center * child.key.scale)),
                                      child.shape.shape.get());
        entry.inCompound.push_back(c);
        allTriggers = allTriggers && c->isTrigger;
      }
      entry.children.push_back(std::move(child));
    }
    if (entry.inCompound.empty()) allTriggers = false;
    const float mass = rb.isKinematic ? 0.0f : (rb.mass > 0 && std::isfinite(rb.mass) ? rb.mass : 1.0f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0 && entry.compound->getNumChildShapes() > 0) entry.compound->calculateLocalInertia(mass, inertia);
    if (mass > 0 && entry.compound->getNumChildShapes() == 0) inertia = btVector3(1, 1, 1) * (mass * 0.1f);
    const Pose pose = PoseOf(rb.Transform());
    const btTransform start(ToBt(pose.rotation), ToBt(pose.position));
    btVector3 velocity(0, 0, 0);
    btVector3 spin(0, 0, 0);
    if (entry.body) {
      velocity = entry.body->getLinearVelocity();
      spin = entry.body->getAngularVelocity();
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, entry.compound.get(), inertia);
    info.m_startWorldTransform = start;
    entry.body = std::make_unique<btRigidBody>(info);
    entry.body->setUserPointer(&entry);
    entry.body->setUserIndex2(kBodyObject);
    entry.body->setLinearVelocity(velocity);
    entry.body->setAngularVelocity(spin);
    int flags = 0;
    if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (allTriggers) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    entry.body->setCollisionFlags(flags);
    if (rb.isKinematic) entry.body->setActivationState(DISABLE_DEACTIVATION);
    entry.kinematic = rb.isKinematic;
    entry.mass = rb.mass;
    entry.written = pose;
  }

  void SyncBody(Rigidbody& rb, BodyEntry& entry) {
    if (!TakesPart(rb)) {
      Leave(entry);
      return;
    }
    BuildBody(rb, entry);
    btRigidBody& body = *entry.body;
    if (!entry.inWorld) {
      for (const Child& child : entry.children) {
        if (auto it = standing.find(child.collider); it != standing.end()) it->second.attachedTo = &rb;
      }
      const int layer = rb.Owner().Layer();
      body.setUserIndex(layer);
      world.addRigidBody(&body);
      entry.inWorld = true;
    } else if (body.getUserIndex() != rb.Owner().Layer()) {
      world.removeRigidBody(&body);
      body.setUserIndex(rb.Owner().Layer());
      world.addRigidBody(&body);
    }
    body.setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
    body.setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
    body.setAngularFactor(rb.freezeRotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
    const Pose pose = PoseOf(rb.Transform());
    if (!(pose == entry.written)) {
      body.setWorldTransform(btTransform(ToBt(pose.rotation), ToBt(pose.position)));
      // A kinematic body's velocity is its move over the step, which the world works out from where it was.
      if (!entry.kinematic) body.setInterpolationWorldTransform(body.getWorldTransform());
      body.activate(true);
      entry.written = pose;
    }
    if (PhysicsAccess::VelocityChanged(rb)) {
      body.setLinearVelocity(ToBt(rb.Velocity()));
      body.setAngularVelocity(ToBt(rb.AngularVelocity()));
      body.activate(true);
      PhysicsAccess::VelocityChanged(rb) = false;
    }
  }

  // Forces, velocity changes and moves wait for the step, so that queries between steps change nothing.
  void ApplyPending(Rigidbody& rb, BodyEntry& entry, float seconds) {
    if (!entry.inWorld) return;
    btRigidBody& body = *entry.body;
    Vector3& force = PhysicsAccess::Force(rb);
    Vector3& change = PhysicsAccess::VelocityChange(rb);
    Vector3& acceleration = PhysicsAccess::Acceleration(rb);
    if (!entry.kinematic && (force != Vector3{0, 0, 0} || acceleration != Vector3{0, 0, 0})) {
      body.applyCentralForce(ToBt(force + acceleration * rb.mass));
      body.activate(true);
    }
    if (!entry.kinematic && change != Vector3{0, 0, 0}) {
      body.setLinearVelocity(body.getLinearVelocity() + ToBt(change));
      body.activate(true);
    }
    force = acceleration = change = {0, 0, 0};
    if (PhysicsAccess::HasMoveTarget(rb)) {
      PhysicsAccess::HasMoveTarget(rb) = false;
      btTransform moved = body.getWorldTransform();
      moved.setOrigin(ToBt(PhysicsAccess::MoveTarget(rb)));
      body.setWorldTransform(moved);
      if (!entry.kinematic) body.setInterpolationWorldTransform(moved);
      body.activate(true);
    }
    entry.before = entry.kinematic && seconds > 0
                       ? (body.getWorldTransform().getOrigin() - body.getInterpolationWorldTransform().getOrigin()) /
                             seconds
                       : body.getLinearVelocity();
    entry.activeBefore = body.isActive();
  }

  void SyncJoint(Joint& joint, JointEntry& entry) {
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    bool world_ = true;
    if (TakesPart(joint)) {
      if (auto* own = joint.Owner().GetComponent<Rigidbody>()) {
        if (auto it = bodies.find(own); it != bodies.end() && it->second.inWorld) a = it->second.body.get();
      }
      if (Rigidbody* other = joint.connectedBody.Get()) {
        world_ = false;
        if (auto it = bodies.find(other); it != bodies.end() && it->second.inWorld) b = it->second.body.get();
      }
    }
    if (!a || (!world_ && !b) || a == b) {
      DropJoint(entry);
      return;
    }
    if (entry.constraint && entry.a == a && entry.b == b) return;
    DropJoint(entry);
    btRigidBody& other = b ? *b : btTypedConstraint::getFixedBody();
    // Each frame in its body's space, both at A's origin as the two stand now.
    const btTransform frameA = btTransform::getIdentity();
    const btTransform frameB = other.getWorldTransform().inverse() * a->getWorldTransform();
    auto constraint = std::make_unique<btFixedConstraint>(*a, other, frameA, frameB);
    entry.feedback = std::make_unique<btJointFeedback>();
    constraint->setJointFeedback(entry.feedback.get());
    constraint->enableFeedback(true);
    entry.constraint = std::move(constraint);
    entry.a = a;
    entry.b = b;
    world.addConstraint(entry.constraint.get(), !joint.enableCollision);
  }

  // Brings the world up to date; false when no collider takes part.
  bool SyncAll(bool forQueries = true) {
    bool any = false;
    for (auto& [rb, entry] : bodies) {
      SyncBody(*rb, entry);
      any = any || entry.inWorld;
    }
    for (auto& [collider, entry] : standing) any = SyncStanding(*collider, entry) || any;
    for (auto& [joint, entry] : joints) SyncJoint(*joint, entry);
    // A step brings the bounds up to date itself.
    if (any && forQueries) world.updateAabbs();
    return any;
  }

  void WriteBack() {
    for (auto& [rb, entry] : bodies) {
      if (!entry.inWorld) continue;
      btRigidBody& body = *entry.body;
      // Asleep through the whole step: neither its place nor its velocity changed.
      if (!entry.activeBefore && !body.isActive()) continue;
      {
        const btTransform& t = body.getWorldTransform();
        const Pose pose{FromBt(t.getOrigin()), FromBt(t.getRotation())};
        if (!(pose == entry.written)) {
          Transform& transform = rb->Transform();
          transform.SetPosition(pose.position);
          transform.SetRotation(pose.rotation);
          // What the transform reads back may differ in the last bit; that is what the next step compares with.
          entry.written = PoseOf(transform);
        }
      }
      PhysicsAccess::Velocity(*rb) = FromBt(body.getLinearVelocity());
      PhysicsAccess::AngularVelocity(*rb) = FromBt(body.getAngularVelocity());
    }
  }

  // The collider of one side of a contact point: the object's own, or the body's child by its place.
  static Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex2() == kStandingCollider) return static_cast<Collider*>(object->getUserPointer());
    auto* entry = static_cast<BodyEntry*>(object->getUserPointer());
    if (entry->inCompound.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(entry->inCompound.size())) childIndex = 0;
    return entry->inCompound[static_cast<std::size_t>(childIndex)];
  }

  static btVector3 VelocityBefore(const btCollisionObject* object) {
    if (object->getUserIndex2() != kBodyObject) return {0, 0, 0};
    return static_cast<const BodyEntry*>(object->getUserPointer())->before;
  }

  void FindContacts() {
    touching.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
      btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
      const btCollisionObject* oa = manifold->getBody0();
      const btCollisionObject* ob = manifold->getBody1();
      // One record a pair of colliders: the deepest point that touches. Points of a compound can belong to
      // different children, so each child pair is looked at on its own.
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        const btManifoldPoint& point = manifold->getContactPoint(p);
        if (point.getDistance() > kContactOffset) continue;
        Collider* ca = ColliderOf(oa, point.m_index0);
        Collider* cb = ColliderOf(ob, point.m_index1);
        if (!ca || !cb || ca == cb) continue;
        bool deeper = true;
        for (int q = 0; q < manifold->getNumContacts() && deeper; ++q) {
          if (q == p) continue;
          const btManifoldPoint& other = manifold->getContactPoint(q);
          if (other.getDistance() > kContactOffset) continue;
          if (ColliderOf(oa, other.m_index0) != ca || ColliderOf(ob, other.m_index1) != cb) continue;
          deeper = other.getDistance() > point.getDistance() || (other.getDistance() == point.getDistance() && q > p);
        }
        if (!deeper) continue;
        detail::ContactFound found{ca, cb, ca->isTrigger || cb->isTrigger};
        found.point = FromBt(point.getPositionWorldOnB());
        found.normal = FromBt(point.m_normalWorldOnB);  // from B towards A
        found.relativeVelocity = FromBt(VelocityBefore(oa) - VelocityBefore(ob));
        touching.push_back(found);
      }
    }
  }

  struct Broken {
    Handle<Joint> joint;
    float force;
  };

  std::vector<Broken> FindBroken(float seconds) {
    std::vector<Broken> broken;
    for (auto& [joint, entry] : joints) {
      if (!entry.constraint || entry.constraint->isEnabled()) continue;
      broken.push_back({Handle<Joint>(joint), entry.feedback->m_appliedForceBodyA.length()});
      DropJoint(entry);
    }
    return broken;
  }

  static void Break(const std::vector<Broken>& broken) {
    for (const Broken& b : broken) {
      Joint* joint = b.joint.Get();
      if (!joint) continue;
      detail::ForEachBehaviour(joint->Owner(), "OnJointBreak", [&](Behaviour& behaviour) {
        behaviour.OnJointBreak(b.force);
      });
      if (Joint* still = b.joint.Get()) SceneObject::Destroy(still);
    }
  }

  void Step(float seconds) {
    SyncAll(false);
    for (auto& [joint, entry] : joints) {
      if (entry.constraint) entry.constraint->setBreakingImpulseThreshold(joint->breakForce * seconds);
    }
    for (auto& [rb, entry] : bodies) ApplyPending(*rb, entry, seconds);
    world.stepSimulation(seconds, 0, seconds);
    WriteBack();
    FindContacts();
    const std::vector<Broken> broken = FindBroken(seconds);
    const std::vector<detail::ContactEvent> events = book.Update(touching);
    if (!broken.empty()) Break(broken);
    detail::RaiseContacts(events, false);
  }
};

RunLocal<World> g_world;
World& W() { return *g_world; }

bool LayersMeet(const btCollisionObject* a, const btCollisionObject* b) {
  const int la = a->getUserIndex();
  const int lb = b->getUserIndex();
  if (la < 0 || la >= 32 || lb < 0 || lb >= 32) return true;
  return (W().ignore[la] & (1u << lb)) == 0;
}

// Pairs of layers the matrix keeps apart are not looked at, and lose the contact points they had.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!LayersMeet(a, b)) {
    if (pair.m_algorithm) {
      btManifoldArray manifolds;
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool InMask(const btCollisionObject* object, std::uint32_t layerMask) {
  const int layer = object->getUserIndex();
  if (!W().queriesHitTriggers && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
  return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
}

// The ray from `from` to `to`, filtered by layer: nearest hit only, or the nearest hit of each collider.
struct LayerRayCallback : btCollisionWorld::RayResultCallback {
  LayerRayCallback(std::uint32_t mask, bool all) : mask(mask), all(all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return InMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const btCollisionObject* object = result.m_collisionObject;
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* collider = World::ColliderOf(object, child);
    if (!collider) return m_closestHitFraction;
    if (!W().queriesHitTriggers && collider->isTrigger) return m_closestHitFraction;
    btVector3 normal = result.m_hitNormalLocal;
    if (!normalInWorldSpace) normal = object->getWorldTransform().getBasis() * normal;
    const btScalar fraction = result.m_hitFraction;
    auto it = nearest.find(collider);
    if (it == nearest.end() || fraction < it->second.fraction) nearest[collider] = {fraction, normal};
    m_collisionObject = object;
    // Only the nearest hit counts: later results must come closer. With all, every object is searched fully.
    if (!all && fraction < m_closestHitFraction) m_closestHitFraction = fraction;
    return all ? m_closestHitFraction : fraction;
  }

  struct Found {
    btScalar fraction;
    btVector3 normal;
  };
  std::uint32_t mask;
  bool all;
  std::unordered_map<Collider*, Found> nearest;
};

std::vector<PhysicsHit> Cast(const Ray& ray, float maxDistance, std::uint32_t layerMask, bool all) {
  const float directionLength = glm::length(ray.direction);
  if (!(directionLength > 0) || !std::isfinite(directionLength) || !(maxDistance > 0)) return {};
  World& w = *g_world;
  if (!w.SyncAll()) return {};
  const Vector3 direction = ray.direction / directionLength;
  // Bullet needs a finite end: past the farthest corner of everything in the world, nothing can be hit.
  btVector3 low;
  btVector3 high;
  w.broadphase.getBroadphaseAabb(low, high);
  float reach = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 point{(corner & 1) ? high.x() : low.x(), (corner & 2) ? high.y() : low.y(),
                        (corner & 4) ? high.z() : low.z()};
    reach = std::max(reach, glm::length(point - ray.origin));
  }
  const float length = std::min(maxDistance, reach + 1);
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + direction * length);
  LayerRayCallback callback(layerMask, all);
  w.world.rayTest(from, to, callback);
  std::vector<PhysicsHit> hits;
  for (const auto& [collider, found] : callback.nearest) {
    const float distance = found.fraction * length;
    if (distance > maxDistance) continue;
    hits.push_back({ray.origin + direction * distance, glm::normalize(FromBt(found.normal)), distance,
                    Handle<Collider>(collider)});
  }
  std::sort(hits.begin(), hits.end(), [](const PhysicsHit& a, const PhysicsHit& b) { return a.distance < b.distance; });
  if (!all && hits.size() > 1) hits.resize(1);
  return hits;
}

// Every collider on the layers that the probe touches or overlaps.
struct LayerContactCallback : btCollisionWorld::ContactResultCallback {
  LayerContactCallback(std::uint32_t mask, std::size_t limit) : mask(mask), limit(limit) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return found.size() < limit && InMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    // Bullet also reports near misses within its contact margin.
    if (point.getDistance() > 0) return 0;
    const bool aIsProbe = a->getCollisionObject() == probe;
    Collider* other = aIsProbe ? World::ColliderOf(b->getCollisionObject(), indexB)
                               : World::ColliderOf(a->getCollisionObject(), indexA);
    if (!other || (!W().queriesHitTriggers && other->isTrigger)) return 0;
    if (found.size() < limit && std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
    return 0;
  }

  std::uint32_t mask;
  std::size_t limit;
  const btCollisionObject* probe = nullptr;
  std::vector<Collider*> found;
};

}  // namespace

namespace detail {

void PhysicsWorldAdd(Collider& collider) { W().standing.try_emplace(&collider); }

void PhysicsWorldRemove(Collider& collider) {
  if (!g_world.Exists()) return;
  World& w = W();
  auto it = w.standing.find(&collider);
  if (it == w.standing.end()) return;
  w.Leave(it->second);
  w.standing.erase(it);
  // A body that carried it drops it from its shape now, before anything can meet it there.
  for (auto& [rb, entry] : w.bodies) {
    if (std::any_of(entry.children.begin(), entry.children.end(), [&](const Child& c) { return c.collider == &collider; })) {
      w.Leave(entry);
      entry.children.clear();
      entry.inCompound.clear();
      entry.body.reset();
      entry.compound.reset();
    }
  }
  w.book.Forget(collider);
}

void PhysicsWorldAdd(Rigidbody& body) {
  World& w = W();
  w.bodies.try_emplace(&body).first->second.owner = &body;
  w.Hook();
}

void PhysicsWorldRemove(Rigidbody& body) {
  if (!g_world.Exists()) return;
  World& w = W();
  auto it = w.bodies.find(&body);
  if (it == w.bodies.end()) return;
  w.Leave(it->second);
  w.bodies.erase(it);
}

void PhysicsWorldAdd(Joint& joint) { W().joints.try_emplace(&joint); }

void PhysicsWorldRemove(Joint& joint) {
  if (!g_world.Exists()) return;
  World& w = W();
  auto it = w.joints.find(&joint);
  if (it == w.joints.end()) return;
  w.DropJoint(it->second);
  w.joints.erase(it);
}

}  // namespace detail

platform::Transform* PhysicsHit::transform() const {
  const Collider* hit = collider.Get();
  return hit ? &hit->Transform() : nullptr;
}

std::optional<PhysicsHit> Physics::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
  auto hits = Cast(ray, maxDistance, layerMask, false);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<PhysicsHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
  return Cast(ray, maxDistance, layerMask, true);
}

std::optional<PhysicsHit> Physics::Linecast(const Vector3& start, const Vector3& end, std::uint32_t layerMask) {
  const float length = glm::length(end - start);
  if (!(length > 0)) return std::nullopt;
  return Raycast(Ray{start, end - start}, length, layerMask);
}

std::vector<Handle<Collider>> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                                     std::size_t maxResults) {
  if (!(radius >= 0) || !std::isfinite(radius) || maxResults == 0) return {};
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) return {};
  World& w = *g_world;
  if (!w.SyncAll()) return {};
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  LayerContactCallback callback(layerMask, maxResults);
  callback.probe = &probe;
  w.world.contactTest(&probe, callback);
  std::vector<Handle<Collider>> colliders;
  colliders.reserve(callback.found.size());
  for (Collider* collider : callback.found) colliders.emplace_back(collider);
  return colliders;
}

Vector3 Physics::Gravity() { return FromBt(W().world.getGravity()); }
void Physics::SetGravity(Vector3 gravity) { W().world.setGravity(ToBt(gravity)); }
bool Physics::QueriesHitTriggers() { return W().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { W().queriesHitTriggers = hit; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) throw IndexError("layer out of range");
  auto& matrix = W().ignore;
  const auto set = [&](int a, int b) { matrix[a] = ignore ? matrix[a] | (1u << b) : matrix[a] & ~(1u << b); };
  set(layer1, layer2);
  set(layer2, layer1);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) throw IndexError("layer out of range");
  return (W().ignore[layer1] & (1u << layer2)) != 0;
}

void Physics::Simulate(float seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  W().Step(seconds);
}

std::size_t Physics::ContactCount() { return W().book.Count(); }

}  // namespace platform
