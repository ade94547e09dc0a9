// A ground whose mesh collider takes a new mesh while bodies stand on it: a ring with a small hole in its middle,
// kinematic boxes on it that a trigger around the hole senses at every step, and a gap that moves under a box once it
// has turned dynamic, so that it falls through into a trigger below the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace platform {
namespace {

class StayCounter : public Behaviour {
  HRX_OBJECT(StayCounter, Behaviour, "test::StayCounter")

 public:
  int stays = 0;
  int enters = 0;
  void OnTriggerStay(Component&) override { ++stays; }
  void OnTriggerEnter(Component&) override { ++enters; }
};
HRX_REGISTER(StayCounter);

class MeshGroundTest : public hrx::test::ClientTest {
 protected:
  static constexpr int kSegments = 20;
  static constexpr float kOuter = 10;
  static constexpr float kInner = 0.05f;

  // Inner rim vertices at `centre`, `inner` from it; outer rim at the origin.
  static std::vector<Vector3> RingVertices(Vector3 centre, float inner) {
    std::vector<Vector3> v(2 * kSegments);
    for (int i = 0; i < kSegments; ++i) {
      const float a = -static_cast<float>(i) * 6.2831855f / kSegments;
      v[i] = centre + Vector3(std::cos(a) * inner, 0, std::sin(a) * inner);
      v[kSegments + i] = {std::cos(a) * kOuter, 0, std::sin(a) * kOuter};
    }
    return v;
  }

  Mesh& MakeGround() {
    Mesh& mesh = Mesh::Create("ring");
    mesh.SetVertices(RingVertices({0, 0, 0}, kInner));
    std::vector<std::uint32_t> t;
    for (std::uint32_t i = 0; i < kSegments; ++i) {
      const std::uint32_t j = (i + 1) % kSegments;
      t.insert(t.end(), {i, kSegments + i, kSegments + j, i, kSegments + j, j});
    }
    mesh.SetTriangles(t);
    SceneObject::Create("ground").AddComponent<MeshCollider>().sharedMesh = &mesh;
    return mesh;
  }

  Rigidbody& Box(Vector3 at, float size, bool kinematic) {
    auto& object = SceneObject::Create("box");
    object.Transform().SetPosition(at);
    object.AddComponent<BoxCollider>().size = {size, size, size};
    auto& body = object.AddComponent<Rigidbody>();
    body.SetIsKinematic(kinematic);
    return body;
  }

  StayCounter& Trigger(Vector3 at, Vector3 size) {
    auto& object = SceneObject::Create("trigger");
    object.Transform().SetPosition(at);
    auto& box = object.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    return object.AddComponent<StayCounter>();
  }
};

TEST_F(MeshGroundTest, ABodyFallsOnlyOnceTheGapIsMovedUnderIt) {
  Mesh& ground = MakeGround();
  const Vector3 spot{0.5f, 0.021f, 0};
  Rigidbody& box = Box(spot, 0.04f, false);
  StepFrames(60);
  // Thin triangles and a margin-free box let it settle a little into the ring; it is held up all the same.
  EXPECT_GT(box.Transform().Position().y, 0.0f) << "rests on the ring beside the hole";
  EXPECT_NEAR(box.Velocity().y, 0, 0.05f);

  // The rim moves under the box and widens past it: the next step meets the new triangles.
  ground.SetVertices(RingVertices({0.5f, 0, 0}, 0.1f));
  StepFrames(30);
  EXPECT_LT(box.Transform().Position().y, -0.2f) << "fell through the moved gap";
}

TEST_F(MeshGroundTest, StandingTriggersReportKinematicBodiesAtEveryStepAndCatchReleasedOnes) {
  MakeGround();
  Rigidbody& box = Box({0, 0.03f, 0}, 0.04f, true);
  StayCounter& around = Trigger({0, 0.03f, 0}, {0.3f, 0.1f, 0.3f});
  StayCounter& below = Trigger({0, -0.3f, 0}, {0.5f, 0.2f, 0.5f});
  StepFrames(20);
  EXPECT_GE(around.stays, 10) << "a kinematic body in a standing trigger is reported while it stays";
  EXPECT_NEAR(box.Transform().Position().y, 0.03f, 1e-4f) << "kinematic bodies do not fall";

  box.SetIsKinematic(false);
  StepFrames(40);
  EXPECT_EQ(below.enters, 1) << "the released body dropped through the hole into the trigger below";
}

}  // namespace
}  // namespace platform
