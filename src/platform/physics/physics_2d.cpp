#include "platform/physics/physics_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/run_local.h"
#include "platform/physics/contact_book.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/component_count.h"
#include "platform/scene/frame_loop.h"

namespace platform {

struct Physics2DAccess {
  static Vector2& Velocity(Rigidbody2D& b) { return b.velocity_; }
  static float& AngularVelocity(Rigidbody2D& b) { return b.angularVelocity_; }
  static bool& VelocityChanged(Rigidbody2D& b) { return b.velocityChanged_; }
  static Vector2& Force(Rigidbody2D& b) { return b.force_; }
  static Vector2& Impulse(Rigidbody2D& b) { return b.impulse_; }
  static float& Torque(Rigidbody2D& b) { return b.torque_; }
  static bool& HasMoveTarget(Rigidbody2D& b) { return b.hasMoveTarget_; }
  static Vector2& MoveTarget(Rigidbody2D& b) { return b.moveTarget_; }
  static float& ReactionForce(Joint2D& j) { return j.reactionForce_; }
};

namespace {

constexpr float kDegrees = 57.29577951308232f;
constexpr float kSmallest = 0.005f;  // a shape thinner than this has none: the library cannot weigh it
// A step shorter than this only brings the world up to date: the library would scale its next step's impulses by
// the ratio of the two lengths.
constexpr float kShortestStep = 1e-9f;

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

bool TakesPart2D(const Component& c) {
  return !c.IsDestroyed() && !c.Owner().IsDestroyed() && c.Owner().ActiveInHierarchy();
}

// TakesPart2D, asked again only after a change anywhere that could turn its answer: `seenAt` is the count of such
// changes at which the component was last found taking part. Each step asks it of every body, collider and joint,
// and its answer lies in the component's object, a load apart from everything else the step reads.
constexpr std::uint64_t kNeverSeen = ~std::uint64_t{0};
bool StillTakesPart2D(const Component& c, std::uint64_t& seenAt) {
  const std::uint64_t changes = detail::g_activityChanges;
  if (seenAt == changes) return true;
  if (!TakesPart2D(c)) return false;
  seenAt = changes;
  return true;
}

// The same rotation as Euler({0, 0, degrees}), to the bit, without working out the two turns that are none.
Quaternion TurnAboutZ(float degrees) { return Quaternion(1, 0, 0, 0) * AngleAxis(degrees, vec::kForward); }

struct Pose2D {
  Vector2 position{0, 0};
  float angle = 0;  // radians
  bool operator==(const Pose2D&) const = default;
};

// The angle of the rotation last read, so that a rotation that stays needs no conversion to angles each step.
struct AngleCache {
  Quaternion rotation{1, 0, 0, 0};
  float angle = 0;
  bool valid = false;
};

Pose2D PoseOf(const Transform& transform, AngleCache& cache) {
  const Vector3 p = transform.Position();
  const Quaternion q = transform.Rotation();
  if (!cache.valid || q != cache.rotation) {
    cache.rotation = q;
    cache.angle = EulerAngles(q).z / kDegrees;
    cache.valid = true;
  }
  return {{p.x, p.y}, cache.angle};
}

// The body on the collider's object, found by its type's description: cheaper than a cast across libraries, and
// asked for every collider at every step.
Rigidbody2D* BodyOn(const SceneObject& object) {
  const TypeInfo& bodyType = TypeOf<Rigidbody2D>();
  for (const auto& component : object.Components()) {
    if (component->IsDestroyed() || !component->GetType().IsA(bodyType)) continue;
    return static_cast<Rigidbody2D*>(component.get());
  }
  return nullptr;
}

// What a step compares of what it kept, bit by bit: the records have no padding, and a value that stays the same
// bits (NaN included) has not changed.
template <typename T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_standard_layout_v<T> && sizeof(T) % sizeof(std::uint32_t) == 0);
  // Word by word without a branch, which the compiler keeps in registers rather than calling out to compare memory.
  constexpr std::size_t kWords = sizeof(T) / sizeof(std::uint32_t);
  std::uint32_t x[kWords];
  std::uint32_t y[kWords];
  std::memcpy(x, &a, sizeof(T));
  std::memcpy(y, &b, sizeof(T));
  std::uint32_t differ = 0;
  for (std::size_t i = 0; i < kWords; ++i) differ |= x[i] ^ y[i];
  return differ == 0;
}

struct ShapeKey2D {
  std::uint64_t version = 0;
  int kind = -1;
  float radius = 0;
  Vector2 size{0, 0};
  Vector2 offset{0, 0};
  Vector2 scale{1, 1};
  int layer = 0;
  std::int32_t trigger = 0;
};
static_assert(sizeof(ShapeKey2D) == 48, "compared bit by bit: no padding");

ShapeKey2D KeyOf(const Collider2D& collider) {
  ShapeKey2D key;
  const Vector3 scale = collider.Transform().LossyScale();
  key.scale = {scale.x, scale.y};
  key.offset = collider.offset;
  key.trigger = collider.isTrigger ? 1 : 0;
  key.layer = collider.Owner().Layer();
  switch (collider.Kind()) {
    case Collider2D::ShapeKind::kBox:
      key.kind = 0;
      key.size = static_cast<const BoxCollider2D&>(collider).size;
      break;
    case Collider2D::ShapeKind::kCircle:
      key.kind = 1;
      key.radius = static_cast<const CircleCollider2D&>(collider).radius;
      break;
    case Collider2D::ShapeKind::kPolygon:
      key.kind = 2;
      key.version = static_cast<const PolygonCollider2D&>(collider).Version();
      break;
    case Collider2D::ShapeKind::kEdge:
      key.kind = 3;
      key.version = static_cast<const EdgeCollider2D&>(collider).Version();
      break;
  }
  return key;
}

bool UsableTriangle(const std::array<b2Vec2, 3>& t) {
  for (int i = 0; i < 3; ++i) {
    if (!((t[(i + 1) % 3] - t[i]).Length() > 2 * kSmallest)) return false;
  }
  const float twiceArea = b2Cross(t[1] - t[0], t[2] - t[0]);
  return std::abs(twiceArea) > kSmallest * kSmallest * 4;
}

// What each step reads of an entry comes first, side by side, so that it takes as few cache lines as it can.
struct ColliderEntry {
  // The body on the collider's object and the library's body it has, as last looked up, while the world's bodies
  // are as they were then.
  Rigidbody2D* rb = nullptr;
  b2Body* attached = nullptr;
  std::uint64_t bodiesSeen = ~std::uint64_t{0};
  b2Body* ownBody = nullptr;  // a static body of its own while it is not attached
  b2Body* on = nullptr;       // the body its fixtures sit on
  std::uint64_t takesPartAt = kNeverSeen;  // see StillTakesPart2D
  ShapeKey2D key;
  std::uint64_t seenAt = 0;  // the transform's change count when its own body was last placed
  Pose2D pose;
  AngleCache angle;
  std::vector<b2Fixture*> fixtures;
};

// The component's settings as the library's body was last given them: a step whose settings stay need not touch the
// body's memory to give them again.
struct BodySettings2D {
  float gravityScale = 0;
  float drag = 0;
  float angularDrag = 0;
  bool simulated = false;
  bool freezeRotation = false;
  std::uint16_t unused = 0;  // so that the record is compared bit by bit without padding
};
static_assert(sizeof(BodySettings2D) == 16, "compared bit by bit: no padding");

// As with colliders, what each step reads and writes comes first.
struct BodyEntry2D {
  b2Body* body = nullptr;
  std::uint64_t takesPartAt = kNeverSeen;  // see StillTakesPart2D
  // Kept by each sync for the walks that follow it in the same step, so that they need not go through the object.
  // A component keeps its object, and an object its transform, for life.
  Rigidbody2D* rb = nullptr;
  Transform* transform = nullptr;
  BodySettings2D settings;
  bool settingsGiven = false;
  std::uint64_t seenAt = 0;     // the transform's change count when its pose was last compared or written
  std::uint64_t pendingAt = 0;  // the sync that listed it for work before the step
  // The library's velocity as last read: after each step, and wherever it changes outside one (made, retyped, set,
  // given a mass), so that the sync need not read the body for it.
  b2Vec2 velocity{0, 0};
  b2Vec2 before{0, 0};  // the velocity before the step, which a contact's record reports
  Pose2D written;
  float mass = -1;
  b2BodyType type = b2_staticBody;  // the body's own, kept here so that the walks after the sync need not load it
  bool massDirty = true;
  bool awakeBefore = true;  // awake going into the step: a body asleep before and after it has not moved
  AngleCache angle;
  std::optional<b2Vec2> afterMove;  // a kinematic body moved to a point takes its own velocity back after the step
};

// What the library's joint was made from: a change of any of it makes the joint anew.
// Anchors are in their objects' space, so they scale with them.
struct JointShape {
  Vector2 anchor{0, 0};
  Vector2 connectedAnchor{0, 0};
  float distance = 0;
};
static_assert(sizeof(JointShape) == 20, "compared bit by bit: no padding");

Vector2 Scaled(Vector2 anchor, const Transform& transform) {
  const Vector3 scale = transform.LossyScale();
  return {anchor.x * scale.x, anchor.y * scale.y};
}

enum class JointKind2D { kUnknown, kFixed, kDistance, kHinge, kWheel, kOther };

JointKind2D KindOf(const Joint2D& joint) {
  if (dynamic_cast<const FixedJoint2D*>(&joint)) return JointKind2D::kFixed;
  if (dynamic_cast<const DistanceJoint2D*>(&joint)) return JointKind2D::kDistance;
  if (dynamic_cast<const HingeJoint2D*>(&joint)) return JointKind2D::kHinge;
  if (dynamic_cast<const WheelJoint2D*>(&joint)) return JointKind2D::kWheel;
  return JointKind2D::kOther;
}

JointShape ShapeOf(const Joint2D& joint, const Transform& own, JointKind2D kind) {
  const Rigidbody2D* other = joint.connectedBody.Get();
  // An anchor at the connected body's origin stays there at any scale, and its transform need not be read (the usual
  // case of a member hinged on a point's body).
  const auto connected = [&](Vector2 anchor) {
    return other && anchor != Vector2{0, 0} ? Scaled(anchor, other->Transform()) : anchor;
  };
  if (kind == JointKind2D::kDistance) {
    const auto& distance = static_cast<const DistanceJoint2D&>(joint);
    return {Scaled(distance.anchor, own), connected(distance.connectedAnchor), distance.distance};
  }
  if (kind == JointKind2D::kHinge) {
    const auto& hinge = static_cast<const HingeJoint2D&>(joint);
    return {Scaled(hinge.anchor, own), connected(hinge.connectedAnchor), 0};
  }
  if (kind == JointKind2D::kWheel) {
    const auto& wheel = static_cast<const WheelJoint2D&>(joint);
    return {Scaled(wheel.anchor, own), connected(wheel.connectedAnchor), wheel.suspensionAngle};
  }
  return {};
}

struct JointEntry2D {
  b2Joint* joint = nullptr;
  b2Body* a = nullptr;
  b2Body* b = nullptr;
  JointShape shape;
};

// What a joint is and the body on its object, found once rather than at every step.
struct JointFacts {
  JointKind2D kind = JointKind2D::kUnknown;
  Rigidbody2D* own = nullptr;
  Rigidbody2D* other = nullptr;
  // The library's bodies of both, while the world's bodies are as they were when they were looked up.
  b2Body* ownBody = nullptr;
  b2Body* otherBody = nullptr;
  std::uint64_t bodiesSeen = ~std::uint64_t{0};
  const Transform* transform = nullptr;  // the joint's own, kept for life
  std::uint64_t takesPartAt = kNeverSeen;  // see StillTakesPart2D
};

// What a step walks: pointers into the maps' nodes (which never move), in the order they joined, so that a walk
// loads its entries side by side instead of chasing the maps' node links. Nothing points at a joint's entry, so it
// lies in its place in the walk.
struct BodySlot {
  Rigidbody2D* rb;
  BodyEntry2D* entry;
};
struct ColliderSlot {
  Collider2D* collider;
  ColliderEntry* entry;
};
struct JointSlot {
  Joint2D* joint;
  JointEntry2D entry;
  JointFacts facts;
};

template <typename Slot, typename Key>
void RemoveSlot(std::vector<Slot>& slots, Key* Slot::*member, const Key* key) {
  std::erase_if(slots, [&](const Slot& slot) { return slot.*member == key; });
}

// The entry of a body of the world's own (null for the bodies that only carry a standing collider).
BodyEntry2D* EntryOf(b2Body* body) {
  return body ? reinterpret_cast<BodyEntry2D*>(body->GetUserData().pointer) : nullptr;
}

struct World2D;
World2D& TheWorld2D();

struct Filter : b2ContactFilter {
  explicit Filter(const std::array<std::uint32_t, 32>& ignore) : ignore(ignore) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    if (!b2ContactFilter::ShouldCollide(a, b)) return false;
    const auto* ca = reinterpret_cast<const Collider2D*>(a->GetUserData().pointer);
    const auto* cb = reinterpret_cast<const Collider2D*>(b->GetUserData().pointer);
    if (!ca || !cb) return true;
    const int la = ca->Owner().Layer();
    const int lb = cb->Owner().Layer();
    if (la < 0 || la >= 32 || lb < 0 || lb >= 32) return true;
    return (ignore[la] & (1u << lb)) == 0;
  }
  const std::array<std::uint32_t, 32>& ignore;
};

struct Goodbye : b2DestructionListener {
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture*) override {}
};

struct World2D {
  bool StillThere() const;
  std::array<std::uint32_t, 32> ignore{};
  bool queriesHitTriggers = true;
  SimulationMode2D mode = SimulationMode2D::kFixedUpdate;
  b2World world{b2Vec2(0, -9.81f)};
  Filter filter{ignore};
  Goodbye goodbye;
  b2Body* ground = nullptr;
  std::unordered_map<Collider2D*, ColliderEntry> colliders;
  std::unordered_map<Rigidbody2D*, BodyEntry2D> bodies;
  // Moves on whenever a body joins or leaves the world, or a library body is made or dropped for one.
  std::uint64_t bodiesVersion = 0;
  std::unordered_set<Joint2D*> joints;
  std::vector<BodySlot> bodyWalk;
  std::vector<ColliderSlot> colliderWalk;
  std::vector<JointSlot> jointWalk;
  // The bodies that the sync found with work left before the step (a mass to set, a move towards a point), and the
  // sync that found them; the kinematic bodies of this step moved towards a point.
  std::vector<BodyEntry2D*> pending;
  std::uint64_t syncs = 0;
  std::vector<BodyEntry2D*> moved;
  detail::ContactBook book;
  // Both lists are kept from step to step for their room; a step run from a callback finds them taken and makes its
  // own.
  std::vector<detail::ContactFound> touching;
  std::vector<detail::ContactEvent> moments;

  World2D() {
    world.SetContactFilter(&filter);
    world.SetDestructionListener(&goodbye);
    b2BodyDef def;
    ground = world.CreateBody(&def);
    FrameLoop::Hook(FramePhase::kFixedStep).Add([] {
      if (Physics2D::SimulationMode() == SimulationMode2D::kFixedUpdate) Physics2D::Simulate(Time::FixedDelta());
    });
  }
  World2D(const World2D&) = delete;
  World2D& operator=(const World2D&) = delete;

  void DropFixtures(ColliderEntry& entry) {
    if (entry.on) {
      for (b2Fixture* fixture : entry.fixtures) entry.on->DestroyFixture(fixture);
      if (BodyEntry2D* body = EntryOf(entry.on)) MassChanged(*body);
    }
    entry.fixtures.clear();
    entry.on = nullptr;
  }

  void DropOwnBody(ColliderEntry& entry) {
    if (!entry.ownBody) return;
    if (entry.on == entry.ownBody) {
      entry.fixtures.clear();
      entry.on = nullptr;
    }
    world.DestroyBody(entry.ownBody);
    entry.ownBody = nullptr;
  }

  // Bodies lose their fixtures with them; the colliders on one are told here.
  void DropBody(BodyEntry2D& entry) {
    if (!entry.body) return;
    for (const ColliderSlot& slot : colliderWalk) {
      ColliderEntry& c = *slot.entry;
      if (c.on == entry.body) {
        c.fixtures.clear();
        c.on = nullptr;
      }
    }
    world.DestroyBody(entry.body);
    entry.body = nullptr;
    entry.settingsGiven = false;
    ++bodiesVersion;
  }

  void MakeFixtures(Collider2D& collider, ColliderEntry& entry, b2Body* on, const Pose2D& bodyPose) {
    entry.on = on;
    b2FixtureDef def;
    def.density = 1;
    def.friction = 0.4f;
    def.isSensor = collider.isTrigger;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    // The shape in the body's space: the collider's object may be the body's or stand still on its own.
    (void)bodyPose;
    const Vector2 scale = entry.key.scale;
    auto add = [&](const b2Shape& shape) {
      def.shape = &shape;
      entry.fixtures.push_back(on->CreateFixture(&def));
    };
    if (const auto* box = dynamic_cast<const BoxCollider2D*>(&collider)) {
      const float hx = std::abs(box->size.x * scale.x) * 0.5f;
      const float hy = std::abs(box->size.y * scale.y) * 0.5f;
      if (!(hx >= kSmallest && hy >= kSmallest) || !std::isfinite(hx) || !std::isfinite(hy)) return;
      b2PolygonShape shape;
      shape.SetAsBox(hx, hy, b2Vec2(collider.offset.x * scale.x, collider.offset.y * scale.y), 0);
      add(shape);
    } else if (const auto* circle = dynamic_cast<const CircleCollider2D*>(&collider)) {
      const float r = std::abs(circle->radius) * std::max(std::abs(scale.x), std::abs(scale.y));
      if (!(r >= kSmallest) || !std::isfinite(r)) return;
      b2CircleShape shape;
      shape.m_radius = r;
      shape.m_p = b2Vec2(collider.offset.x * scale.x, collider.offset.y * scale.y);
      add(shape);
    } else if (const auto* polygon = dynamic_cast<const PolygonCollider2D*>(&collider)) {
      for (const auto& triangle : polygon->Triangles()) {
        std::array<b2Vec2, 3> points;
        for (int i = 0; i < 3; ++i) points[i] = b2Vec2(triangle[i].x * scale.x, triangle[i].y * scale.y);
        if (!UsableTriangle(points)) continue;
        b2PolygonShape shape;
        shape.Set(points.data(), 3);
        add(shape);
      }
    } else if (const auto* edge = dynamic_cast<const EdgeCollider2D*>(&collider)) {
      const float radius = std::abs(edge->EdgeRadius()) * std::max(std::abs(scale.x), std::abs(scale.y));
      if (!std::isfinite(radius)) return;
      const auto& points = edge->Points();
      for (std::size_t i = 1; i < points.size(); ++i) {
        const b2Vec2 a((points[i - 1].x + collider.offset.x) * scale.x,
                       (points[i - 1].y + collider.offset.y) * scale.y);
        const b2Vec2 b((points[i].x + collider.offset.x) * scale.x, (points[i].y + collider.offset.y) * scale.y);
        if (!((b - a).Length() > 2 * kSmallest)) continue;
        b2EdgeShape shape;
        shape.SetTwoSided(a, b);
        shape.m_radius = std::max(radius, b2_polygonRadius);
        add(shape);
      }
    }
  }

  void MassChanged(BodyEntry2D& entry) {
    entry.massDirty = true;
    Pending(entry);
  }

  void Pending(BodyEntry2D& entry) {
    if (entry.pendingAt == syncs) return;
    entry.pendingAt = syncs;
    pending.push_back(&entry);
  }

  void SyncBody(Rigidbody2D& rb, BodyEntry2D& entry) {
    if (!StillTakesPart2D(rb, entry.takesPartAt)) {
      DropBody(entry);
      return;
    }
    if (!entry.transform) entry.transform = &rb.Transform();
    Transform& transform = *entry.transform;
    entry.rb = &rb;
    if (!entry.body) {
      const Pose2D pose = PoseOf(transform, entry.angle);
      b2BodyDef def;
      def.position = ToB2(pose.position);
      def.angle = pose.angle;
      def.userData.pointer = reinterpret_cast<std::uintptr_t>(&entry);
      entry.body = world.CreateBody(&def);
      entry.written = pose;
      entry.seenAt = transform.ChangeCount();
      entry.massDirty = true;
      entry.type = b2_staticBody;
      entry.velocity = {0, 0};
      ++bodiesVersion;
    }
    b2Body& body = *entry.body;
    const b2BodyType type = rb.bodyType == RigidbodyType2D::kDynamic     ? b2_dynamicBody
                            : rb.bodyType == RigidbodyType2D::kKinematic ? b2_kinematicBody
                                                                         : b2_staticBody;
    if (entry.type != type) {
      body.SetType(type);
      entry.type = type;
      entry.massDirty = true;
      entry.velocity = body.GetLinearVelocity();  // a body made static stops
    }
    const BodySettings2D settings{rb.gravityScale, std::max(0.0f, rb.drag), std::max(0.0f, rb.angularDrag),
                                  rb.simulated, rb.freezeRotation};
    if (!entry.settingsGiven || !SameBits(settings, entry.settings)) {
      // A body out of the simulation keeps its pose and shapes but neither moves, collides nor is found by queries.
      if (body.IsEnabled() != settings.simulated) body.SetEnabled(settings.simulated);
      body.SetGravityScale(settings.gravityScale);
      body.SetLinearDamping(settings.drag);
      body.SetAngularDamping(settings.angularDrag);
      if (body.IsFixedRotation() != settings.freezeRotation) body.SetFixedRotation(settings.freezeRotation);
      entry.settings = settings;
      entry.settingsGiven = true;
    }
    // Only a transform that moved since the last look (its own or one above it) can stand elsewhere.
    if (transform.ChangeCount() != entry.seenAt) {
      const Pose2D pose = PoseOf(transform, entry.angle);
      if (!(pose == entry.written)) {
        body.SetTransform(ToB2(pose.position), pose.angle);
        body.SetAwake(true);
        entry.written = pose;
      }
      entry.seenAt = transform.ChangeCount();
    }
    if (Physics2DAccess::VelocityChanged(rb)) {
      body.SetLinearVelocity(ToB2(rb.Velocity()));
      body.SetAngularVelocity(rb.AngularVelocity() / kDegrees);
      body.SetAwake(true);
      Physics2DAccess::VelocityChanged(rb) = false;
      entry.velocity = body.GetLinearVelocity();
    }
    // What the step is measured against is taken again for the bodies whose mass, impulse or move is set after the
    // shapes (a mass set about a new centre changes the velocity too). A body woken later in the sync cannot fall
    // asleep within the step.
    entry.before = entry.velocity;
    entry.awakeBefore = body.IsAwake();
    if (Physics2DAccess::HasMoveTarget(rb) || Pushed(rb) ||
        (entry.type == b2_dynamicBody && (entry.massDirty || entry.mass != rb.mass))) {
      Pending(entry);
    }
  }

  static bool Pushed(Rigidbody2D& rb) {
    return Physics2DAccess::Force(rb) != Vector2{0, 0} || Physics2DAccess::Torque(rb) != 0 ||
           Physics2DAccess::Impulse(rb) != Vector2{0, 0};
  }

  // Forces and impulses wait for the mass the body has at the step.
  static void Push(Rigidbody2D& rb, b2Body& body) {
    if (Physics2DAccess::Force(rb) != Vector2{0, 0}) {
      body.ApplyForceToCenter(ToB2(Physics2DAccess::Force(rb)), true);
      Physics2DAccess::Force(rb) = {0, 0};
    }
    if (Physics2DAccess::Torque(rb) != 0) {
      body.ApplyTorque(Physics2DAccess::Torque(rb), true);
      Physics2DAccess::Torque(rb) = 0;
    }
    if (Physics2DAccess::Impulse(rb) != Vector2{0, 0}) {
      body.ApplyLinearImpulseToCenter(ToB2(Physics2DAccess::Impulse(rb)), true);
      Physics2DAccess::Impulse(rb) = {0, 0};
    }
  }

  // A kinematic body asked to move gets the velocity that takes it there over the step (true: it takes its own back
  // after the step).
  static bool AimMoves(Rigidbody2D& rb, BodyEntry2D& entry, float seconds) {
    if (!Physics2DAccess::HasMoveTarget(rb) || !entry.body) return false;
    Physics2DAccess::HasMoveTarget(rb) = false;
    const b2Vec2 target = ToB2(Physics2DAccess::MoveTarget(rb));
    if (entry.type == b2_kinematicBody && seconds > 0) {
      entry.afterMove = entry.body->GetLinearVelocity();
      entry.body->SetLinearVelocity((1 / seconds) * (target - entry.body->GetPosition()));
      entry.body->SetAwake(true);
      return true;
    }
    entry.body->SetTransform(target, entry.body->GetAngle());
    return false;
  }

  void SyncCollider(Collider2D& collider, ColliderEntry& entry) {
    const bool takesPart = collider.enabled && StillTakesPart2D(collider, entry.takesPartAt);
    b2Body* target = nullptr;
    if (takesPart) {
      // A body destroyed since the look has dropped its library body (the bodies are synced first), which moved the
      // version on.
      if (entry.bodiesSeen != bodiesVersion) {
        entry.rb = BodyOn(collider.Owner());
        const auto it = entry.rb ? bodies.find(entry.rb) : bodies.end();
        entry.attached = it != bodies.end() ? it->second.body : nullptr;
        entry.bodiesSeen = bodiesVersion;
      }
      target = entry.attached;
    }
    if (!takesPart) {
      DropFixtures(entry);
      DropOwnBody(entry);
      return;
    }
    if (target) {
      DropOwnBody(entry);
    } else {
      const Transform& transform = collider.Transform();
      if (!entry.ownBody) {
        const Pose2D pose = PoseOf(transform, entry.angle);
        b2BodyDef def;
        def.position = ToB2(pose.position);
        def.angle = pose.angle;
        entry.ownBody = world.CreateBody(&def);
        entry.pose = pose;
        entry.seenAt = transform.ChangeCount();
      } else if (transform.ChangeCount() != entry.seenAt) {
        const Pose2D pose = PoseOf(transform, entry.angle);
        if (!(pose == entry.pose)) {
          entry.ownBody->SetTransform(ToB2(pose.position), pose.angle);
          entry.pose = pose;
        }
        entry.seenAt = transform.ChangeCount();
      }
      target = entry.ownBody;
    }
    const ShapeKey2D key = KeyOf(collider);
    if (entry.on == target && SameBits(key, entry.key)) return;
    DropFixtures(entry);
    entry.key = key;
    MakeFixtures(collider, entry, target, {});
    if (BodyEntry2D* body = EntryOf(target)) MassChanged(*body);
  }

  void SyncJoint(Joint2D& joint, JointEntry2D& entry, JointFacts& facts) {
    b2Body* a = nullptr;
    b2Body* b = ground;
    if (facts.kind == JointKind2D::kUnknown) facts.kind = KindOf(joint);
    if (joint.enabled && StillTakesPart2D(joint, facts.takesPartAt)) {
      Rigidbody2D* other = joint.connectedBody.Get();
      if (facts.bodiesSeen != bodiesVersion || other != facts.other) {
        facts.own = BodyOn(joint.Owner());
        const auto own = facts.own ? bodies.find(facts.own) : bodies.end();
        facts.ownBody = own != bodies.end() ? own->second.body : nullptr;
        facts.other = other;
        const auto connected = other ? bodies.find(other) : bodies.end();
        facts.otherBody = connected != bodies.end() ? connected->second.body : nullptr;
        facts.bodiesSeen = bodiesVersion;
      }
      a = facts.ownBody;
      if (other) b = facts.otherBody;
    }
    if (!a || !b || a == b) {
      if (entry.joint) world.DestroyJoint(entry.joint);
      entry = {};
      return;
    }
    if (!facts.transform) facts.transform = &joint.Transform();
    const JointShape shape = ShapeOf(joint, *facts.transform, facts.kind);
    if (entry.joint && entry.a == a && entry.b == b && SameBits(entry.shape, shape)) {
      if (facts.kind == JointKind2D::kWheel) Drive(static_cast<const WheelJoint2D&>(joint), entry.joint);
      return;
    }
    if (entry.joint) world.DestroyJoint(entry.joint);
    entry = {nullptr, a, b, shape};
    if (facts.kind == JointKind2D::kFixed) {
      b2WeldJointDef def;
      def.Initialize(a, b, a->GetPosition());
      entry.joint = world.CreateJoint(&def);
    } else if (facts.kind == JointKind2D::kDistance) {
      const auto* distance = static_cast<const DistanceJoint2D*>(&joint);
      b2DistanceJointDef def;
      def.bodyA = a;
      def.bodyB = b;
      def.localAnchorA = ToB2(shape.anchor);
      def.localAnchorB = ToB2(shape.connectedAnchor);
      def.length = std::max(distance->distance, b2_linearSlop);
      def.minLength = def.length;
      def.maxLength = def.length;
      entry.joint = world.CreateJoint(&def);
    } else if (facts.kind == JointKind2D::kHinge) {
      b2RevoluteJointDef def;
      def.bodyA = a;
      def.bodyB = b;
      def.localAnchorA = ToB2(shape.anchor);
      def.localAnchorB = ToB2(shape.connectedAnchor);
      def.referenceAngle = b->GetAngle() - a->GetAngle();
      entry.joint = world.CreateJoint(&def);
    } else if (facts.kind == JointKind2D::kWheel) {
      const auto& wheel = static_cast<const WheelJoint2D&>(joint);
      b2WheelJointDef def;
      def.bodyA = a;
      def.bodyB = b;
      def.localAnchorA = ToB2(shape.anchor);
      def.localAnchorB = ToB2(shape.connectedAnchor);
      const float angle = wheel.suspensionAngle / kDegrees;
      def.localAxisA = b2Vec2(std::cos(angle), std::sin(angle));
      entry.joint = world.CreateJoint(&def);
      Drive(wheel, entry.joint);
    }
  }

  // The spring and the motor may change at any step without making the joint anew.
  static void Drive(const WheelJoint2D& wheel, b2Joint* made) {
    auto* joint = static_cast<b2WheelJoint*>(made);
    float stiffness = 0;
    float damping = 0;
    b2LinearStiffness(stiffness, damping, std::max(0.0f, wheel.suspensionFrequency),
                      std::max(0.0f, wheel.suspensionDampingRatio), joint->GetBodyA(), joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
    joint->EnableMotor(wheel.useMotor);
    joint->SetMotorSpeed(wheel.motorSpeed / kDegrees);
    joint->SetMaxMotorTorque(std::max(0.0f, wheel.maxMotorTorque));
  }

  void SyncMass() {
    for (BodyEntry2D* entry : pending) {
      if (entry->body) SyncMass(*entry->rb, *entry);
    }
  }

  static void SyncMass(const Rigidbody2D& rb, BodyEntry2D& entry) {
    if (!entry.body || entry.type != b2_dynamicBody) return;
    if (!entry.massDirty && entry.mass == rb.mass) return;
    entry.body->ResetMassData();
    b2MassData data;
    entry.body->GetMassData(&data);
    const float mass = rb.mass > 0 && std::isfinite(rb.mass) ? rb.mass : 1;
    if (data.mass > 0) {
      data.I = (data.I - data.mass * b2Dot(data.center, data.center)) * (mass / data.mass) +
               mass * b2Dot(data.center, data.center);
    } else {
      data.I = 0;  // a body without a shape: a point of that mass
    }
    data.mass = mass;
    entry.body->SetMassData(&data);
    entry.mass = rb.mass;
    entry.massDirty = false;
    entry.velocity = entry.body->GetLinearVelocity();
  }

  // The walks of a large world ask for the memory of the entries some places ahead: a component, its entry, its
  // object and its transform lie far apart, and a walk that waits for each in turn spends most of its time waiting.
  // Each nearer place goes a link further, through what the farther one brought in. A small world's walks stay in
  // the nearer caches, where the asking costs more than the waiting.
  static constexpr std::size_t kPrefetchFrom = 256;
  static constexpr std::size_t kFar = 12;
  static constexpr std::size_t kNear = 6;
  static constexpr std::size_t kNearest = 3;
  template <typename Slot, typename Part>
  static void Prefetch(const std::vector<Slot>& walk, std::size_t i, Part* Slot::*component) {
    if (i + kFar < walk.size()) {
      __builtin_prefetch(walk[i + kFar].*component);
      if constexpr (std::is_pointer_v<decltype(walk[i].entry)>) __builtin_prefetch(walk[i + kFar].entry);
    }
    if (i + kNear < walk.size()) __builtin_prefetch(&(walk[i + kNear].*component)->Owner());
    if (i + kNearest < walk.size()) __builtin_prefetch(&(walk[i + kNearest].*component)->Transform());
  }
  // A body's entry keeps its transform and library body once synced.
  static void PrefetchBodies(const std::vector<BodySlot>& walk, std::size_t i) {
    if (i + kFar < walk.size()) {
      __builtin_prefetch(walk[i + kFar].rb);
      __builtin_prefetch(walk[i + kFar].entry);
    }
    if (i + kNear < walk.size()) {
      const BodyEntry2D& ahead = *walk[i + kNear].entry;
      __builtin_prefetch(ahead.transform);
      __builtin_prefetch(ahead.body);
    }
  }

  // Everything a query needs: bodies, shapes and joints as their components say, and the bodies' masses.
  void SyncAll() {
    SyncShapes();
    SyncMass();
  }

  void SyncShapes() {
    ++syncs;
    pending.clear();
    const bool askBodies = bodyWalk.size() >= kPrefetchFrom;
    for (std::size_t i = 0; i < bodyWalk.size(); ++i) {
      if (askBodies) PrefetchBodies(bodyWalk, i);
      SyncBody(*bodyWalk[i].rb, *bodyWalk[i].entry);
    }
    const bool askColliders = colliderWalk.size() >= kPrefetchFrom;
    for (std::size_t i = 0; i < colliderWalk.size(); ++i) {
      if (askColliders) Prefetch(colliderWalk, i, &ColliderSlot::collider);
      SyncCollider(*colliderWalk[i].collider, *colliderWalk[i].entry);
    }
    const bool askJoints = jointWalk.size() >= kPrefetchFrom;
    for (std::size_t i = 0; i < jointWalk.size(); ++i) {
      if (askJoints) Prefetch(jointWalk, i, &JointSlot::joint);
      SyncJoint(*jointWalk[i].joint, jointWalk[i].entry, jointWalk[i].facts);
    }
  }

  // Goes through the entries alone: the sync of the step kept each body's transform there.
  void WriteBack() {
    const bool ask = bodyWalk.size() >= kPrefetchFrom;
    for (std::size_t i = 0; i < bodyWalk.size(); ++i) {
      if (ask) PrefetchBodies(bodyWalk, i);
      auto [rb, bodyEntry] = bodyWalk[i];
      BodyEntry2D& entry = *bodyEntry;
      if (!entry.body || entry.type == b2_staticBody) continue;
      // Asleep through the whole step: neither its place nor its velocity changed.
      if (!entry.awakeBefore && !entry.body->IsAwake()) continue;
      Transform& transform = *entry.transform;
      const b2Vec2 p = entry.body->GetPosition();
      const Pose2D pose{{p.x, p.y}, entry.body->GetAngle()};
      if (!(pose == entry.written)) {
        const Vector3 position{p.x, p.y, transform.Position().z};
        if (pose.angle == entry.written.angle) {
          transform.SetPosition(position);
        } else {
          transform.SetPositionAndRotation(position, TurnAboutZ(pose.angle * kDegrees));
          // The rotation just written stands for the body's angle: the next step need not read it back as angles.
          entry.angle = {transform.Rotation(), pose.angle, true};
        }
        // What the transform reads back may differ in the last bit; that is what the next step compares with. A
        // transform without a parent keeps its world pose as given, so it reads back what was written.
        entry.written = transform.Parent() ? PoseOf(transform, entry.angle) : pose;
        entry.seenAt = transform.ChangeCount();
      }
      entry.velocity = entry.body->GetLinearVelocity();
      Physics2DAccess::Velocity(*rb) = FromB2(entry.velocity);
      Physics2DAccess::AngularVelocity(*rb) = entry.body->GetAngularVelocity() * kDegrees;
    }
  }

  static b2Vec2 VelocityBefore(b2Body* body) {
    auto* entry = reinterpret_cast<BodyEntry2D*>(body->GetUserData().pointer);
    return entry ? entry->before : b2Vec2(0, 0);
  }

  // The list keeps its records from the step before: a trigger pair's record is given its colliders alone (nothing
  // reads the rest of it), so that a step of thousands of trigger pairs writes a few bytes of each, not all of it.
  void FindContacts(std::vector<detail::ContactFound>& touching) {
    std::size_t count = 0;
    for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) {
      if (!contact->IsTouching()) continue;
      b2Fixture* fa = contact->GetFixtureA();
      b2Fixture* fb = contact->GetFixtureB();
      auto* ca = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
      auto* cb = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
      if (!ca || !cb) continue;
      if (count == touching.size()) touching.emplace_back();
      detail::ContactFound& found = touching[count++];
      found.a = ca;
      found.b = cb;
      found.trigger = fa->IsSensor() || fb->IsSensor();
      if (found.trigger) continue;
      static_cast<detail::FoundPoints&>(found) = {};
      static_cast<detail::ContactData&>(found) = {};
      b2WorldManifold manifold;
      contact->GetWorldManifold(&manifold);
      const int points = contact->GetManifold()->pointCount;
      if (points > 0) found.point = {manifold.points[0].x, manifold.points[0].y, 0};
      // The library's normal points from A to B; the record's from the other (B) towards the hearer (A).
      found.normal = {-manifold.normal.x, -manifold.normal.y, 0};
      for (int i = 0; i < points && i < b2_maxManifoldPoints; ++i) {
        found.points[found.count++] = {
            {manifold.points[i].x, manifold.points[i].y, 0}, found.normal, manifold.separations[i]};
      }
      const b2Vec2 relative = VelocityBefore(fa->GetBody()) - VelocityBefore(fb->GetBody());
      found.relativeVelocity = {relative.x, relative.y, 0};
    }
    touching.resize(count);
  }

  std::vector<Joint2D*> FindBroken(float seconds) {
    std::vector<Joint2D*> broken;
    if (!(seconds > 0)) return broken;
    for (const auto& [joint, entry, facts] : jointWalk) {
      if (!entry.joint) continue;
      const float force = entry.joint->GetReactionForce(1 / seconds).Length();
      Physics2DAccess::ReactionForce(*joint) = force;
      if (force > joint->breakForce) broken.push_back(joint);
    }
    return broken;
  }

  void Break(const std::vector<Joint2D*>& broken) {
    std::vector<Handle<Joint2D>> handles(broken.begin(), broken.end());
    for (Joint2D* joint : broken) {
      for (JointSlot& slot : jointWalk) {
        if (slot.joint != joint || !slot.entry.joint) continue;
        world.DestroyJoint(slot.entry.joint);
        slot.entry = {};
      }
    }
    for (const Handle<Joint2D>& handle : handles) {
      Joint2D* joint = handle.Get();
      if (!joint) continue;
      detail::ForEachBehaviour(joint->Owner(), "OnJointBreak2D", [&](Behaviour& b) {
        if (Joint2D* still = handle.Get()) b.OnJointBreak2D(*still);
      });
      if (Joint2D* still = handle.Get()) SceneObject::Destroy(still);
    }
  }

  void Step(float seconds) {
    SyncShapes();
    if (seconds < kShortestStep) {
      SyncMass();
      return;
    }
    // The bodies with a mass that the shapes just synced give, a force or impulse, or a move towards a point.
    moved.clear();
    for (BodyEntry2D* entry : pending) {
      if (!entry->body) continue;
      SyncMass(*entry->rb, *entry);
      Push(*entry->rb, *entry->body);
      if (AimMoves(*entry->rb, *entry, seconds)) moved.push_back(entry);
      entry->before = entry->body->GetLinearVelocity();
      entry->awakeBefore = entry->body->IsAwake();
    }
    world.Step(seconds, 8, 3);
    // A kinematic body moved towards a point stops there.
    for (BodyEntry2D* entry : moved) {
      if (entry->body && entry->afterMove) entry->body->SetLinearVelocity(*entry->afterMove);
      entry->afterMove.reset();
    }
    WriteBack();
    // The events point into this step's list, which a step run from a callback must not reuse.
    std::vector<detail::ContactFound> found = std::move(touching);
    FindContacts(found);
    const std::vector<Joint2D*> broken = FindBroken(seconds);
    std::vector<detail::ContactEvent> events = std::move(moments);
    book.Update(found, events);
    if (!broken.empty()) Break(broken);
    detail::RaiseContacts(events, true);
    // A callback that ended the run has taken this world with it.
    if (StillThere()) {
      touching = std::move(found);
      moments = std::move(events);
    }
  }

  // How far a ray may need to reach to pass everything in the world.
  float Reach(Vector2 origin) {
    float reach = 0;
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
      if (!body->IsEnabled()) continue;  // out of the simulation: no bounds, nothing to reach
      for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        for (int child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
          const b2AABB& box = fixture->GetAABB(child);
          for (const b2Vec2& corner : {box.lowerBound, box.upperBound, b2Vec2(box.lowerBound.x, box.upperBound.y),
                                       b2Vec2(box.upperBound.x, box.lowerBound.y)}) {
            reach = std::max(reach, (corner - ToB2(origin)).Length());
          }
        }
      }
    }
    return reach;
  }

  bool Accepts(b2Fixture* fixture, std::uint32_t mask) const {
    const auto* collider = reinterpret_cast<const Collider2D*>(fixture->GetUserData().pointer);
    if (!collider) return false;
    if (fixture->IsSensor() && !queriesHitTriggers) return false;
    const int layer = collider->Owner().Layer();
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
  }

  Collider2D* ColliderAt(Vector2 point, std::uint32_t mask) {
    Collider2D* found = nullptr;
    CollidersAt(point, mask, [&](Collider2D* collider) {
      found = collider;
      return false;
    });
    return found;
  }

  // Calls `take` with each collider whose shape meets the circle until it returns false.
  template <typename Take>
  void CollidersInCircle(Vector2 centre, float radius, std::uint32_t mask, const Take& take) {
    struct Query : b2QueryCallback {
      bool ReportFixture(b2Fixture* fixture) override {
        if (!self->Accepts(fixture, mask)) return true;
        const b2Transform identity(b2Vec2(0, 0), b2Rot(0));
        for (int child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
          if (b2TestOverlap(&circle, 0, fixture->GetShape(), child, identity, fixture->GetBody()->GetTransform())) {
            return (*take)(reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer));
          }
        }
        return true;
      }
      World2D* self;
      std::uint32_t mask;
      b2CircleShape circle;
      const Take* take;
    } query;
    query.self = this;
    query.mask = mask;
    query.take = &take;
    query.circle.m_p = ToB2(centre);
    query.circle.m_radius = radius;
    b2AABB box;
    box.lowerBound = ToB2(centre) - b2Vec2(radius, radius);
    box.upperBound = ToB2(centre) + b2Vec2(radius, radius);
    world.QueryAABB(&query, box);
  }

  // Calls `take` with each collider that holds the point (a collider of several fixtures may come more than once)
  // until it returns false.
  template <typename Take>
  void CollidersAt(Vector2 point, std::uint32_t mask, const Take& take) {
    struct Query : b2QueryCallback {
      bool ReportFixture(b2Fixture* fixture) override {
        if (!self->Accepts(fixture, mask) || !fixture->TestPoint(at)) return true;
        return (*take)(reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer));
      }
      World2D* self;
      std::uint32_t mask;
      b2Vec2 at;
      const Take* take;
    } query;
    query.self = this;
    query.mask = mask;
    query.take = &take;
    query.at = ToB2(point);
    b2AABB box;
    box.lowerBound = query.at - b2Vec2(kSmallest, kSmallest);
    box.upperBound = query.at + b2Vec2(kSmallest, kSmallest);
    world.QueryAABB(&query, box);
  }
};

RunLocal<World2D> g_world2d;
World2D& TheWorld2D() { return *g_world2d; }
bool World2D::StillThere() const { return g_world2d.Exists() && &*g_world2d == this; }

void Goodbye::SayGoodbye(b2Joint* joint) {
  for (JointSlot& slot : TheWorld2D().jointWalk) {
    if (slot.entry.joint == joint) slot.entry = {};
  }
}

}  // namespace

namespace detail {

void PhysicsWorld2DAdd(Collider2D& collider) {
  World2D& w = TheWorld2D();
  if (auto [it, made] = w.colliders.try_emplace(&collider); made) w.colliderWalk.push_back({&collider, &it->second});
}

void PhysicsWorld2DRemove(Collider2D& collider) {
  if (!g_world2d.Exists()) return;
  World2D& w = TheWorld2D();
  auto it = w.colliders.find(&collider);
  if (it == w.colliders.end()) return;
  w.DropFixtures(it->second);
  w.DropOwnBody(it->second);
  RemoveSlot(w.colliderWalk, &ColliderSlot::collider, &collider);
  w.colliders.erase(it);
  w.book.Forget(collider);
}

void PhysicsWorld2DAdd(Rigidbody2D& body) {
  World2D& w = TheWorld2D();
  if (auto [it, made] = w.bodies.try_emplace(&body); made) w.bodyWalk.push_back({&body, &it->second});
  ++w.bodiesVersion;
}

void PhysicsWorld2DRemove(Rigidbody2D& body) {
  if (!g_world2d.Exists()) return;
  World2D& w = TheWorld2D();
  auto it = w.bodies.find(&body);
  if (it == w.bodies.end()) return;
  w.DropBody(it->second);
  RemoveSlot(w.bodyWalk, &BodySlot::rb, &body);
  w.bodies.erase(it);
  ++w.bodiesVersion;
}

void PhysicsWorld2DAdd(Joint2D& joint) {
  World2D& w = TheWorld2D();
  if (w.joints.insert(&joint).second) w.jointWalk.push_back({&joint, {}, {}});
}

void PhysicsWorld2DRemove(Joint2D& joint) {
  if (!g_world2d.Exists()) return;
  World2D& w = TheWorld2D();
  if (w.joints.erase(&joint) == 0) return;
  for (const JointSlot& slot : w.jointWalk) {
    if (slot.joint == &joint && slot.entry.joint) w.world.DestroyJoint(slot.entry.joint);
  }
  RemoveSlot(w.jointWalk, &JointSlot::joint, &joint);
}

}  // namespace detail

platform::Transform* RaycastHit2D::transform() const {
  const Collider2D* hit = collider.Get();
  return hit ? &hit->Transform() : nullptr;
}

Vector2 Physics2D::Gravity() { return FromB2(TheWorld2D().world.GetGravity()); }
void Physics2D::SetGravity(Vector2 gravity) { TheWorld2D().world.SetGravity(ToB2(gravity)); }
bool Physics2D::QueriesHitTriggers() { return TheWorld2D().queriesHitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool hit) { TheWorld2D().queriesHitTriggers = hit; }

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) throw IndexError("layer out of range");
  auto& matrix = TheWorld2D().ignore;
  const auto set = [&](int a, int b) { matrix[a] = ignore ? matrix[a] | (1u << b) : matrix[a] & ~(1u << b); };
  set(layer1, layer2);
  set(layer2, layer1);
  // Pairs already in contact are looked at again.
  for (b2Body* body = TheWorld2D().world.GetBodyList(); body; body = body->GetNext()) {
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) fixture->Refilter();
  }
}

bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) throw IndexError("layer out of range");
  return (TheWorld2D().ignore[layer1] & (1u << layer2)) != 0;
}

std::uint32_t Physics2D::GetLayerCollisionMask(int layer) {
  if (layer < 0 || layer >= 32) throw IndexError("layer out of range");
  return ~TheWorld2D().ignore[layer];
}

void Physics2D::SetLayerCollisionMask(int layer, std::uint32_t mask) {
  if (layer < 0 || layer >= 32) throw IndexError("layer out of range");
  for (int other = 0; other < 32; ++other) IgnoreLayerCollision(layer, other, (mask & (1u << other)) == 0);
}

SimulationMode2D Physics2D::SimulationMode() { return TheWorld2D().mode; }
void Physics2D::SetSimulationMode(SimulationMode2D mode) { TheWorld2D().mode = mode; }

std::optional<RaycastHit2D> Physics2D::Linecast(Vector2 start, Vector2 end, std::uint32_t layerMask) {
  const Vector2 delta = end - start;
  return Raycast(start, delta, glm::length(delta), layerMask);
}

std::optional<RaycastHit2D> Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance,
                                               std::uint32_t layerMask) {
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !(distance >= 0)) return std::nullopt;
  World2D& w = TheWorld2D();
  w.SyncAll();
  const float length = glm::length(direction);
  if (Collider2D* inside = w.ColliderAt(origin, layerMask)) {
    const Vector2 back = length > 0 && std::isfinite(length) ? -direction / length : Vector2{0, 0};
    return RaycastHit2D{origin, back, 0, 0, Handle<Collider2D>(inside)};
  }
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  const Vector2 unit = direction / length;
  const float reach = std::min(distance, w.Reach(origin) + 1);
  if (!(reach > 0)) return std::nullopt;
  struct Cast : b2RayCastCallback {
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      if (!self->Accepts(fixture, mask)) return -1;
      if (fraction < best) {
        best = fraction;
        hit = {FromB2(point), FromB2(normal), 0, fraction,
               Handle<Collider2D>(reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer))};
      }
      return fraction;
    }
    World2D* self;
    std::uint32_t mask;
    float best = 2;
    RaycastHit2D hit;
  } cast;
  cast.self = &w;
  cast.mask = layerMask;
  const b2Vec2 from = ToB2(origin);
  const b2Vec2 to = ToB2(origin + unit * reach);
  w.world.RayCast(&cast, from, to);
  if (cast.best > 1) return std::nullopt;
  cast.hit.distance = cast.best * reach;
  // The fraction is of the ray asked for; an endless ray has none to speak of.
  cast.hit.fraction = std::isfinite(distance) && distance > 0 ? cast.hit.distance / distance : 0;
  return cast.hit;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, std::uint32_t layerMask) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
  World2D& w = TheWorld2D();
  w.SyncAll();
  return w.ColliderAt(point, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, std::uint32_t layerMask) {
  std::vector<Collider2D*> found;
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return found;
  World2D& w = TheWorld2D();
  w.SyncAll();
  w.CollidersAt(point, layerMask, [&](Collider2D* collider) {
    if (std::find(found.begin(), found.end(), collider) == found.end()) found.push_back(collider);
    return true;
  });
  return found;
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, std::uint32_t layerMask) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !(radius >= 0) || !std::isfinite(radius)) return nullptr;
  World2D& w = TheWorld2D();
  w.SyncAll();
  Collider2D* found = nullptr;
  w.CollidersInCircle(point, radius, layerMask, [&](Collider2D* collider) {
    found = collider;
    return false;
  });
  return found;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, std::uint32_t layerMask) {
  std::vector<Collider2D*> found;
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !(radius >= 0) || !std::isfinite(radius)) return found;
  World2D& w = TheWorld2D();
  w.SyncAll();
  w.CollidersInCircle(point, radius, layerMask, [&](Collider2D* collider) {
    if (std::find(found.begin(), found.end(), collider) == found.end()) found.push_back(collider);
    return true;
  });
  return found;
}

int Rigidbody2D::GetContacts(std::vector<ContactPoint2D>& contacts) const {
  contacts.clear();
  if (!g_world2d.Exists()) return 0;
  World2D& w = TheWorld2D();
  const auto it = w.bodies.find(const_cast<Rigidbody2D*>(this));
  if (it == w.bodies.end() || !it->second.body) return 0;
  b2Body* body = it->second.body;
  for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
    b2Contact* contact = edge->contact;
    if (!contact->IsTouching() || contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) continue;
    const bool own = contact->GetFixtureA()->GetBody() == body;
    b2Fixture* mine = own ? contact->GetFixtureA() : contact->GetFixtureB();
    b2Fixture* theirs = own ? contact->GetFixtureB() : contact->GetFixtureA();
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    // The library's normal points from A to B; the body's points away from the other collider.
    const Vector2 normal = own ? -FromB2(manifold.normal) : FromB2(manifold.normal);
    for (int i = 0; i < contact->GetManifold()->pointCount && i < b2_maxManifoldPoints; ++i) {
      contacts.push_back({FromB2(manifold.points[i]), normal, manifold.separations[i],
                          Handle<Component>(reinterpret_cast<Collider2D*>(mine->GetUserData().pointer)),
                          Handle<Component>(reinterpret_cast<Collider2D*>(theirs->GetUserData().pointer))});
    }
  }
  return static_cast<int>(contacts.size());
}

void Physics2D::Simulate(float seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  TheWorld2D().Step(seconds);
}

std::size_t Physics2D::ContactCount() { return TheWorld2D().book.Count(); }

}  // namespace platform
