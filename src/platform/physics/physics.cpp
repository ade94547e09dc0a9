#include "platform/physics/physics.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/contact_book.h"
#include "platform/physics/physics_material.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/puppet.h"
#include "platform/scene/component_count.h"
#include "platform/scene/frame_loop.h"

namespace platform {

namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// What a collision object stands for: a collider standing still on its own, or a body with its colliders.
// Its user index 2 holds the kind in bit 0, and for a body whether its points need looking at one by one, so that the
// pair filter answers from the object alone.
enum ObjectKind : int { kStandingCollider = 0, kBodyObject = 1 };
constexpr int kKindBit = 1;
constexpr int kMixedLayersBit = 2;    // colliders on several layers
constexpr int kMixedTriggersBit = 4;  // triggers among solid shapes
int ObjectKindOf(const btCollisionObject* object) { return object->getUserIndex2() & kKindBit; }
constexpr float kDefaultContactOffset = 0.01f;
// The largest swing a joint's middle axis can hold: its angles are taken in the order x, y, z.
constexpr float kMaxMiddleAngle = 89.0f;

bool TakesPart(const Component& c) {
  return !c.IsDestroyed() && !c.Owner().IsDestroyed() && c.Owner().ActiveInHierarchy();
}

// The shape a collider had when it was last built; a different key rebuilds the shape.
struct ShapeKey {
  int kind = -1;
  Vector3 size{0, 0, 0};  // boxes: size; spheres: radius in x; capsules: radius, height, direction
  Vector3 center{0, 0, 0};
  const Mesh* mesh = nullptr;
  std::uint64_t meshVersion = 0;
  Vector3 scale{1, 1, 1};  // baked into the shapes of bodies and capsules; applied as local scaling to the rest
  bool trigger = false;
  bool operator==(const ShapeKey&) const = default;
};

// KeepsKey below repeats what this puts in a key for boxes and balls: a field added here for them goes there too.
ShapeKey KeyOf(const Collider& collider, bool withScale) {
  ShapeKey key;
  key.trigger = collider.isTrigger;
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
    case Collider::ShapeKind::kCapsule: {
      key.kind = 3;
      withScale = true;
      // The type's description answers without the cost of a cast across libraries.
      if (&collider.GetType() == &TypeOf<CharacterController>()) {
        const auto* character = static_cast<const CharacterController*>(&collider);
        key.size = {character->radius, character->height, 1};
        key.center = character->center;
      } else {
        const auto& capsule = static_cast<const CapsuleCollider&>(collider);
        key.size = {capsule.radius, capsule.height, static_cast<float>(std::clamp(capsule.direction, 0, 2))};
        key.center = capsule.center;
      }
      break;
    }
  }
  if (withScale) key.scale = collider.Transform().LossyScale();
  return key;
}

// Whether KeyOf(collider, true) would give `key`, without making a key: every step asks it of every body's colliders.
// Boxes and balls, the common shapes, are compared field by field; the rest through a key of their own.
bool KeepsKey(const Collider& collider, const ShapeKey& key) {
  switch (collider.Kind()) {
    case Collider::ShapeKind::kBox: {
      const auto& box = static_cast<const BoxCollider&>(collider);
      if (key.kind != 0 || !(box.size == key.size) || !(box.center == key.center)) return false;
      break;
    }
    case Collider::ShapeKind::kSphere: {
      const auto& sphere = static_cast<const SphereCollider&>(collider);
      if (key.kind != 1 || !(Vector3{sphere.radius, 0, 0} == key.size) || !(sphere.center == key.center)) return false;
      break;
    }
    default:
      return KeyOf(collider, true) == key;
  }
  return collider.isTrigger == key.trigger && key.mesh == nullptr && key.meshVersion == 0 &&
         collider.Transform().LossyScale() == key.scale;
}

// The centre of a collider's shape in its object's space.
Vector3 CenterOf(const ShapeKey& key) { return key.kind == 2 ? Vector3{0, 0, 0} : key.center; }

// One collider's shape, with what a mesh shape reads.
struct Shape {
  std::unique_ptr<btTriangleMesh> triangles;  // outlives the shape
  std::unique_ptr<btCollisionShape> shape;
};

std::unique_ptr<btCollisionShape> CapsuleShape(float radius, float height, int direction) {
  if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(height)) return nullptr;
  const float cylinder = std::max(0.0f, height - 2 * radius);
  if (direction == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
  if (direction == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
  return std::make_unique<btCapsuleShape>(radius, cylinder);
}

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
  } else if (key.kind == 3) {
    const int direction = static_cast<int>(key.size.z);
    const float along = s[direction];
    const float across = std::max(s[(direction + 1) % 3], s[(direction + 2) % 3]);
    const float radius = std::abs(key.size.x) * across;
    built.shape = CapsuleShape(radius, std::max(std::abs(key.size.y) * along, 2 * radius), direction);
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
  Vector3 scaled{1, 1, 1};     // the scale last applied to the shape
  std::uint64_t placedAt = 0;  // its transform's change count when it was last placed
  bool bounded = false;        // its bounds in the broadphase are those of where it was last placed
  bool inWorld = false;
  bool character = false;
  Rigidbody* attachedTo = nullptr;  // the body whose compound holds it, set as the body is built
};

// A scale with a zero axis: a box scaled so keeps nothing to grow back from.
bool Flattened(const Vector3& scale) { return scale.x == 0 || scale.y == 0 || scale.z == 0; }

struct Pose {
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  bool operator==(const Pose&) const = default;
};

Pose PoseOf(const Transform& transform) { return {transform.Position(), transform.Rotation()}; }

// A collider of a body: on the body's own object, or on an object below it with no body of its own between.
struct Child {
  Collider* collider = nullptr;
  ShapeKey key;
  Shape shape;
  bool own = true;         // on the body's own object
  int compoundIndex = -1;  // its place in the compound; -1 when it has no shape
  Pose local;              // where its shape sits in the body's space
};

// Where a collider's shape sits in the space of the body it joins: at its centre (scaled) for one on the body's own
// object; for one below, wherever its own transform puts it relative to the body's.
Pose LocalPose(const Transform& body, const Collider& collider, const ShapeKey& key, bool own) {
  if (own) return {key.center * key.scale, Quaternion(1, 0, 0, 0)};
  const Transform& t = collider.Transform();
  const Quaternion back = glm::conjugate(body.Rotation());
  return {back * (t.TransformPoint(CenterOf(key)) - body.Position()), glm::normalize(back * t.Rotation())};
}

bool Near(const Pose& a, const Pose& b) {
  constexpr float kTolerance = 1e-6f;
  const Vector3 d = a.position - b.position;
  const float turn = std::abs(std::abs(glm::dot(a.rotation, b.rotation)) - 1);
  return std::abs(d.x) <= kTolerance && std::abs(d.y) <= kTolerance && std::abs(d.z) <= kTolerance &&
         turn <= kTolerance;
}

bool IsCollider(const Component& component) {
  // The type's description answers without the cost of a cast across libraries.
  return !component.IsDestroyed() && component.GetType().IsA(TypeOf<Collider>());
}

bool HasBody(const SceneObject& object) {
  for (const auto& component : object.Components()) {
    if (!component->IsDestroyed() && component->GetType().IsA(TypeOf<Rigidbody>())) return true;
  }
  return false;
}

// The enabled colliders that join the body of `object`, with whether each is on the object itself: its own, then
// those of the active objects below it, depth first, down to objects that have a body of their own. A character
// body below moves itself and stays out.
void CollectColliders(const SceneObject& object, bool own, std::vector<std::pair<Collider*, bool>>& out) {
  for (const auto& component : object.Components()) {
    if (!IsCollider(*component)) continue;
    auto* collider = static_cast<Collider*>(component.get());
    if (!collider->enabled) continue;
    if (!own && &collider->GetType() == &TypeOf<CharacterController>()) continue;
    out.emplace_back(collider, own);
  }
  for (const Transform* child : object.Transform().Children()) {
    const SceneObject& below = child->Owner();
    if (below.IsDestroyed() || !below.ActiveSelf() || HasBody(below)) continue;
    CollectColliders(below, false, out);
  }
}

std::uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0; }

constexpr std::uint64_t kNotYetSeen = ~std::uint64_t{0};

// Whether the object has nothing below it, asked again only after an activity change anywhere.
bool StillLeaf(const SceneObject& object, std::uint64_t& leafAt) {
  const std::uint64_t changes = detail::g_activityChanges;
  if (leafAt == changes) return true;
  if (!object.Transform().Children().empty()) return false;
  leafAt = changes;
  return true;
}

// TakesPart, asked again only after an activity change anywhere (a destroy, an active flag or a parent changed).
bool StillTakesPart(const Component& c, std::uint64_t& seenAt) {
  const std::uint64_t changes = detail::g_activityChanges;
  if (seenAt == changes) return true;
  if (!TakesPart(c)) return false;
  seenAt = changes;
  return true;
}

// What the step's walks and the contact scan read of an entry comes first, side by side: a few cache lines a body.
struct BodyEntry {
  Rigidbody* owner = nullptr;
  std::unique_ptr<btRigidBody> body;
  Collider* sole = nullptr;  // the one shaped one, when there is one alone
  // The sole collider's contact offset and trigger flag as the step's sync found them (nothing changes them before
  // the step's contacts are listed), so that the contact scan need not read the collider.
  float soleReach = 0;
  bool soleTrigger = false;
  std::uint64_t seenAt = 0;   // the transform's change count when its pose was last compared or written
  btVector3 before{0, 0, 0};  // the velocity before the step, which a contact's record reports
  bool inWorld = false;
  bool kinematic = false;
  bool activeBefore = true;  // awake going into the step: a body asleep before and after it has not moved
  // What the body's IsSleeping was last set to, so that a body that stays asleep is not written each step; unknown
  // (-1) once Sleep or WakeUp set it themselves.
  std::int8_t sleepingWritten = -1;
  bool placedForStep = false;  // moved or turned to a target for the step, which its transform must take up after it
  bool mixedLayers = false;    // some shaped one lies on another layer than the body's object
  bool mixedTriggers = false;  // triggers among solid shapes: their points must not push
  bool anyTrigger = false;     // some shaped one is a trigger
  // The settings that the body's gravity and axis factors were last worked out from, so that a body whose settings
  // stay is neither read nor written for them; forgotten whenever Bullet may set them itself (the body joins the
  // world, the world's gravity changes).
  bool settingsKnown = false;
  bool useGravitySet = false;
  bool freezeRotationSet = false;
  RigidbodyConstraints constraintsSet = RigidbodyConstraints::kNone;
  std::uint32_t layers = 0;  // the layers of the shaped ones (the body's own when it has none)
  int nested = 0;            // shaped ones below the body's object
  float mass = -1;
  int depth = 0;                        // of the object in its hierarchy: parents write their pose first
  std::uint64_t depthAt = kNotYetSeen;  // the count of activity changes (a parent changed among them) at which it held
  // The run's count of activity changes when the object was last found with nothing below it, or taking part: an
  // object gains a child or turns inactive only through a change that moves the count.
  std::uint64_t leafAt = kNotYetSeen;
  std::uint64_t takesPartAt = kNotYetSeen;
  // The colliders of its object at the last walk for them, each with whether it was enabled, and the world's count
  // of colliders made and freed then; only kept for an object with nothing below it (leaf).
  bool leaf = false;
  std::uint64_t collidersSeen = 0;
  std::vector<std::pair<const Collider*, bool>> seenColliders;
  std::vector<Child> children;  // every enabled collider that joins it, shaped or not
  Pose written;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Collider*> inCompound;  // the shaped ones, by their place in the compound
};

enum class JointKind { kFixed, kHinge, kCharacter, kConfigurable };

struct JointEntry {
  std::unique_ptr<btJointFeedback> feedback;  // the force of the last step, which a break reports
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  btRigidBody* a = nullptr;  // the connected body; null for the world
  btRigidBody* b = nullptr;  // the own body
  JointKind kind = JointKind::kFixed;
  // The bodies it joined at the last step, so that each step need not look them up; forgotten as a body leaves.
  Rigidbody* own = nullptr;
  BodyEntry* ownEntry = nullptr;
  Rigidbody* other = nullptr;
  BodyEntry* otherEntry = nullptr;
  // The frames, fixed when the joint first joined these two bodies and kept while it joins them again (a body is
  // rebuilt when it turns kinematic or dynamic, and its joints must not take its pose of that moment as their rest).
  bool framed = false;
  const Rigidbody* framedOwn = nullptr;
  const Rigidbody* framedOther = nullptr;
  btTransform frameA = btTransform::getIdentity();
  btTransform frameB = btTransform::getIdentity();
};

// A pair of colliders kept apart, in a fixed order.
struct PairKey {
  ObjectId a;
  ObjectId b;
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  std::size_t operator()(const PairKey& k) const {
    std::uint64_t h = (std::uint64_t{k.a.slot} << 32) ^ k.a.generation;
    h = h * 0x9E3779B97F4A7C15ull ^ ((std::uint64_t{k.b.slot} << 32) ^ k.b.generation);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};
PairKey KeyOfPair(const Component& x, const Component& y) {
  const ObjectId a = x.Id();
  const ObjectId b = y.Id();
  return b < a ? PairKey{b, a} : PairKey{a, b};
}

void RaiseOnBody(Rigidbody* body, const detail::ContactEvent& event, const Handle<Component>& own,
                 const Handle<Component>& other, float sign) {
  if (!body || !other) return;
  static constexpr const char* kNames[2][3] = {{"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"},
                                               {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"}};
  const int moment = static_cast<int>(event.moment);
  Collision collision;
  if (!event.trigger) {
    collision.collider = other;
    collision.ownCollider = own;
    const detail::ContactFound& record = *event.record;
    collision.point = record.point;
    collision.normal = record.normal * sign;
    collision.relativeVelocity = record.relativeVelocity * sign;
    collision.impulse = record.impulse * sign;
    for (std::size_t i = 0; i < record.count; ++i) {
      const detail::FoundPoint& p = record.points[i];
      collision.contacts.push_back({p.point, p.normal * sign, p.separation, own, other});
    }
  }
  detail::ForEachBehaviour(body->Owner(), kNames[event.trigger ? 1 : 0][moment], [&](Behaviour& b) {
    Component* otherCollider = other.Get();
    if (!otherCollider) return;
    if (event.trigger) {
      if (event.moment == detail::ContactMoment::kEnter) b.OnTriggerEnter(*otherCollider);
      if (event.moment == detail::ContactMoment::kStay) b.OnTriggerStay(*otherCollider);
      if (event.moment == detail::ContactMoment::kExit) b.OnTriggerExit(*otherCollider);
      return;
    }
    if (event.moment == detail::ContactMoment::kEnter) b.OnCollisionEnter(collision);
    if (event.moment == detail::ContactMoment::kStay) b.OnCollisionStay(collision);
    if (event.moment == detail::ContactMoment::kExit) b.OnCollisionExit(collision);
  });
}

// The entries of a map walked at every step, in the order they joined: a dense list of pointers into the map's nodes
// (which never move), so that a walk loads them side by side instead of chasing the map's node links.
template <typename Key, typename Entry>
struct WalkList {
  std::vector<std::pair<Key*, Entry*>> items;
  void Add(Key* key, Entry* entry) { items.emplace_back(key, entry); }
  void Remove(const Key* key) {
    std::erase_if(items, [&](const auto& item) { return item.first == key; });
  }
};

struct World;
World& W();

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
bool MaterialCallback(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                      const btCollisionObjectWrapper* b, int, int);
void SortPoints(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

// Two kinematic bodies neither push nor hear each other unless one carries a trigger, so such a pair is never made.
// A body is made anew when it turns kinematic or its colliders change, and joins the broadphase again, so the answer
// stays right for the pair's life.
struct KinematicPairs : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct World {
  KinematicPairs kinematicPairs;  // outlives the broadphase that asks it
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::array<std::uint32_t, 32> ignore{};
  bool queriesHitTriggers = true;
  float defaultContactOffset = kDefaultContactOffset;
  std::unordered_map<Collider*, Standing> standing;
  std::unordered_map<Rigidbody*, BodyEntry> bodies;
  std::unordered_map<Joint*, JointEntry> joints;
  WalkList<Collider, Standing> standingWalk;
  WalkList<Rigidbody, BodyEntry> bodyWalk;
  WalkList<Joint, JointEntry> jointWalk;
  std::vector<Puppet*> puppets;
  std::unordered_set<PairKey, PairKeyHash> ignoredPairs;
  std::vector<BodyEntry*> order;  // bodies in the world at the step's sync, parents before children once written
  bool pendingApplied = false;    // the step's sync has applied the bodies' waiting forces and moves
  bool orderSorted = true;        // the sync listed the bodies parents first already
  detail::ContactBook book;
  std::vector<detail::ContactFound> touching;         // the room of the last step's list, for the next one
  std::vector<detail::ContactEvent> moments;          // the same for the moments raised
  std::vector<std::pair<Collider*, bool>> collected;  // the room of a body's collider walk
  int nestedColliders = 0;                            // shaped colliders below their bodies' objects, in all bodies
  std::uint64_t collidersVersion = 0;                 // moves on whenever a collider is made or freed
  // Points of trigger shapes inside bodies that push back elsewhere: taken out before the solver sees them, so they
  // do not push, and listed here for the step's contacts.
  struct TriggerPoint {
    const btCollisionObject* a;
    const btCollisionObject* b;
    Collider* ca;
    Collider* cb;
    detail::FoundPoint point;
  };
  std::vector<TriggerPoint> triggerPoints;
  bool hooked = false;
  bool puppetsHooked = false;
  bool autoSimulation = true;
  bool reuseCallbacks = true;
  // Set once a collider with a physics material took part: from then on every contact point's friction and bounce
  // are worked out each step, so that a material taken away gives its contacts back the world's own values.
  bool materialsSeen = false;

  World() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getPairCache()->setOverlapFilterCallback(&kinematicPairs);
    dispatcher.setNearCallback(NearCallback);
    gContactAddedCallback = MaterialCallback;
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
    FrameLoop::Hook(FramePhase::kFixedStep).Add([] {
      if (Physics::AutoSimulation()) Physics::Simulate(Time::FixedDelta());
    });
  }

  void HookPuppets();

  void Leave(Standing& entry) {
    if (!entry.inWorld) return;
    world.removeCollisionObject(entry.object.get());
    entry.inWorld = false;
  }
  // The collider stands on its own again, unless another body took it up meanwhile.
  void Detach(Collider* collider, const Rigidbody* from) {
    if (auto it = standing.find(collider); it != standing.end() && it->second.attachedTo == from) {
      it->second.attachedTo = nullptr;
    }
  }
  void Leave(BodyEntry& entry) {
    // Its colliders stand on their own again until the body is back.
    for (const Child& child : entry.children) Detach(child.collider, entry.owner);
    if (!entry.inWorld) return;
    for (auto& [joint, j] : jointWalk.items) {
      if (j->a == entry.body.get() || j->b == entry.body.get()) DropJoint(*j);
    }
    world.removeRigidBody(entry.body.get());
    entry.inWorld = false;
  }
  void DropJoint(JointEntry& entry) {
    if (entry.constraint) world.removeConstraint(entry.constraint.get());
    entry.constraint.reset();
    entry.feedback.reset();
    entry.a = nullptr;
    entry.b = nullptr;
  }

  bool SyncStanding(Collider& collider, Standing& entry) {
    // Asked first, as it needs nothing of the collider itself: most colliders ride on bodies.
    if (entry.attachedTo) {
      Leave(entry);  // it rides on the body
      return false;
    }
    if (!TakesPart(collider) || !collider.enabled) {
      Leave(entry);
      return false;
    }
    const ShapeKey key = KeyOf(collider, false);
    // Its transform has not changed since it was placed: it stands as it stood, with its bounds.
    materialsSeen = materialsSeen || collider.material;
    if (entry.inWorld && entry.placedAt == collider.Transform().ChangeCount() && key == entry.key &&
        entry.object->getUserIndex() == collider.Owner().Layer()) {
      return true;
    }
    const platform::Transform& transform = collider.Transform();
    const Vector3 scale = glm::abs(transform.LossyScale());
    // The scaled shape cannot be scaled back from a zero axis (its extents divide by the old scale): it is built anew.
    const bool regrown = entry.shape.shape && Flattened(entry.scaled) && !(scale == entry.scaled);
    if (!entry.object || !(key == entry.key) || regrown) {
      Leave(entry);
      entry.key = key;
      entry.shape = BuildShape(key, key.scale, false);
      entry.scaled = {1, 1, 1};
      if (!entry.object) {
        entry.object = std::make_unique<btCollisionObject>();
        entry.object->setUserPointer(&collider);
        entry.object->setUserIndex2(kStandingCollider);
        entry.character = dynamic_cast<CharacterController*>(&collider) != nullptr;
      }
      if (entry.shape.shape) entry.object->setCollisionShape(entry.shape.shape.get());
    }
    if (!entry.shape.shape) {
      Leave(entry);
      return false;
    }
    // Standing colliders stay static: a collider that is not would join every resting body's island and keep
    // them all awake. A character body is kinematic, so that triggers and resting bodies see it move.
    const int response = (collider.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0) |
                         btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    materialsSeen = materialsSeen || collider.material;
    entry.object->setCollisionFlags(
        (entry.character ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT) | response);
    if (entry.character) entry.object->setActivationState(DISABLE_DEACTIVATION);
    const Vector3 position = transform.TransformPoint(CenterOf(entry.key));
    entry.object->setWorldTransform(btTransform(ToBt(transform.Rotation()), ToBt(position)));
    if (entry.key.kind == 0 || entry.key.kind == 2) {
      if (!(entry.shape.shape->getLocalScaling() == ToBt(scale))) entry.shape.shape->setLocalScaling(ToBt(scale));
    } else if (entry.key.kind == 1) {
      // A ball stays round: its radius follows the largest axis.
      const float largest = std::max({scale.x, scale.y, scale.z});
      entry.shape.shape->setLocalScaling(btVector3(largest, largest, largest));
    }
    entry.scaled = scale;
    entry.placedAt = transform.ChangeCount();
    entry.bounded = false;
    const int layer = collider.Owner().Layer();
    if (entry.object->getUserIndex() != layer && entry.inWorld) Leave(entry);
    entry.object->setUserIndex(layer);
    if (!entry.inWorld) {
      if (entry.character) {
        world.addCollisionObject(entry.object.get(), btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
      } else {
        // Two colliders that both stand still never meet.
        world.addCollisionObject(entry.object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      }
      entry.inWorld = true;
    }
    return true;
  }

  // Rebuilds the compound of a body when its colliders changed, and moves the shapes of colliders below the body's
  // object to where they sit now (checked without allocating: this runs each step).
  void BuildBody(Rigidbody& rb, BodyEntry& entry) {
    // A body alone on its object, whose components are those of the last look, has the colliders it had: the walk
    // and its type checks are spared.
    const bool known = SameComponents(rb, entry);
    if (!known) {
      collected.clear();
      CollectColliders(rb.Owner(), true, collected);
      NoteComponents(rb, entry);
    }
    const Transform& bodyTransform = rb.Transform();
    bool same = entry.body && entry.kinematic == rb.IsKinematic() && entry.mass == rb.mass &&
                (known || collected.size() == entry.children.size());
    for (std::size_t i = 0; same && i < entry.children.size(); ++i) {
      const Child& child = entry.children[i];
      same = (known || (child.collider == collected[i].first && child.own == collected[i].second)) &&
             KeepsKey(*child.collider, child.key);
    }
    if (same) {
      FollowChildren(rb, entry);
      return;
    }
    if (known) {
      collected.clear();
      CollectColliders(rb.Owner(), true, collected);
    }
    for (const Child& child : entry.children) Detach(child.collider, &rb);
    Leave(entry);
    entry.children.clear();
    entry.inCompound.clear();
    entry.sole = nullptr;
    entry.compound = std::make_unique<btCompoundShape>();
    bool allTriggers = true;
    bool anyTrigger = false;
    const bool kinematic = rb.IsKinematic();
    const int bodyLayer = rb.Owner().Layer();
    entry.layers = 0;
    entry.mixedLayers = false;
    for (const auto& [c, own] : collected) {
      Child child{c, KeyOf(*c, true), {}, own};
      if (auto it = standing.find(c); it != standing.end()) it->second.attachedTo = &rb;
      child.shape = BuildShape(child.key, child.key.scale, !kinematic);
      if (child.shape.shape) {
        child.local = LocalPose(bodyTransform, *c, child.key, own);
        child.compoundIndex = entry.compound->getNumChildShapes();
        entry.compound->addChildShape(btTransform(ToBt(child.local.rotation), ToBt(child.local.position)),
                                      child.shape.shape.get());
        entry.inCompound.push_back(c);
        allTriggers = allTriggers && c->isTrigger;
        anyTrigger = anyTrigger || c->isTrigger;
        const int layer = c->Owner().Layer();
        entry.layers |= LayerBit(layer);
        entry.mixedLayers = entry.mixedLayers || layer != bodyLayer;
      }
      entry.children.push_back(std::move(child));
    }
    if (entry.layers == 0) entry.layers = LayerBit(bodyLayer);
    entry.mixedTriggers = anyTrigger && !allTriggers;
    entry.anyTrigger = anyTrigger;
    nestedColliders -= entry.nested;
    entry.nested = static_cast<int>(std::count_if(entry.children.begin(), entry.children.end(),
                                                  [](const Child& c) { return !c.own && c.compoundIndex >= 0; }));
    nestedColliders += entry.nested;
    if (entry.inCompound.empty()) allTriggers = false;
    const float mass = kinematic ? 0.0f : (rb.mass > 0 && std::isfinite(rb.mass) ? rb.mass : 1.0f);
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = kinematic ? SoleShape(entry) : nullptr;
    if (!shape) shape = entry.compound.get();
    if (mass > 0 && entry.compound->getNumChildShapes() > 0) shape->calculateLocalInertia(mass, inertia);
    if (mass > 0 && entry.compound->getNumChildShapes() == 0) inertia = btVector3(1, 1, 1) * (mass * 0.1f);
    const Pose pose = PoseOf(rb.Transform());
    const btTransform start(ToBt(pose.rotation), ToBt(pose.position));
    btVector3 velocity(0, 0, 0);
    btVector3 spin(0, 0, 0);
    if (entry.body) {
      velocity = entry.body->getLinearVelocity();
      spin = entry.body->getAngularVelocity();
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = start;
    entry.body = std::make_unique<btRigidBody>(info);
    entry.settingsKnown = false;
    entry.body->setUserPointer(&entry);
    entry.sole = entry.inCompound.size() == 1 ? entry.inCompound.front() : nullptr;
    MarkMixed(entry);
    entry.body->setLinearVelocity(velocity);
    entry.body->setAngularVelocity(spin);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (allTriggers) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    entry.body->setCollisionFlags(flags);
    if (kinematic) entry.body->setActivationState(DISABLE_DEACTIVATION);
    entry.kinematic = kinematic;
    entry.mass = rb.mass;
    entry.written = pose;
    PhysicsAccess::Inertia(rb) = FromBt(inertia);
  }

  // The shape of a kinematic body whose one collider sits on its own object at its centre, which the body takes as it
  // is: a compound of one child only adds a level to every bounds and contact test. Mesh shapes stay in the compound,
  // and so do the shapes of dynamic bodies, whose resting contacts (a box on a mesh above all) the compound steadies.
  static btCollisionShape* SoleShape(const BodyEntry& entry) {
    if (entry.compound->getNumChildShapes() != 1 || entry.nested != 0) return nullptr;
    for (const Child& child : entry.children) {
      if (child.compoundIndex != 0) continue;
      const bool centred = child.local.position == Vector3{0, 0, 0} && child.local.rotation == Quaternion(1, 0, 0, 0);
      return centred && child.key.kind != 2 ? child.shape.shape.get() : nullptr;
    }
    return nullptr;
  }

  // Whether the body's object has the colliders of the last walk, as they were (no collider made or freed anywhere
  // since, none of these destroyed, enabled or disabled), and no objects below it.
  bool SameComponents(const Rigidbody& rb, BodyEntry& entry) const {
    if (!entry.leaf || entry.collidersSeen != collidersVersion || !StillLeaf(rb.Owner(), entry.leafAt)) {
      return false;
    }
    for (const auto& [collider, enabled] : entry.seenColliders) {
      if (collider->IsDestroyed() || collider->enabled != enabled) return false;
    }
    return true;
  }

  void NoteComponents(const Rigidbody& rb, BodyEntry& entry) const {
    const SceneObject& object = rb.Owner();
    entry.leaf = object.Transform().Children().empty();
    entry.collidersSeen = collidersVersion;
    entry.seenColliders.clear();
    for (const auto& component : object.Components()) {
      if (!IsCollider(*component)) continue;
      const auto* collider = static_cast<const Collider*>(component.get());
      entry.seenColliders.emplace_back(collider, collider->enabled);
    }
  }

  // Shapes of colliders below the body's object follow their transforms, and the layers follow their objects.
  void FollowChildren(Rigidbody& rb, BodyEntry& entry) {
    const int bodyLayer = rb.Owner().Layer();
    if (entry.nested == 0) {
      // Its colliders are all on its own object, on the object's layer.
      entry.layers = LayerBit(bodyLayer);
      entry.mixedLayers = false;
      MarkMixed(entry);
      return;
    }
    const Transform& bodyTransform = rb.Transform();
    bool moved = false;
    std::uint32_t layers = 0;
    bool mixedLayers = false;
    for (Child& child : entry.children) {
      if (child.compoundIndex < 0) continue;
      const int layer = child.collider->Owner().Layer();
      layers |= LayerBit(layer);
      mixedLayers = mixedLayers || layer != bodyLayer;
      if (child.own) continue;
      const Pose now = LocalPose(bodyTransform, *child.collider, child.key, false);
      if (Near(now, child.local)) continue;
      child.local = now;
      entry.compound->updateChildTransform(child.compoundIndex, btTransform(ToBt(now.rotation), ToBt(now.position)),
                                           false);
      moved = true;
    }
    if (moved) {
      entry.compound->recalculateLocalAabb();
      if (entry.body) entry.body->activate(true);
    }
    entry.layers = layers != 0 ? layers : LayerBit(bodyLayer);
    entry.mixedLayers = mixedLayers;
    MarkMixed(entry);
  }

  static void MarkMixed(BodyEntry& entry) {
    if (!entry.body) return;
    const int index =
        kBodyObject | (entry.mixedLayers ? kMixedLayersBit : 0) | (entry.mixedTriggers ? kMixedTriggersBit : 0);
    if (entry.body->getUserIndex2() != index) entry.body->setUserIndex2(index);
  }

  // Kinematic bodies meet the colliders that stand still too, so that they pass through triggers.
  void AddBody(BodyEntry& entry) {
    entry.settingsKnown = false;  // Bullet gives a body joining the world the world's gravity
    if (entry.kinematic) {
      world.addRigidBody(entry.body.get(), btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
    } else {
      world.addRigidBody(entry.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
  }

  static btVector3 LinearFactor(const Rigidbody& rb) {
    const RigidbodyConstraints c = rb.constraints;
    return {HasAny(c, RigidbodyConstraints::kFreezePositionX) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::kFreezePositionY) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::kFreezePositionZ) ? 0.0f : 1.0f};
  }
  static btVector3 AngularFactor(const Rigidbody& rb) {
    const RigidbodyConstraints c =
        rb.freezeRotation ? rb.constraints | RigidbodyConstraints::kFreezeRotation : rb.constraints;
    return {HasAny(c, RigidbodyConstraints::kFreezeRotationX) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::kFreezeRotationY) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::kFreezeRotationZ) ? 0.0f : 1.0f};
  }

  void SyncBody(Rigidbody& rb, BodyEntry& entry) {
    if (!StillTakesPart(rb, entry.takesPartAt)) {
      Leave(entry);
      return;
    }
    BuildBody(rb, entry);
    if (entry.sole) {
      entry.soleReach = entry.sole->contactOffset;
      entry.soleTrigger = entry.sole->isTrigger;
    }
    for (const Child& child : entry.children) materialsSeen = materialsSeen || child.collider->material;
    btRigidBody& body = *entry.body;
    if (!entry.inWorld) {
      for (const Child& child : entry.children) {
        if (auto it = standing.find(child.collider); it != standing.end()) it->second.attachedTo = &rb;
      }
      const int layer = rb.Owner().Layer();
      body.setUserIndex(layer);
      AddBody(entry);
      entry.inWorld = true;
    } else if (body.getUserIndex() != rb.Owner().Layer()) {
      world.removeRigidBody(&body);
      body.setUserIndex(rb.Owner().Layer());
      AddBody(entry);
    }
    if (body.getUserIndex3() != PhysicsAccess::IgnoreGroup(rb)) body.setUserIndex3(PhysicsAccess::IgnoreGroup(rb));
    // Drag is applied before each step, without Bullet's limit of 1: the body's own damping stays 0.
    const btVector3 linearFactor = LinearFactor(rb);
    if (!entry.settingsKnown || entry.useGravitySet != rb.useGravity || entry.constraintsSet != rb.constraints ||
        entry.freezeRotationSet != rb.freezeRotation) {
      const btVector3 gravity = rb.useGravity ? world.getGravity() : btVector3(0, 0, 0);
      if (!(body.getGravity() == gravity)) body.setGravity(gravity);
      if (!(body.getLinearFactor() == linearFactor)) body.setLinearFactor(linearFactor);
      const btVector3 angularFactor = AngularFactor(rb);
      if (!(body.getAngularFactor() == angularFactor)) body.setAngularFactor(angularFactor);
      entry.useGravitySet = rb.useGravity;
      entry.constraintsSet = rb.constraints;
      entry.freezeRotationSet = rb.freezeRotation;
      entry.settingsKnown = true;
    }
    if (entry.depthAt != detail::g_activityChanges) {
      int depth = 0;
      for (const Transform* t = rb.Transform().Parent(); t; t = t->Parent()) ++depth;
      entry.depth = depth;
      entry.depthAt = detail::g_activityChanges;
    }
    // Only a transform that moved since the last look (its own or one above it) can stand elsewhere.
    const Transform& transform = rb.Transform();
    if (transform.ChangeCount() != entry.seenAt) {
      const Pose pose = PoseOf(transform);
      if (!(pose == entry.written)) {
        body.setWorldTransform(btTransform(ToBt(pose.rotation), ToBt(pose.position)));
        // A kinematic body's velocity is its move over the step, which the world works out from where it was.
        if (!entry.kinematic) body.setInterpolationWorldTransform(body.getWorldTransform());
        body.activate(true);
        entry.written = pose;
      }
      entry.seenAt = transform.ChangeCount();
    }
    if (PhysicsAccess::RestartFromRest(rb)) {
      PhysicsAccess::RestartFromRest(rb) = false;
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.activate(true);
    }
    if (PhysicsAccess::VelocityChanged(rb)) {
      if (!entry.kinematic) {
        body.setLinearVelocity(ToBt(rb.Velocity()) * linearFactor);
        body.setAngularVelocity(ToBt(rb.AngularVelocity()) * body.getAngularFactor());
        body.activate(true);
      }
      PhysicsAccess::VelocityChanged(rb) = false;
    }
    int& sleep = PhysicsAccess::SleepRequest(rb);
    if (sleep != 0) entry.sleepingWritten = -1;
    if (sleep == 1 && !entry.kinematic) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.setActivationState(ISLAND_SLEEPING);
      PhysicsAccess::Velocity(rb) = PhysicsAccess::AngularVelocity(rb) = Vector3{0, 0, 0};
    } else if (sleep == 2) {
      body.activate(true);
    }
    sleep = 0;
  }

  // The forces, torques and changes added since the last step, for a dynamic body; a kinematic one drops them.
  static void ApplyForces(Rigidbody& rb, BodyEntry& entry, float seconds) {
    Vector3& force = PhysicsAccess::Force(rb);
    Vector3& torque = PhysicsAccess::Torque(rb);
    Vector3& change = PhysicsAccess::VelocityChange(rb);
    Vector3& angularImpulse = PhysicsAccess::AngularImpulse(rb);
    Vector3& angularChange = PhysicsAccess::AngularChange(rb);
    Vector3& acceleration = PhysicsAccess::Acceleration(rb);
    Vector3& angularAcceleration = PhysicsAccess::AngularAcceleration(rb);
    constexpr Vector3 kZero{0, 0, 0};
    if (!entry.kinematic) {
      btRigidBody& body = *entry.body;
      bool woken = false;
      if (force != kZero || acceleration != kZero) {
        body.applyCentralForce(ToBt(force + acceleration * (entry.mass > 0 ? entry.mass : 1.0f)));
        woken = true;
      }
      if (torque != kZero) {
        body.applyTorque(ToBt(torque));
        woken = true;
      }
      if (change != kZero) {
        body.setLinearVelocity(body.getLinearVelocity() + ToBt(change) * body.getLinearFactor());
        woken = true;
      }
      if (angularImpulse != kZero) {
        body.updateInertiaTensor();
        body.applyTorqueImpulse(ToBt(angularImpulse));
        woken = true;
      }
      if (angularChange != kZero || angularAcceleration != kZero) {
        const btVector3 spin = ToBt(angularChange + angularAcceleration * seconds) * body.getAngularFactor();
        body.setAngularVelocity(body.getAngularVelocity() + spin);
        woken = true;
      }
      if (woken) body.activate(true);
    }
    force = torque = change = angularImpulse = angularChange = acceleration = angularAcceleration = kZero;
  }

  // Forces, velocity changes and moves wait for the step, so that queries between steps change nothing. A body with
  // none waiting has only its flags read.
  void ApplyPending(Rigidbody& rb, BodyEntry& entry, float seconds) {
    if (!entry.inWorld) return;
    btRigidBody& body = *entry.body;
    // Drag slows what the forces left: they go first.
    bool& forcesWaiting = PhysicsAccess::ForcesWaiting(rb);
    if (forcesWaiting) {
      ApplyForces(rb, entry, seconds);
      forcesWaiting = false;
    }
    if (!entry.kinematic) {
      // A body at rest keeps its zero velocity without a store.
      if (rb.drag > 0 && std::isfinite(rb.drag) && !body.getLinearVelocity().isZero()) {
        body.setLinearVelocity(body.getLinearVelocity() / (1 + seconds * rb.drag));
      }
      if (rb.angularDrag > 0 && std::isfinite(rb.angularDrag) && !body.getAngularVelocity().isZero()) {
        body.setAngularVelocity(body.getAngularVelocity() / (1 + seconds * rb.angularDrag));
      }
    }
    const bool moves = PhysicsAccess::HasMoveTarget(rb);
    const bool turns = PhysicsAccess::HasTurnTarget(rb);
    if (moves || turns) {
      btTransform moved = body.getWorldTransform();
      if (moves) moved.setOrigin(ToBt(PhysicsAccess::MoveTarget(rb)));
      if (turns) moved.setRotation(ToBt(PhysicsAccess::TurnTarget(rb)));
      PhysicsAccess::HasMoveTarget(rb) = PhysicsAccess::HasTurnTarget(rb) = false;
      body.setWorldTransform(moved);
      if (!entry.kinematic) body.setInterpolationWorldTransform(moved);
      body.activate(true);
      entry.placedForStep = true;
    }
    entry.before =
        entry.kinematic && seconds > 0
            ? (body.getWorldTransform().getOrigin() - body.getInterpolationWorldTransform().getOrigin()) / seconds
            : body.getLinearVelocity();
    entry.activeBefore = body.isActive();
  }

  static JointKind KindOf(const Joint& joint) {
    if (dynamic_cast<const HingeJoint*>(&joint)) return JointKind::kHinge;
    if (dynamic_cast<const CharacterJoint*>(&joint)) return JointKind::kCharacter;
    if (dynamic_cast<const ConfigurableJoint*>(&joint)) return JointKind::kConfigurable;
    return JointKind::kFixed;
  }

  static Vector3 SecondaryOf(const Joint& joint, JointKind kind) {
    if (kind == JointKind::kCharacter) return static_cast<const CharacterJoint&>(joint).swingAxis;
    if (kind == JointKind::kConfigurable) return static_cast<const ConfigurableJoint&>(joint).secondaryAxis;
    return vec::kUp;
  }

  // The frames of both sides, from how the two bodies stand now.
  static void Frame(Joint& joint, JointEntry& entry, const btRigidBody* a, const btRigidBody& b, Rigidbody* other) {
    const Vector3 axis = entry.kind == JointKind::kFixed ? vec::kRight : joint.axis;
    const Quaternion basis = detail::JointFrameRotation(axis, SecondaryOf(joint, entry.kind));
    const Vector3 anchorWorld = joint.Transform().TransformPoint(joint.anchor);
    const btTransform& bw = b.getWorldTransform();
    entry.frameB = btTransform(ToBt(basis), bw.invXform(ToBt(anchorWorld)));
    const btTransform frameWorld = bw * entry.frameB;
    const btTransform aw = a ? a->getWorldTransform() : btTransform::getIdentity();
    entry.frameA = aw.inverse() * frameWorld;
    if (joint.autoConfigureConnectedAnchor) {
      joint.connectedAnchor = other ? other->Transform().InverseTransformPoint(anchorWorld) : anchorWorld;
    } else {
      const Vector3 world = other ? other->Transform().TransformPoint(joint.connectedAnchor) : joint.connectedAnchor;
      entry.frameA.setOrigin(aw.invXform(ToBt(world)));
    }
    entry.framed = true;
  }

  static void SetAxis(btGeneric6DofSpring2Constraint& c, int index, ConfigurableJointMotion motion, float low,
                      float high) {
    if (motion == ConfigurableJointMotion::kLocked) {
      c.setLimit(index, 0, 0);
    } else if (motion == ConfigurableJointMotion::kFree) {
      c.setLimit(index, 1, -1);  // a lower limit above the upper one leaves the axis free
    } else {
      c.setLimit(index, std::min(low, high), std::max(low, high));
    }
  }

  static float Rad(float degrees) { return degrees * kDeg2Rad; }
  static float Middle(float degrees) { return Rad(std::clamp(std::abs(degrees), 0.0f, kMaxMiddleAngle)); }

  // Puts the joint's settings on its constraint; runs each step, as callers change them at any time.
  static void Configure(Joint& joint, JointEntry& entry, float seconds) {
    btGeneric6DofSpring2Constraint& c = *entry.constraint;
    using M = ConfigurableJointMotion;
    for (int i = 0; i < 3; ++i) SetAxis(c, i, M::kLocked, 0, 0);
    switch (entry.kind) {
      case JointKind::kFixed:
        for (int i = 3; i < 6; ++i) SetAxis(c, i, M::kLocked, 0, 0);
        break;
      case JointKind::kHinge: {
        auto& hinge = static_cast<HingeJoint&>(joint);
        SetAxis(c, 3, hinge.useLimits ? M::kLimited : M::kFree, Rad(hinge.limits.min), Rad(hinge.limits.max));
        c.setBounce(3, std::clamp(hinge.limits.bounciness, 0.0f, 1.0f));
        SetAxis(c, 4, M::kLocked, 0, 0);
        SetAxis(c, 5, M::kLocked, 0, 0);
        bool motor = hinge.useMotor;
        if (motor && hinge.motor.freeSpin) {
          // A free-spinning motor lets the joint run faster than its target.
          const float target = hinge.motor.targetVelocity;
          motor = !(target >= 0 ? hinge.AngleVelocity() >= target : hinge.AngleVelocity() <= target);
        }
        c.enableMotor(3, motor);
        if (motor) {
          // The constraint's motor runs its first body against its second: the reverse of the joint's angle.
          c.setTargetVelocity(3, -Rad(hinge.motor.targetVelocity));
          c.setMaxMotorForce(3, std::max(0.0f, hinge.motor.force));
        }
        c.enableSpring(3, hinge.useSpring);
        if (hinge.useSpring) {
          c.setStiffness(3, std::max(0.0f, hinge.spring.spring));
          c.setDamping(3, std::max(0.0f, hinge.spring.damper));
          c.setEquilibriumPoint(3, Rad(hinge.spring.targetPosition));
        }
        break;
      }
      case JointKind::kCharacter: {
        auto& character = static_cast<CharacterJoint&>(joint);
        SetAxis(c, 3, M::kLimited, Rad(character.lowTwistLimit.limit), Rad(character.highTwistLimit.limit));
        SetAxis(c, 4, M::kLimited, -Middle(character.swing1Limit.limit), Middle(character.swing1Limit.limit));
        SetAxis(c, 5, M::kLimited, -Rad(std::abs(character.swing2Limit.limit)),
                Rad(std::abs(character.swing2Limit.limit)));
        break;
      }
      case JointKind::kConfigurable: {
        auto& configurable = static_cast<ConfigurableJoint&>(joint);
        const float linear = std::abs(configurable.linearLimit);
        SetAxis(c, 0, configurable.xMotion, -linear, linear);
        SetAxis(c, 1, configurable.yMotion, -linear, linear);
        SetAxis(c, 2, configurable.zMotion, -linear, linear);
        SetAxis(c, 3, configurable.angularXMotion, Rad(configurable.lowAngularXLimit.limit),
                Rad(configurable.highAngularXLimit.limit));
        SetAxis(c, 4, configurable.angularYMotion, -Middle(configurable.angularYLimit.limit),
                Middle(configurable.angularYLimit.limit));
        SetAxis(c, 5, configurable.angularZMotion, -Rad(std::abs(configurable.angularZLimit.limit)),
                Rad(std::abs(configurable.angularZLimit.limit)));
        const JointDrive& drive = configurable.angularDrive;
        const bool driven = drive.positionSpring > 0 || drive.positionDamper > 0;
        btVector3 target(0, 0, 0);
        if (driven) {
          btGeneric6DofSpring2Constraint::matrixToEulerXYZ(
              btMatrix3x3(ToBt(glm::normalize(configurable.targetRotation))), target);
        }
        for (int i = 0; i < 3; ++i) {
          c.enableSpring(3 + i, driven);
          if (!driven) continue;
          // The spring pulls with stiffness × error; past the most the drive may give, it pulls with that.
          const float error = std::abs(target[i] - c.getAngle(i));
          float stiffness = std::max(0.0f, drive.positionSpring);
          if (stiffness * error > drive.maximumForce && error > 0) stiffness = drive.maximumForce / error;
          c.setStiffness(3 + i, stiffness);
          c.setDamping(3 + i, std::max(0.0f, drive.positionDamper));
          c.setEquilibriumPoint(3 + i, target[i]);
        }
        break;
      }
    }
    const float threshold = joint.breakForce * seconds;
    c.setBreakingImpulseThreshold(std::isfinite(threshold) && threshold >= 0 ? threshold : SIMD_INFINITY);
  }

  void SyncJoint(Joint& joint, JointEntry& entry, float seconds) {
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    Rigidbody* own = nullptr;
    Rigidbody* other = nullptr;
    bool toWorld = true;
    if (TakesPart(joint)) {
      if (!entry.own || entry.own->IsDestroyed()) {
        entry.own = joint.Owner().GetComponent<Rigidbody>();
        auto it = entry.own ? bodies.find(entry.own) : bodies.end();
        entry.ownEntry = it != bodies.end() ? &it->second : nullptr;
      }
      own = entry.own;
      if (entry.ownEntry && entry.ownEntry->inWorld) b = entry.ownEntry->body.get();
      other = joint.connectedBody.Get();
      if (other) {
        toWorld = false;
        if (other != entry.other) {
          auto it = bodies.find(other);
          entry.other = other;
          entry.otherEntry = it != bodies.end() ? &it->second : nullptr;
        }
        if (entry.otherEntry && entry.otherEntry->inWorld) a = entry.otherEntry->body.get();
      }
    }
    if (!b || (!toWorld && !a) || a == b) {
      DropJoint(entry);
      return;
    }
    if (!entry.constraint || entry.a != a || entry.b != b) {
      DropJoint(entry);
      entry.kind = KindOf(joint);
      if (!entry.framed || entry.framedOwn != own || entry.framedOther != other) {
        Frame(joint, entry, a, *b, other);
        entry.framedOwn = own;
        entry.framedOther = other;
      }
      btRigidBody& connected = a ? *a : btTypedConstraint::getFixedBody();
      entry.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(connected, *b, entry.frameA, entry.frameB);
      entry.feedback = std::make_unique<btJointFeedback>();
      entry.constraint->setJointFeedback(entry.feedback.get());
      entry.constraint->enableFeedback(true);
      entry.a = a;
      entry.b = b;
      Configure(joint, entry, seconds);
      world.addConstraint(entry.constraint.get(), !joint.enableCollision);
      return;
    }
    Configure(joint, entry, seconds);
  }

  // The walks ask for the memory of the entries some places ahead: a body, its entry, its object and its transform
  // lie far apart, and a walk that waits for each in turn spends most of its time waiting. Nearer places go a link
  // further, through what the farther ones brought in.
  static constexpr std::size_t kFar = 12;
  static constexpr std::size_t kNear = 6;
  static constexpr std::size_t kNearest = 3;
  void PrefetchBodies(std::size_t i) const {
    const auto& items = bodyWalk.items;
    if (i + kFar < items.size()) {
      __builtin_prefetch(items[i + kFar].first);
      __builtin_prefetch(items[i + kFar].second);
    }
    if (i + kNear < items.size()) {
      __builtin_prefetch(&items[i + kNear].first->Owner());
      __builtin_prefetch(items[i + kNear].second->body.get());
      __builtin_prefetch(items[i + kNear].second->seenColliders.data());
    }
    if (i + kNearest < items.size()) {
      __builtin_prefetch(&items[i + kNearest].first->Transform());
      // The colliders of the last look, which the body asks whether they are still there.
      const auto& seen = items[i + kNearest].second->seenColliders;
      if (!seen.empty()) __builtin_prefetch(seen.front().first);
    }
  }

  // Brings the world up to date; false when no collider takes part.
  bool SyncAll(bool forQueries = true, float seconds = 0) {
    bool any = false;
    // For a step, the bodies' waiting forces and moves go on each body while its memory is at hand, unless joints are
    // synced first (a joint made now takes the bodies' poses before their moves as its rest), and the bodies in the
    // world are listed for the write-back.
    const bool applyNow = !forQueries && jointWalk.items.empty();
    pendingApplied = applyNow;
    if (!forQueries) {
      order.clear();
      orderSorted = true;
    }
    for (std::size_t i = 0; i < bodyWalk.items.size(); ++i) {
      PrefetchBodies(i);
      auto [rb, entry] = bodyWalk.items[i];
      SyncBody(*rb, *entry);
      any = any || entry->inWorld;
      if (forQueries) continue;
      if (applyNow) ApplyPending(*rb, *entry, seconds);
      if (!entry->inWorld) continue;
      orderSorted = orderSorted && (order.empty() || order.back()->depth <= entry->depth);
      order.push_back(entry);
    }
    for (std::size_t i = 0; i < standingWalk.items.size(); ++i) {
      if (i + kFar < standingWalk.items.size()) __builtin_prefetch(standingWalk.items[i + kFar].second);
      auto [collider, entry] = standingWalk.items[i];
      any = SyncStanding(*collider, *entry) || any;
    }
    if (!forQueries) {
      for (std::size_t i = 0; i < jointWalk.items.size(); ++i) {
        auto [joint, entry] = jointWalk.items[i];
        SyncJoint(*joint, *entry, seconds);
      }
    }
    // A step brings the bounds up to date itself; a query brings up those of the bodies and of the colliders placed
    // anew.
    if (!any || !forQueries) return any;
    for (auto& [rb, entry] : bodyWalk.items) {
      if (entry->inWorld) world.updateSingleAabb(entry->body.get());
    }
    for (auto& [collider, entry] : standingWalk.items) {
      if (!entry->inWorld || entry->bounded) continue;
      world.updateSingleAabb(entry->object.get());
      entry->bounded = true;
    }
    return any;
  }

  // Writes the bodies listed by the step's sync (those in the world) back to their transforms.
  void WriteBack() {
    if (!orderSorted) {
      std::sort(order.begin(), order.end(), [](auto* x, auto* y) { return x->depth < y->depth; });
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i + kFar < order.size()) __builtin_prefetch(order[i + kFar]);
      if (i + kNear < order.size()) {
        // A body asleep before the step most likely stays so, and then its object is not read.
        if (order[i + kNear]->activeBefore) __builtin_prefetch(order[i + kNear]->owner);
        __builtin_prefetch(order[i + kNear]->body.get());
      }
      BodyEntry* entry = order[i];
      Rigidbody& rb = *entry->owner;
      btRigidBody& body = *entry->body;
      // A body that stays asleep is not looked at: its object and its memory stay untouched.
      const std::int8_t sleeping = body.getActivationState() == ISLAND_SLEEPING ? 1 : 0;
      if (sleeping != entry->sleepingWritten) {
        PhysicsAccess::Sleeping(rb) = sleeping != 0;
        entry->sleepingWritten = sleeping;
      }
      // Asleep through the whole step: neither its place nor its velocity changed.
      if (!entry->activeBefore && !body.isActive()) continue;
      // The world never moves a kinematic body: it stands where its transform put it, unless it was sent to a target.
      const bool placed = !entry->kinematic || entry->placedForStep;
      entry->placedForStep = false;
      if (placed) {
        const btTransform& t = body.getWorldTransform();
        const Pose pose{FromBt(t.getOrigin()), FromBt(t.getRotation())};
        if (!(pose == entry->written)) {
          Transform& transform = rb.Transform();
          transform.SetPositionAndRotation(pose.position, pose.rotation);
          // What the transform reads back may differ in the last bit; that is what the next step compares with.
          entry->written = PoseOf(transform);
          entry->seenAt = transform.ChangeCount();
        }
      }
      PhysicsAccess::Velocity(rb) = FromBt(body.getLinearVelocity());
      PhysicsAccess::AngularVelocity(rb) = FromBt(body.getAngularVelocity());
    }
  }

  // The collider of one side of a contact point: the object's own, or the body's child by its place.
  static Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    if (ObjectKindOf(object) == kStandingCollider) return static_cast<Collider*>(object->getUserPointer());
    auto* entry = static_cast<BodyEntry*>(object->getUserPointer());
    if (entry->sole) return entry->sole;
    if (entry->inCompound.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(entry->inCompound.size())) childIndex = 0;
    return entry->inCompound[static_cast<std::size_t>(childIndex)];
  }
  // The collider of an object that has just one; null for a body with several.
  static Collider* SoleCollider(const btCollisionObject* object) {
    if (ObjectKindOf(object) == kStandingCollider) return static_cast<Collider*>(object->getUserPointer());
    return static_cast<BodyEntry*>(object->getUserPointer())->sole;
  }

  // The contact offset and trigger flag of an object's sole collider: a body's as its sync found them.
  static float ReachOf(const btCollisionObject* object) {
    if (ObjectKindOf(object) == kBodyObject) return static_cast<const BodyEntry*>(object->getUserPointer())->soleReach;
    return static_cast<const Collider*>(object->getUserPointer())->contactOffset;
  }
  static bool TriggerOf(const btCollisionObject* object) {
    if (ObjectKindOf(object) == kBodyObject)
      return static_cast<const BodyEntry*>(object->getUserPointer())->soleTrigger;
    return static_cast<const Collider*>(object->getUserPointer())->isTrigger;
  }

  bool Ignored(const Collider* x, const Collider* y) const {
    return !ignoredPairs.empty() && x && y && ignoredPairs.count(KeyOfPair(*x, *y)) > 0;
  }

  static btVector3 VelocityBefore(const btCollisionObject* object) {
    if (ObjectKindOf(object) != kBodyObject) return {0, 0, 0};
    return static_cast<const BodyEntry*>(object->getUserPointer())->before;
  }

  // A manifold on its way into the step's list, with the colliders of its two sides when each has one alone.
  struct Pairing {
    btPersistentManifold* manifold = nullptr;
    Collider* a = nullptr;
    Collider* b = nullptr;
    float reach = 0;  // the larger contact offset of the two
    bool trigger = false;
    btVector3 relativeVelocity{0, 0, 0};
  };
  std::vector<Pairing> pairings;  // the room of the step's manifolds

  void FindContacts(std::vector<detail::ContactFound>& touching) {
    touching.clear();
    // In passes, each a short loop of its own: the objects, entries and colliders that a manifold leads to are far
    // apart in memory, and a short loop lets the loads of many manifolds overlap instead of waiting one by one.
    pairings.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
      btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
      if (manifold->getNumContacts() > 0) pairings.push_back({manifold});
    }
    for (Pairing& pairing : pairings) {
      const btCollisionObject* oa = pairing.manifold->getBody0();
      const btCollisionObject* ob = pairing.manifold->getBody1();
      pairing.a = SoleCollider(oa);
      pairing.b = SoleCollider(ob);
      if (pairing.a && pairing.b) pairing.relativeVelocity = VelocityBefore(oa) - VelocityBefore(ob);
    }
    for (Pairing& pairing : pairings) {
      if (!pairing.a || !pairing.b) continue;
      pairing.reach = std::max(ReachOf(pairing.manifold->getBody0()), ReachOf(pairing.manifold->getBody1()));
      pairing.trigger = TriggerOf(pairing.manifold->getBody0()) || TriggerOf(pairing.manifold->getBody1());
    }
    for (const Pairing& pairing : pairings) {
      btPersistentManifold* manifold = pairing.manifold;
      const btCollisionObject* oa = manifold->getBody0();
      const btCollisionObject* ob = manifold->getBody1();
      const int count = manifold->getNumContacts();
      const std::size_t first = touching.size();
      if (pairing.a && pairing.b) {
        // Every point is of the same two colliders: one record, the colliders looked at once.
        if (pairing.a == pairing.b) continue;
        detail::ContactFound* record = nullptr;
        for (int p = 0; p < count; ++p) {
          const btManifoldPoint& point = manifold->getContactPoint(p);
          if (point.getDistance() > pairing.reach) continue;
          if (!record) {
            record = &touching.emplace_back();
            record->a = pairing.a;
            record->b = pairing.b;
            record->trigger = pairing.trigger;
            record->relativeVelocity = FromBt(pairing.relativeVelocity);
          }
          const detail::FoundPoint found{FromBt(point.getPositionWorldOnB()), FromBt(point.m_normalWorldOnB),
                                         point.getDistance()};  // the normal from B towards A
          record->impulse += found.normal * point.getAppliedImpulse();
          record->Add(found);
        }
        continue;
      }
      // One record a pair of colliders, its points deepest first. Points of a compound can belong to different
      // children, so each child pair gets its own record.
      for (int p = 0; p < count; ++p) {
        const btManifoldPoint& point = manifold->getContactPoint(p);
        Collider* ca = ColliderOf(oa, point.m_index0);
        Collider* cb = ColliderOf(ob, point.m_index1);
        if (!ca || !cb || ca == cb) continue;
        if (point.getDistance() > std::max(ca->contactOffset, cb->contactOffset)) continue;
        detail::ContactFound* record = nullptr;
        for (std::size_t i = first; i < touching.size() && !record; ++i) {
          if (touching[i].a == ca && touching[i].b == cb) record = &touching[i];
        }
        if (!record) {
          record = &touching.emplace_back();
          record->a = ca;
          record->b = cb;
          record->trigger = ca->isTrigger || cb->isTrigger;
          record->relativeVelocity = FromBt(VelocityBefore(oa) - VelocityBefore(ob));
        }
        const detail::FoundPoint found{FromBt(point.getPositionWorldOnB()), FromBt(point.m_normalWorldOnB),
                                       point.getDistance()};  // the normal from B towards A
        record->impulse += found.normal * point.getAppliedImpulse();
        record->Add(found);
      }
    }
    for (const TriggerPoint& taken : triggerPoints) {
      if (taken.point.separation > std::max(taken.ca->contactOffset, taken.cb->contactOffset)) continue;
      detail::ContactFound* record = nullptr;
      for (std::size_t i = 0; i < touching.size() && !record; ++i) {
        if (touching[i].a == taken.ca && touching[i].b == taken.cb) record = &touching[i];
      }
      if (!record) {
        record = &touching.emplace_back();
        record->a = taken.ca;
        record->b = taken.cb;
        record->trigger = true;
        record->relativeVelocity = FromBt(VelocityBefore(taken.a) - VelocityBefore(taken.b));
      }
      record->Add(taken.point);
    }
  }

  struct Broken {
    Handle<Joint> joint;
    float force;
  };

  // Joints that gave way in the step (Bullet turns off those past the break force; the torque is checked here), and
  // what each joint did to hold.
  std::vector<Broken> FindBroken() {
    std::vector<Broken> broken;
    for (auto& [joint, jointEntry] : jointWalk.items) {
      JointEntry& entry = *jointEntry;
      if (!entry.constraint) continue;
      const btJointFeedback& feedback = *entry.feedback;
      const btVector3 force = feedback.m_appliedForceBodyB;
      // The torque about the anchor: the body's torque less the lever of the force about its centre.
      const btTransform& bw = entry.b->getWorldTransform();
      const btVector3 lever = bw.getBasis() * entry.frameB.getOrigin();
      const btVector3 torque = feedback.m_appliedTorqueBodyB - lever.cross(force);
      PhysicsAccess::CurrentForce(*joint) = FromBt(force);
      PhysicsAccess::CurrentTorque(*joint) = FromBt(torque);
      if (entry.kind == JointKind::kHinge) {
        auto& hinge = static_cast<HingeJoint&>(*joint);
        entry.constraint->calculateTransforms();
        PhysicsAccess::HingeAngle(hinge) = entry.constraint->getAngle(0) * kRad2Deg;
        const btVector3 axis = entry.constraint->getAxis(0);
        const btVector3 spinA = entry.a ? entry.a->getAngularVelocity() : btVector3(0, 0, 0);
        PhysicsAccess::HingeVelocity(hinge) = (entry.b->getAngularVelocity() - spinA).dot(axis) * kRad2Deg;
      }
      if (!entry.constraint->isEnabled()) {
        broken.push_back({Handle<Joint>(joint), force.length()});
        DropJoint(entry);
      } else if (torque.length() > joint->breakTorque) {
        broken.push_back({Handle<Joint>(joint), torque.length()});
        DropJoint(entry);
      }
    }
    return broken;
  }

  static void Break(const std::vector<Broken>& broken) {
    for (const Broken& b : broken) {
      Joint* joint = b.joint.Get();
      if (!joint) continue;
      detail::ForEachBehaviour(joint->Owner(), "OnJointBreak",
                               [&](Behaviour& behaviour) { behaviour.OnJointBreak(b.force); });
      if (Joint* still = b.joint.Get()) SceneObject::Destroy(still);
    }
  }

  template <typename Call>
  void ForEachPuppet(const char* where, const Call& call) {
    if (puppets.empty()) return;
    std::vector<Handle<Puppet>> list(puppets.begin(), puppets.end());
    for (const auto& handle : list) {
      Puppet* puppet = handle.Get();
      if (!puppet) continue;
      try {
        call(*puppet);
      } catch (...) {
        detail::ReportContactError(where);
      }
    }
  }

  bool StillThere() const;

  // The body whose shape a collider below the body's object is; null for one on the body's own object or none.
  Rigidbody* BodyElsewhere(const Handle<Component>& side) const {
    const auto* collider = static_cast<const Collider*>(side.Get());
    if (!collider) return nullptr;
    auto it = standing.find(const_cast<Collider*>(collider));
    if (it == standing.end()) return nullptr;
    Rigidbody* body = it->second.attachedTo;
    return body && !body->IsDestroyed() && &body->Owner() != &collider->Owner() ? body : nullptr;
  }

  // The body's object hears the moments of colliders below it too, after the collider's own object.
  // The friction and bounce of a contact point from the materials of its two colliders.
  static void ApplyMaterials(btManifoldPoint& point, const btCollisionObject* a, int childA, const btCollisionObject* b,
                             int childB) {
    const Collider* ca = ColliderOf(a, childA);
    const Collider* cb = ColliderOf(b, childB);
    const PhysicsMaterial* ma = ca ? ca->material.Get() : nullptr;
    const PhysicsMaterial* mb = cb ? cb->material.Get() : nullptr;
    if (!ma && !mb) {
      point.m_combinedFriction = btManifoldResult::calculateCombinedFriction(a, b);
      point.m_combinedRestitution = btManifoldResult::calculateCombinedRestitution(a, b);
      return;
    }
    point.m_combinedFriction = PhysicsMaterial::CombinedFriction(ma, mb);
    point.m_combinedRestitution = PhysicsMaterial::CombinedBounciness(ma, mb);
  }

  // Contacts that last take up materials set or switched since they began.
  void RefreshMaterials() {
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      for (int j = 0; j < manifold->getNumContacts(); ++j) {
        btManifoldPoint& point = manifold->getContactPoint(j);
        ApplyMaterials(point, manifold->getBody0(), point.m_index0, manifold->getBody1(), point.m_index1);
      }
    }
  }

  // A callback that ends the run takes this world with it, so nothing of it is read after one returns unless it is
  // still there.
  void RaiseOnBodies(const std::vector<detail::ContactEvent>& events) {
    if (!StillThere() || nestedColliders == 0) return;
    for (const detail::ContactEvent& event : events) {
      RaiseOnBody(BodyElsewhere(event.a), event, event.a, event.b, 1);
      if (!StillThere()) return;
      RaiseOnBody(BodyElsewhere(event.b), event, event.b, event.a, -1);
      if (!StillThere()) return;
    }
  }

  void Step(float seconds) {
    ForEachPuppet("Puppet", [&](Puppet& p) { p.BeforeStep(seconds); });
    SyncAll(false, seconds);
    for (std::size_t i = 0; !pendingApplied && i < bodyWalk.items.size(); ++i) {
      if (i + kFar < bodyWalk.items.size()) {
        __builtin_prefetch(bodyWalk.items[i + kFar].first);
        __builtin_prefetch(bodyWalk.items[i + kFar].second->body.get());
      }
      auto [rb, entry] = bodyWalk.items[i];
      ApplyPending(*rb, *entry, seconds);
    }
    triggerPoints.clear();
    if (materialsSeen) RefreshMaterials();
    world.stepSimulation(seconds, 0, seconds);
    WriteBack();
    ForEachPuppet("Puppet", [](Puppet& p) { p.AfterStep(); });
    // The events point into this step's list, which a step run from a callback must not reuse.
    std::vector<detail::ContactFound> found = std::move(touching);
    FindContacts(found);
    const std::vector<Broken> broken = FindBroken();
    std::vector<detail::ContactEvent> events = std::move(moments);
    book.Update(found, events);
    if (!broken.empty()) Break(broken);
    detail::RaiseContacts(events, false, reuseCallbacks);
    RaiseOnBodies(events);
    // A callback that ended the run has taken this world with it.
    if (StillThere()) {
      touching = std::move(found);
      moments = std::move(events);
    }
  }
};

RunLocal<World> g_world;
World& W() { return *g_world; }

bool MaterialCallback(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                      const btCollisionObjectWrapper* b, int, int) {
  if (!g_world.Exists() || !W().materialsSeen) return true;
  World::ApplyMaterials(point, a->getCollisionObject(), a->m_index, b->getCollisionObject(), b->m_index);
  return true;
}
bool World::StillThere() const { return g_world.Exists() && &*g_world == this; }

void World::HookPuppets() {
  if (puppetsHooked) return;
  puppetsHooked = true;
  // The animated pose goes back on the bones before the animators run, and the mapping goes on after them.
  FrameLoop::Hook(FramePhase::kBeforeFrame).Add([] {
    if (g_world.Exists()) W().ForEachPuppet("Puppet", [](Puppet& p) { p.RestoreBones(); });
  });
  FrameLoop::Hook(FramePhase::kFrame).Add([] {
    if (!g_world.Exists()) return;
    W().ForEachPuppet("Puppet", [](Puppet& p) {
      p.ReadTargets();
      p.MapBones();
    });
  });
}

const BodyEntry* BodyOf(const btCollisionObject* object) {
  return ObjectKindOf(object) == kBodyObject ? static_cast<const BodyEntry*>(object->getUserPointer()) : nullptr;
}

bool KinematicPairs::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0) return false;
  if ((b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) return false;
  const BodyEntry* ba = BodyOf(static_cast<const btCollisionObject*>(a->m_clientObject));
  const BodyEntry* bb = BodyOf(static_cast<const btCollisionObject*>(b->m_clientObject));
  return !(ba && bb && ba->kinematic && bb->kinematic && !ba->anyTrigger && !bb->anyTrigger);
}

// The layers of an object's colliders: a body's may lie on several.
std::uint32_t LayersOf(const btCollisionObject* object) {
  if (const BodyEntry* body = BodyOf(object)) return body->layers;
  return LayerBit(object->getUserIndex());
}

bool LayerPairMeets(int la, int lb) {
  if (la < 0 || la >= 32 || lb < 0 || lb >= 32) return true;
  return (W().ignore[la] & (1u << lb)) == 0;
}

// Whether any collider of the one may meet any of the other.
bool LayersMeet(const btCollisionObject* a, const btCollisionObject* b) {
  if (!((a->getUserIndex2() | b->getUserIndex2()) & kMixedLayersBit)) {
    return LayerPairMeets(a->getUserIndex(), b->getUserIndex());
  }
  const std::uint32_t la = LayersOf(a);
  const std::uint32_t lb = LayersOf(b);
  for (int layer = 0; layer < 32; ++layer) {
    if ((la & (1u << layer)) && (~W().ignore[layer] & lb)) return true;
  }
  return false;
}

// A body whose points need looking at one by one: colliders on several layers, or triggers among solid shapes.
bool PointByPoint(const btCollisionObject* object) {
  return (object->getUserIndex2() & (kMixedLayersBit | kMixedTriggersBit)) != 0;
}

void ClearManifolds(btBroadphasePair& pair) {
  if (!pair.m_algorithm) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

// Pairs of layers the matrix keeps apart, bodies of one puppet and pairs of colliders set to ignore each other are
// not looked at, and lose the contact points they had.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const int group = a->getUserIndex3();
  const bool sameGroup = group > 0 && group == b->getUserIndex3();
  if (sameGroup || !LayersMeet(a, b)) {
    ClearManifolds(pair);
    return;
  }
  World& w = W();
  const bool pointByPoint = PointByPoint(a) || PointByPoint(b);
  if (w.ignoredPairs.empty() && !pointByPoint) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (pointByPoint) {
    SortPoints(pair, dispatcher, info);
    return;
  }
  Collider* soleA = World::SoleCollider(a);
  Collider* soleB = World::SoleCollider(b);
  if (soleA && soleB) {
    if (w.Ignored(soleA, soleB)) {
      ClearManifolds(pair);
      return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  // Bodies of several colliders: the points between ignored children go.
  if (!pair.m_algorithm) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i) {
    btPersistentManifold* manifold = manifolds[i];
    for (int p = manifold->getNumContacts() - 1; p >= 0; --p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      if (w.Ignored(World::ColliderOf(manifold->getBody0(), point.m_index0),
                    World::ColliderOf(manifold->getBody1(), point.m_index1))) {
        manifold->removeContactPoint(p);
      }
    }
  }
}

// The points of a pair with a body of several kinds of shapes: those of colliders whose layers do not meet or that
// are set to ignore each other go; those of a trigger shape are taken out and listed for the step's contacts.
void SortPoints(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  if (!pair.m_algorithm) return;
  World& w = W();
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i) {
    btPersistentManifold* manifold = manifolds[i];
    const btCollisionObject* oa = manifold->getBody0();
    const btCollisionObject* ob = manifold->getBody1();
    const bool pushes = oa->hasContactResponse() && ob->hasContactResponse();
    for (int p = manifold->getNumContacts() - 1; p >= 0; --p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      Collider* ca = World::ColliderOf(oa, point.m_index0);
      Collider* cb = World::ColliderOf(ob, point.m_index1);
      if (!ca || !cb) continue;
      const bool meet = LayerPairMeets(ca->Owner().Layer(), cb->Owner().Layer()) && !w.Ignored(ca, cb);
      if (meet && pushes && (ca->isTrigger || cb->isTrigger)) {
        const detail::FoundPoint found{FromBt(point.getPositionWorldOnB()), FromBt(point.m_normalWorldOnB),
                                       point.getDistance()};
        w.triggerPoints.push_back({oa, ob, ca, cb, found});
        manifold->removeContactPoint(p);
      } else if (!meet) {
        manifold->removeContactPoint(p);
      }
    }
  }
}

bool HitsTriggers(QueryTriggerInteraction triggers) {
  return triggers == QueryTriggerInteraction::kCollide ||
         (triggers == QueryTriggerInteraction::kUseGlobal && W().queriesHitTriggers);
}

bool InMask(const btCollisionObject* object, std::uint32_t layerMask, bool hitTriggers) {
  if (!hitTriggers && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
  return (LayersOf(object) & layerMask) != 0;
}

// A shape of a body on several layers is met only when its own collider's layer is in the mask.
bool ColliderInMask(const btCollisionObject* object, const Collider& collider, std::uint32_t layerMask) {
  const BodyEntry* body = BodyOf(object);
  return !(body && body->mixedLayers) || (LayerBit(collider.Owner().Layer()) & layerMask) != 0;
}

// The ray from `from` to `to`, filtered by layer: nearest hit only, or the nearest hit of each collider.
struct LayerRayCallback : btCollisionWorld::RayResultCallback {
  LayerRayCallback(std::uint32_t mask, bool all, bool hitTriggers) : mask(mask), all(all), hitTriggers(hitTriggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return InMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, hitTriggers);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const btCollisionObject* object = result.m_collisionObject;
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* collider = World::ColliderOf(object, child);
    if (!collider) return m_closestHitFraction;
    if (!hitTriggers && collider->isTrigger) return m_closestHitFraction;
    if (!ColliderInMask(object, *collider, mask)) return m_closestHitFraction;
    btVector3 normal = result.m_hitNormalLocal;
    if (!normalInWorldSpace) normal = object->getWorldTransform().getBasis() * normal;
    const btScalar fraction = result.m_hitFraction;
    auto it = nearest.find(collider);
    if (it == nearest.end() || fraction < it->second.fraction) nearest[collider] = {fraction, normal, {0, 0, 0}};
    m_collisionObject = object;
    // Only the nearest hit counts: later results must come closer. With all, every object is searched fully.
    if (!all && fraction < m_closestHitFraction) m_closestHitFraction = fraction;
    return all ? m_closestHitFraction : fraction;
  }

  struct Found {
    btScalar fraction;
    btVector3 normal;
    btVector3 point;
  };
  std::uint32_t mask;
  bool all;
  bool hitTriggers;
  std::unordered_map<Collider*, Found> nearest;
};

// The ray's nearest hit alone, filtered by layer as LayerRayCallback filters: nothing is gathered or allocated.
struct NearestRayCallback : btCollisionWorld::RayResultCallback {
  NearestRayCallback(std::uint32_t mask, bool hitTriggers) : mask(mask), hitTriggers(hitTriggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return InMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, hitTriggers);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const btCollisionObject* object = result.m_collisionObject;
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* found = World::ColliderOf(object, child);
    if (!found) return m_closestHitFraction;
    if (!hitTriggers && found->isTrigger) return m_closestHitFraction;
    if (!ColliderInMask(object, *found, mask)) return m_closestHitFraction;
    if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    normal = result.m_hitNormalLocal;
    if (!normalInWorldSpace) normal = object->getWorldTransform().getBasis() * normal;
    collider = found;
    m_collisionObject = object;
    m_closestHitFraction = result.m_hitFraction;
    return m_closestHitFraction;
  }

  std::uint32_t mask;
  bool hitTriggers;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};
};

// A finite end for a ray: past the farthest corner of everything in the world, nothing can be hit.
float Reach(World& w, const Vector3& origin, float maxDistance) {
  btVector3 low;
  btVector3 high;
  w.broadphase.getBroadphaseAabb(low, high);
  float reach = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 point{(corner & 1) ? high.x() : low.x(), (corner & 2) ? high.y() : low.y(),
                        (corner & 4) ? high.z() : low.z()};
    reach = std::max(reach, glm::length(point - origin));
  }
  return std::min(maxDistance, reach + 1);
}

std::vector<PhysicsHit> Sorted(std::vector<PhysicsHit> hits, bool all) {
  std::sort(hits.begin(), hits.end(), [](const PhysicsHit& a, const PhysicsHit& b) { return a.distance < b.distance; });
  if (!all && hits.size() > 1) hits.resize(1);
  return hits;
}

std::vector<PhysicsHit> Cast(const Ray& ray, float maxDistance, std::uint32_t layerMask, bool all,
                             QueryTriggerInteraction triggers) {
  const float directionLength = glm::length(ray.direction);
  if (!(directionLength > 0) || !std::isfinite(directionLength) || !(maxDistance > 0)) return {};
  World& w = *g_world;
  if (!w.SyncAll()) return {};
  const Vector3 direction = ray.direction / directionLength;
  const float length = Reach(w, ray.origin, maxDistance);
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + direction * length);
  LayerRayCallback callback(layerMask, all, HitsTriggers(triggers));
  w.world.rayTest(from, to, callback);
  std::vector<PhysicsHit> hits;
  for (const auto& [collider, found] : callback.nearest) {
    const float distance = found.fraction * length;
    if (distance > maxDistance) continue;
    hits.push_back({ray.origin + direction * distance, glm::normalize(FromBt(found.normal)), distance,
                    Handle<Collider>(collider)});
  }
  return Sorted(std::move(hits), all);
}

// A convex shape swept through the world: the nearest hit of each collider, leaving out those it starts in.
struct LayerSweepCallback : btCollisionWorld::ConvexResultCallback {
  LayerSweepCallback(std::uint32_t mask, bool all, bool hitTriggers) : mask(mask), all(all), hitTriggers(hitTriggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self) return false;
    return InMask(object, mask, hitTriggers);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const btCollisionObject* object = result.m_hitCollisionObject;
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* collider = World::ColliderOf(object, child);
    if (!collider || collider == selfCollider) return m_closestHitFraction;
    if (!hitTriggers && collider->isTrigger) return m_closestHitFraction;
    if (!ColliderInMask(object, *collider, mask)) return m_closestHitFraction;
    if (filter && !filter(*collider)) return m_closestHitFraction;
    btVector3 normal = result.m_hitNormalLocal;
    if (!normalInWorldSpace) normal = object->getWorldTransform().getBasis() * normal;
    const btScalar fraction = result.m_hitFraction;
    if (fraction <= 0 && skipStarting) return m_closestHitFraction;
    auto it = nearest.find(collider);
    if (it == nearest.end() || fraction < it->second.fraction) {
      nearest[collider] = {fraction, normal, result.m_hitPointLocal};
    }
    if (!all && fraction < m_closestHitFraction) m_closestHitFraction = fraction;
    return all ? m_closestHitFraction : fraction;
  }

  std::uint32_t mask;
  bool all;
  bool hitTriggers;
  bool skipStarting = true;
  const btCollisionObject* self = nullptr;
  const Collider* selfCollider = nullptr;
  std::function<bool(const Collider&)> filter;
  std::unordered_map<Collider*, LayerRayCallback::Found> nearest;
};

// A convex shape swept along the ray from where it stands.
std::vector<PhysicsHit> Sweep(btConvexShape& shape, const Quaternion& orientation, const Ray& ray, float extent,
                              float maxDistance, std::uint32_t layerMask, bool all, QueryTriggerInteraction triggers) {
  const float directionLength = glm::length(ray.direction);
  if (!(directionLength > 0) || !std::isfinite(directionLength) || !(maxDistance > 0)) return {};
  World& w = *g_world;
  if (!w.SyncAll()) return {};
  const Vector3 direction = ray.direction / directionLength;
  const float length = Reach(w, ray.origin, maxDistance) + extent;
  LayerSweepCallback callback(layerMask, all, HitsTriggers(triggers));
  const btQuaternion turn = ToBt(glm::normalize(orientation));
  const btTransform from(turn, ToBt(ray.origin));
  const btTransform to(turn, ToBt(ray.origin + direction * length));
  w.world.convexSweepTest(&shape, from, to, callback);
  std::vector<PhysicsHit> hits;
  for (const auto& [collider, found] : callback.nearest) {
    const float distance = found.fraction * length;
    if (distance > maxDistance) continue;
    hits.push_back({FromBt(found.point), Normalized(FromBt(found.normal)), distance, Handle<Collider>(collider)});
  }
  return Sorted(std::move(hits), all);
}

std::vector<PhysicsHit> SphereSweep(const Ray& ray, float radius, float maxDistance, std::uint32_t layerMask, bool all,
                                    QueryTriggerInteraction triggers) {
  if (!(radius > 0) || !std::isfinite(radius)) return {};
  btSphereShape sphere(radius);
  return Sweep(sphere, IdentityQuaternion(), ray, radius, maxDistance, layerMask, all, triggers);
}

// Every collider on the layers that the probe touches or overlaps.
struct LayerContactCallback : btCollisionWorld::ContactResultCallback {
  LayerContactCallback(std::uint32_t mask, std::size_t limit, bool hitTriggers)
      : mask(mask), limit(limit), hitTriggers(hitTriggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return found.size() < limit &&
           InMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, hitTriggers);
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    // Bullet also reports near misses within its contact margin.
    if (point.getDistance() > 0) return 0;
    const bool aIsProbe = a->getCollisionObject() == probe;
    const btCollisionObject* object = aIsProbe ? b->getCollisionObject() : a->getCollisionObject();
    Collider* other = World::ColliderOf(object, aIsProbe ? indexB : indexA);
    if (!other || (!hitTriggers && other->isTrigger) || !ColliderInMask(object, *other, mask)) return 0;
    if (found.size() < limit && std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
    return 0;
  }

  std::uint32_t mask;
  std::size_t limit;
  bool hitTriggers;
  const btCollisionObject* probe = nullptr;
  std::vector<Collider*> found;
};

std::vector<Handle<Collider>> Overlap(btCollisionShape& shape, const btTransform& where, std::uint32_t layerMask,
                                      std::size_t maxResults, QueryTriggerInteraction triggers) {
  if (maxResults == 0) return {};
  World& w = *g_world;
  if (!w.SyncAll()) return {};
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(where);
  LayerContactCallback callback(layerMask, maxResults, HitsTriggers(triggers));
  callback.probe = &probe;
  w.world.contactTest(&probe, callback);
  std::vector<Handle<Collider>> colliders;
  colliders.reserve(callback.found.size());
  for (Collider* collider : callback.found) colliders.emplace_back(collider);
  return colliders;
}

// What a character body may meet: solid colliders whose layers meet its own and that it does not ignore.
bool CharacterMeets(const CharacterController& self, const Collider& other) {
  if (other.isTrigger) return false;
  const int own = self.Owner().Layer();
  const int layer = other.Owner().Layer();
  if (own >= 0 && own < 32 && layer >= 0 && layer < 32 && (W().ignore[own] & (1u << layer))) return false;
  return !W().Ignored(&self, &other);
}

const btCollisionObject* CharacterObject(const CharacterController& self) {
  auto it = W().standing.find(const_cast<CharacterController*>(&self));
  return it == W().standing.end() ? nullptr : it->second.object.get();
}

}  // namespace

namespace detail {

void PhysicsWorldAdd(Collider& collider) {
  World& w = W();
  collider.contactOffset = w.defaultContactOffset;
  if (auto [it, made] = w.standing.try_emplace(&collider); made) w.standingWalk.Add(&collider, &it->second);
  ++w.collidersVersion;
}

void PhysicsWorldRemove(Collider& collider) {
  if (!g_world.Exists()) return;
  World& w = W();
  auto it = w.standing.find(&collider);
  if (it == w.standing.end()) return;
  w.Leave(it->second);
  w.standingWalk.Remove(&collider);
  w.standing.erase(it);
  ++w.collidersVersion;
  // A body that carried it drops it from its shape now, before anything can meet it there.
  for (auto& [rb, entry] : w.bodies) {
    if (std::any_of(entry.children.begin(), entry.children.end(),
                    [&](const Child& c) { return c.collider == &collider; })) {
      w.Leave(entry);
      entry.children.clear();
      entry.inCompound.clear();
      entry.sole = nullptr;
      w.nestedColliders -= entry.nested;
      entry.nested = 0;
      entry.body.reset();
      entry.compound.reset();
    }
  }
  w.book.Forget(collider);
  if (!w.ignoredPairs.empty()) {
    const ObjectId id = collider.Id();
    std::erase_if(w.ignoredPairs, [&](const PairKey& key) { return key.a == id || key.b == id; });
  }
}

void PhysicsWorldAdd(Rigidbody& body) {
  World& w = W();
  if (auto [it, made] = w.bodies.try_emplace(&body); made) {
    it->second.owner = &body;
    w.bodyWalk.Add(&body, &it->second);
  }
  w.Hook();
}

void PhysicsWorldRemove(Rigidbody& body) {
  if (!g_world.Exists()) return;
  World& w = W();
  auto it = w.bodies.find(&body);
  if (it == w.bodies.end()) return;
  w.Leave(it->second);
  w.nestedColliders -= it->second.nested;
  for (auto& [joint, entry] : w.jointWalk.items) {
    if (entry->own == &body) {
      entry->own = nullptr;
      entry->ownEntry = nullptr;
    }
    if (entry->other == &body) {
      entry->other = nullptr;
      entry->otherEntry = nullptr;
    }
  }
  w.bodyWalk.Remove(&body);
  w.bodies.erase(it);
}

void PhysicsWorldAdd(Joint& joint) {
  World& w = W();
  if (auto [it, made] = w.joints.try_emplace(&joint); made) w.jointWalk.Add(&joint, &it->second);
}

void PhysicsWorldAdd(CharacterController&) { W().Hook(); }

void PhysicsWorldRemove(Joint& joint) {
  if (!g_world.Exists()) return;
  World& w = W();
  auto it = w.joints.find(&joint);
  if (it == w.joints.end()) return;
  w.DropJoint(it->second);
  w.jointWalk.Remove(&joint);
  w.joints.erase(it);
}

void PhysicsWorldAdd(Puppet& puppet) {
  World& w = W();
  w.puppets.push_back(&puppet);
  w.Hook();
  w.HookPuppets();
}

void PhysicsWorldRemove(Puppet& puppet) {
  if (!g_world.Exists()) return;
  std::erase(W().puppets, &puppet);
}

Quaternion JointFrameRotation(Vector3 axis, Vector3 secondary) {
  Vector3 x = Normalized(axis);
  if (x == Vector3{0, 0, 0}) x = vec::kRight;
  Vector3 y = secondary - x * Dot(secondary, x);
  if (glm::length(y) < kEpsilon) y = std::abs(x.y) < 0.9f ? vec::kUp - x * x.y : vec::kForward - x * x.z;
  y = Normalized(y);
  const Vector3 z = Cross(x, y);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

std::optional<SweepHit> SweepCapsule(const CharacterController& self, float radius, float height, Vector3 from,
                                     Vector3 to) {
  if (!detail::Finite(from) || !detail::Finite(to) || !(radius > 0)) return std::nullopt;
  World& w = W();
  w.SyncAll();
  btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
  LayerSweepCallback callback(~0u, false, false);
  callback.self = CharacterObject(self);
  callback.selfCollider = &self;
  callback.skipStarting = false;
  callback.filter = [&](const Collider& other) { return CharacterMeets(self, other); };
  w.world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), ToBt(from)),
                          btTransform(btQuaternion::getIdentity(), ToBt(to)), callback);
  std::optional<SweepHit> best;
  for (const auto& [collider, found] : callback.nearest) {
    if (best && best->fraction <= found.fraction) continue;
    best =
        SweepHit{collider, FromBt(found.point), Normalized(FromBt(found.normal)), static_cast<float>(found.fraction)};
  }
  return best;
}

Vector3 CapsulePenetration(const CharacterController& self, float radius, float height, Vector3 center) {
  if (!detail::Finite(center) || !(radius > 0)) return {0, 0, 0};
  World& w = W();
  w.SyncAll();
  btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
  btCollisionObject probe;
  probe.setCollisionShape(&capsule);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  struct Callback : btCollisionWorld::ContactResultCallback {
    const CharacterController* self = nullptr;
    const btCollisionObject* own = nullptr;
    const btCollisionObject* probe = nullptr;
    btVector3 push{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return object != own && !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
      if (point.getDistance() >= 0) return 0;
      const bool aIsProbe = a->getCollisionObject() == probe;
      Collider* other = aIsProbe ? World::ColliderOf(b->getCollisionObject(), indexB)
                                 : World::ColliderOf(a->getCollisionObject(), indexA);
      if (!other || other == self || !CharacterMeets(*self, *other)) return 0;
      // The normal points from B towards A; the probe is pushed out along it when it is A.
      const btVector3 out = point.m_normalWorldOnB * (aIsProbe ? 1.0f : -1.0f) * -point.getDistance();
      for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(out[axis]) > std::abs(push[axis])) push[axis] = out[axis];
      }
      return 0;
    }
  } callback;
  callback.self = &self;
  callback.own = CharacterObject(self);
  callback.probe = &probe;
  w.world.contactTest(&probe, callback);
  return FromBt(callback.push);
}

}  // namespace detail

platform::Transform* PhysicsHit::transform() const {
  const Collider* hit = collider.Get();
  return hit ? &hit->Transform() : nullptr;
}

Rigidbody* PhysicsHit::rigidbody() const {
  const Collider* hit = collider.Get();
  return hit ? hit->AttachedRigidbody() : nullptr;
}

std::string PhysicsHit::tag() const {
  const Collider* hit = collider.Get();
  return hit ? hit->Owner().Tag() : std::string();
}

std::optional<PhysicsHit> Physics::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
  PhysicsHit hit;
  if (!Raycast(ray, hit, maxDistance, layerMask, triggers)) return std::nullopt;
  return hit;
}

bool Physics::Raycast(const Ray& ray, PhysicsHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  const float directionLength = glm::length(ray.direction);
  if (!(directionLength > 0) || !std::isfinite(directionLength) || !(maxDistance > 0)) return false;
  World& w = *g_world;
  if (!w.SyncAll()) return false;
  const Vector3 direction = ray.direction / directionLength;
  const float length = Reach(w, ray.origin, maxDistance);
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + direction * length);
  NearestRayCallback callback(layerMask, HitsTriggers(triggers));
  w.world.rayTest(from, to, callback);
  if (!callback.collider) return false;
  const float distance = callback.m_closestHitFraction * length;
  if (distance > maxDistance) return false;
  hit.point = ray.origin + direction * distance;
  hit.normal = glm::normalize(FromBt(callback.normal));
  hit.distance = distance;
  hit.collider = callback.collider;
  return true;
}

std::vector<PhysicsHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  return Cast(ray, maxDistance, layerMask, true, triggers);
}

std::optional<PhysicsHit> Physics::Linecast(const Vector3& start, const Vector3& end, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  const float length = glm::length(end - start);
  if (!(length > 0)) return std::nullopt;
  return Raycast(Ray{start, end - start}, length, layerMask, triggers);
}

std::optional<PhysicsHit> Physics::SphereCast(const Ray& ray, float radius, float maxDistance, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  auto hits = SphereSweep(ray, radius, maxDistance, layerMask, false, triggers);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::optional<PhysicsHit> Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                                           const Quaternion& orientation, float maxDistance, std::uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
  if (!detail::Finite(center) || !detail::Finite(halfExtents)) return std::nullopt;
  const Vector3 half = glm::abs(halfExtents);
  btBoxShape box(ToBt(half));
  box.setMargin(0);
  auto hits =
      Sweep(box, orientation, Ray{center, direction}, glm::length(half), maxDistance, layerMask, false, triggers);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<PhysicsHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance, std::uint32_t layerMask,
                                               QueryTriggerInteraction triggers) {
  return SphereSweep(ray, radius, maxDistance, layerMask, true, triggers);
}

std::vector<Handle<Collider>> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                                     std::size_t maxResults, QueryTriggerInteraction triggers) {
  if (!(radius >= 0) || !std::isfinite(radius) || !detail::Finite(center)) return {};
  btSphereShape sphere(radius);
  return Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, maxResults, triggers);
}

std::vector<Handle<Collider>> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                  const Quaternion& orientation, std::uint32_t layerMask,
                                                  QueryTriggerInteraction triggers) {
  if (!detail::Finite(center) || !detail::Finite(halfExtents)) return {};
  btBoxShape box(ToBt(glm::abs(halfExtents)));
  box.setMargin(0);
  return Overlap(box, btTransform(ToBt(glm::normalize(orientation)), ToBt(center)), layerMask, kUnlimited, triggers);
}

bool Physics::CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                          QueryTriggerInteraction triggers) {
  return !OverlapSphere(center, radius, layerMask, 1, triggers).empty();
}

Vector3 Physics::Gravity() { return FromBt(W().world.getGravity()); }
void Physics::SetGravity(Vector3 gravity) {
  World& w = W();
  // Bullet hands the new gravity to the bodies that are awake, whatever their own settings say.
  w.world.setGravity(ToBt(gravity));
  for (auto& [rb, entry] : w.bodyWalk.items) entry->settingsKnown = false;
}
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

Physics::LayerMatrix Physics::GetLayerCollisionMatrix() {
  LayerMatrix matrix{};
  for (std::size_t i = 0; i < matrix.size(); ++i) matrix[i] = ~W().ignore[i];
  return matrix;
}

void Physics::SetLayerCollisionMatrix(const LayerMatrix& matrix) {
  auto& ignore = W().ignore;
  for (std::size_t i = 0; i < matrix.size(); ++i) {
    std::uint32_t apart = 0;
    for (std::size_t j = 0; j < matrix.size(); ++j) {
      const bool meet = (matrix[i] & (1u << j)) && (matrix[j] & (1u << i));
      if (!meet) apart |= 1u << j;
    }
    ignore[i] = apart;
  }
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
  if (&a == &b) return;
  World& w = W();
  const PairKey key = KeyOfPair(a, b);
  if (ignore) {
    w.ignoredPairs.insert(key);
  } else {
    w.ignoredPairs.erase(key);
  }
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) { return W().Ignored(&a, &b); }

float Physics::DefaultContactOffset() { return W().defaultContactOffset; }

void Physics::SetDefaultContactOffset(float offset) {
  if (!(offset > 0) || !std::isfinite(offset)) return;
  W().defaultContactOffset = offset;
}

bool Physics::AutoSimulation() { return W().autoSimulation; }
void Physics::SetAutoSimulation(bool on) { W().autoSimulation = on; }
bool Physics::ReuseCollisionCallbacks() { return W().reuseCallbacks; }
void Physics::SetReuseCollisionCallbacks(bool reuse) { W().reuseCallbacks = reuse; }

void Physics::Simulate(float seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  W().Step(seconds);
}

std::size_t Physics::ContactCount() { return W().book.Count(); }

}  // namespace platform
