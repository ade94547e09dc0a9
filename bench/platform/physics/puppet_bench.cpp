// The puppet's promise, as a ratio of two measurements in one run: a physics step of 10 active puppets of 12
// muscles following their animation (the bones posed for the step, the targets read, the pins and the muscles'
// drives set, the world stepped, the bodies written back and the bones mapped onto them) against Bullet's own step
// of the same bodies and six-axis joints built directly, their drives holding fixed targets and each root held in
// place by its joint (at most 1.5). Neither world has a ground, so neither has contacts to solve.
#include <benchmark/benchmark.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/physics/physics.h"
#include "platform/physics/puppet.h"
#include "platform/scene/frame_loop.h"
#include "support/ratios.h"

namespace {

// Two benchmarks build the same ten figures from one Skeleton() table, so shapes, masses and joint
// limits agree on both sides. The first goes through scene transforms and the Puppet component,
// with Animate supplying a fresh pose before each physics step. The second creates Bullet bodies
// and joints by hand and calls the world's step alone. Both take 50 untimed steps before the
// timing loop. The initializer at the end registers the comparison by benchmark name, so renaming
// either function means changing its string there too.
constexpr int kPuppets = 10;
constexpr float kStep = 0.02f;
constexpr float kSpring = 400;
constexpr float kDamper = 20;

// One bone of the skeleton: where it sits on its parent, and its part.
struct Bone {
  const char* name;
  const char* parent;
  platform::Vector3 offset;
  platform::RagdollShape shape;
  platform::Vector3 center;
  float radius;
  float height;
  int direction;
  float mass;
};

// The order of the rows matters. A parent must come before its children, because both benchmarks
// look it up among the bones already created, and Animate addresses rows by index: 4 and 5 are the
// left arm, 8 and 9 the left leg. Inserting or moving a row means updating those indices.
const std::vector<Bone>& Skeleton() {
  using S = platform::RagdollShape;
  static const std::vector<Bone> bones = {
      {"hips", "", {0, 1, 0}, S::kCapsule, {0, 0, 0}, 0.12f, 0.3f, 0, 8},
      {"spine", "hips", {0, 0.25f, 0}, S::kCapsule, {0, 0.12f, 0}, 0.11f, 0.3f, 1, 6},
      {"chest", "spine", {0, 0.25f, 0}, S::kCapsule, {0, 0.12f, 0}, 0.12f, 0.3f, 1, 6},
      {"head", "chest", {0, 0.3f, 0}, S::kSphere, {0, 0.1f, 0}, 0.1f, 0, 1, 3},
      {"upperArmL", "chest", {-0.2f, 0.2f, 0}, S::kCapsule, {-0.14f, 0, 0}, 0.05f, 0.28f, 0, 2},
      {"lowerArmL", "upperArmL", {-0.28f, 0, 0}, S::kCapsule, {-0.13f, 0, 0}, 0.045f, 0.26f, 0, 1.5f},
      {"upperArmR", "chest", {0.2f, 0.2f, 0}, S::kCapsule, {0.14f, 0, 0}, 0.05f, 0.28f, 0, 2},
      {"lowerArmR", "upperArmR", {0.28f, 0, 0}, S::kCapsule, {0.13f, 0, 0}, 0.045f, 0.26f, 0, 1.5f},
      {"upperLegL", "hips", {-0.1f, -0.05f, 0}, S::kCapsule, {0, -0.2f, 0}, 0.07f, 0.4f, 1, 5},
      {"lowerLegL", "upperLegL", {0, -0.4f, 0}, S::kCapsule, {0, -0.2f, 0}, 0.06f, 0.4f, 1, 4},
      {"upperLegR", "hips", {0.1f, -0.05f, 0}, S::kCapsule, {0, -0.2f, 0}, 0.07f, 0.4f, 1, 5},
      {"lowerLegR", "upperLegR", {0, -0.4f, 0}, S::kCapsule, {0, -0.2f, 0}, 0.06f, 0.4f, 1, 4},
  };
  return bones;
}

constexpr float kTwist = 30;
constexpr float kSwing = 60;

// Puppets stand 2 m apart along x. In the rest pose an arm reaches 0.2 + 0.28 + 0.26 = 0.74 m from
// the centre line, which leaves about half a metre between neighbours.
platform::Vector3 PuppetOrigin(int i) { return {i * 2.0f, 0, 0}; }

// The animation: arms and legs swing, the spine turns.
void Animate(const std::vector<platform::Transform*>& bones, float t) {
  // One sine drives all the joints, so they swing in step. Elbows run from 10 to 50 degrees and
  // knees from 0 to 40, with the left and right knees in opposite phase.
  const float s = std::sin(t * 3);
  bones[1]->SetLocalRotation(platform::Euler(0, 10 * s, 0));
  bones[4]->SetLocalRotation(platform::Euler(0, 0, -20 - 20 * s));
  bones[6]->SetLocalRotation(platform::Euler(0, 0, 20 + 20 * s));
  bones[5]->SetLocalRotation(platform::Euler(0, 30 + 20 * s, 0));
  bones[7]->SetLocalRotation(platform::Euler(0, -30 - 20 * s, 0));
  bones[8]->SetLocalRotation(platform::Euler(25 * s, 0, 0));
  bones[10]->SetLocalRotation(platform::Euler(-25 * s, 0, 0));
  bones[9]->SetLocalRotation(platform::Euler(20 + 20 * s, 0, 0));
  bones[11]->SetLocalRotation(platform::Euler(20 - 20 * s, 0, 0));
}

void BM_PuppetStep(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  struct Character {
    platform::Puppet* puppet;
    std::vector<platform::Transform*> bones;
  };
  std::vector<Character> characters;
  for (int p = 0; p < kPuppets; ++p) {
    auto& root = platform::SceneObject::Create("character");
    root.Transform().SetPosition(PuppetOrigin(p));
    auto& model = platform::SceneObject::Create("model", &root.Transform());
    Character c;
    std::vector<platform::RagdollPart> parts;
    for (const Bone& bone : Skeleton()) {
      platform::Transform* parent = &model.Transform();
      // The search covers only this character's bones, since every character repeats the same
      // names. The hips have an empty parent name that matches nothing, so they stay directly
      // under the model.
      for (std::size_t i = 0; i < c.bones.size(); ++i) {
        if (c.bones[i]->Owner().Name() == bone.parent) parent = c.bones[i];
      }
      auto& object = platform::SceneObject::Create(bone.name, parent);
      object.Transform().SetLocalPosition(bone.offset);
      c.bones.push_back(&object.Transform());
      platform::RagdollPart part;
      part.bone = bone.name;
      part.parent = bone.parent;
      part.shape = bone.shape;
      part.center = bone.center;
      part.radius = bone.radius;
      part.height = bone.height;
      part.direction = bone.direction;
      part.mass = bone.mass;
      part.lowTwist = -kTwist;
      part.highTwist = kTwist;
      part.swing1 = kSwing;
      part.swing2 = kSwing;
      parts.push_back(part);
    }
    auto& holder = platform::SceneObject::Create("puppet", &root.Transform());
    c.puppet = &holder.AddComponent<platform::Puppet>();
    c.puppet->targetRoot = &model.Transform();
    c.puppet->parts = parts;
    c.puppet->muscleSpring = kSpring;
    c.puppet->muscleDamper = kDamper;
    c.puppet->Build();
    characters.push_back(c);
  }
  float t = 0;
  // The order inside a step is essential. Targets are read after Animate, or the muscles would
  // chase the previous pose, and bones are mapped only once the bodies have moved. All characters
  // are prepared before the single Simulate call, which advances them together. The time t runs on
  // from the warm-up into the timed steps, so the motion has no jump.
  const auto step = [&] {
    t += kStep;
    for (Character& c : characters) {
      c.puppet->RestoreBones();
      Animate(c.bones, t);
      c.puppet->ReadTargets();
    }
    platform::Physics::Simulate(kStep);
    for (Character& c : characters) c.puppet->MapBones();
  };
  // Fifty steps of 0.02 s give one simulated second for the puppets to settle into the motion
  // before timing starts.
  for (int i = 0; i < 50; ++i) step();
  for (auto _ : state) step();
  float drift = 0;
  // Checked after timing, so it adds nothing to the figure. It takes the largest gap between a
  // puppet's first muscle and its target; at 0.2 m or more the run is marked as an error, and the
  // shared main then prints the ratio as not measured.
  for (Character& c : characters) {
    const platform::PuppetMuscle& root = c.puppet->Muscles().front();
    drift = std::max(drift, platform::Distance(root.body->Position(), root.targetPosition));
  }
  state.counters["root_drift_m"] = drift;
  if (!(drift < 0.2f)) state.SkipWithError("the puppets did not follow their animation");
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_PuppetStep)->Unit(benchmark::kMicrosecond);

// Bodies of one puppet never touch, as the platform's muscles do not.
struct SamePuppetApart : btOverlapFilterCallback {
  // Once installed, this callback replaces Bullet's own group and mask test for pairs. Bodies
  // carry the puppet's number plus one in user index 3, so equal values mean the same puppet.
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    return oa->getUserIndex3() != ob->getUserIndex3();
  }
};

void BM_BulletStep(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0, -9.81f, 0));
  SamePuppetApart apart;
  world.getPairCache()->setOverlapFilterCallback(&apart);
  // Bullet keeps raw pointers, so these vectors own everything the world uses. Their order counts:
  // destruction runs backwards, so joints go before the bodies they link, bodies before their
  // compounds, and compounds before the child shapes.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCompoundShape>> compounds;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
  const float twist = kTwist * platform::kDeg2Rad;
  const float swing = kSwing * platform::kDeg2Rad;
  for (int p = 0; p < kPuppets; ++p) {
    std::vector<btRigidBody*> own;
    std::vector<btVector3> at;
    for (const Bone& bone : Skeleton()) {
      int parent = -1;
      for (std::size_t i = 0; i < own.size(); ++i) {
        if (std::string(Skeleton()[i].name) == bone.parent) parent = static_cast<int>(i);
      }
      const platform::Vector3 o = PuppetOrigin(p);
      // No bone is rotated at the start, so a world position is just the sum of offsets up the
      // chain. The head, for example, starts at 1 + 0.25 + 0.25 + 0.3 = 1.8 m.
      const btVector3 position = (parent >= 0 ? at[static_cast<std::size_t>(parent)] : btVector3(o.x, o.y, o.z)) +
                                 btVector3(bone.offset.x, bone.offset.y, bone.offset.z);
      at.push_back(position);
      if (bone.shape == platform::RagdollShape::kSphere) {
        shapes.push_back(std::make_unique<btSphereShape>(bone.radius));
      } else {
        // The table gives a capsule's full height, while Bullet wants only the part between the
        // caps. The hips give 0.3 - 2 * 0.12 = 0.06; the clamp covers a height shorter than the
        // two caps.
        const float cylinder = std::max(0.0f, bone.height - 2 * bone.radius);
        if (bone.direction == 0) {
          shapes.push_back(std::make_unique<btCapsuleShapeX>(bone.radius, cylinder));
        } else {
          shapes.push_back(std::make_unique<btCapsuleShape>(bone.radius, cylinder));
        }
      }
      // The compound shifts the shape by the bone's centre while the body's origin stays on the
      // bone itself, which is why the joint's frame on this body can be the identity.
      compounds.push_back(std::make_unique<btCompoundShape>());
      compounds.back()->addChildShape(
          btTransform(btQuaternion::getIdentity(), btVector3(bone.center.x, bone.center.y, bone.center.z)),
          shapes.back().get());
      btVector3 inertia;
      compounds.back()->calculateLocalInertia(bone.mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(bone.mass, nullptr, compounds.back().get(), inertia);
      info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), position);
      bodies.push_back(std::make_unique<btRigidBody>(info));
      bodies.back()->setUserIndex3(p + 1);
      bodies.back()->setActivationState(DISABLE_DEACTIVATION);  // animated puppets never rest
      world.addRigidBody(bodies.back().get());
      own.push_back(bodies.back().get());
      btRigidBody& body = *bodies.back();
      btRigidBody& other = parent >= 0 ? *own[static_cast<std::size_t>(parent)] : btTypedConstraint::getFixedBody();
      const btTransform frameB = btTransform::getIdentity();
      // The body's start pose seen from its parent, so each joint begins with no error to correct.
      // The left thigh gets (-0.1, -0.05, 0) from the hips; a root gets its world position,
      // because the fixed body sits at the origin.
      const btTransform frameA = other.getWorldTransform().inverse() * body.getWorldTransform();
      joints.push_back(std::make_unique<btGeneric6DofSpring2Constraint>(other, body, frameA, frameB));
      btGeneric6DofSpring2Constraint& joint = *joints.back();
      // Equal limits lock an axis, so the three linear axes hold the bone at its joint.
      for (int i = 0; i < 3; ++i) joint.setLimit(i, 0, 0);
      joint.setLimit(3, -twist, twist);
      joint.setLimit(4, -swing, swing);
      joint.setLimit(5, -swing, swing);
      if (parent < 0) {
        // A lower limit above the upper one frees an axis in Bullet. The root can therefore turn
        // without limits while its position stays locked.
        for (int i = 3; i < 6; ++i) joint.setLimit(i, 1, -1);
      }
      // Gains scale with mass: the 8 kg hips get a stiffness of 3200 and a damping of 160. The
      // resting angle of 0.2 rad, about 11 degrees, lies inside the 30 degree twist limit but away
      // from the start pose, so the springs have work to do.
      for (int i = 3; i < 6; ++i) {
        joint.enableSpring(i, true);
        joint.setStiffness(i, kSpring * bone.mass);
        joint.setDamping(i, kDamper * bone.mass);
        joint.setEquilibriumPoint(i, 0.2f);
      }
      world.addConstraint(&joint, true);
    }
  }
  // With zero substeps allowed, Bullet takes exactly one step of the length given, which matches
  // one Simulate call per iteration on the other side.
  for (int i = 0; i < 50; ++i) world.stepSimulation(kStep, 0, kStep);
  for (auto _ : state) world.stepSimulation(kStep, 0, kStep);
  // The world is declared before the vectors and so outlives their contents; it must let go of
  // them here. Joints leave first, while the bodies they refer to are still registered.
  for (auto& joint : joints) world.removeConstraint(joint.get());
  for (auto& body : bodies) world.removeRigidBody(body.get());
}
BENCHMARK(BM_BulletStep)->Unit(benchmark::kMicrosecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  // Runs during static initialization, so the promise is already listed when main prints. The
  // measured name comes first and its time is divided by the second's.
  hrx::bench::TimeRatio("10 active puppets following their animation", "BM_PuppetStep", "BM_BulletStep",
                        hrx::bench::AtMost(1.5));
  return true;
}();

}  // namespace
