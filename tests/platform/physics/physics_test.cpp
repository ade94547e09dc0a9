// Ray casts against the colliders of the scene: boxes and meshes where their objects stand, layer masks, and
// colliders that are disabled, inactive or destroyed.
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/scene/layers.h"
#include "support/client_test.h"

namespace platform {
namespace {

constexpr float kTolerance = 1e-3f;

class PhysicsTest : public hrx::test::ClientTest {
 protected:
  // A box of `size` whose object stands at `position`.
  BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size = {2, 2, 2}) {
    auto& object = SceneObject::Create(name);
    object.Transform().SetPosition(position);
    auto& box = object.AddComponent<BoxCollider>();
    box.size = size;
    return box;
  }

  // A ground square of side 2 * half in the plane y = 0 around the object, as two triangles.
  MeshCollider& Ground(const std::string& name, float half) {
    auto& mesh = Mesh::Create(name);
    mesh.SetVertices({{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}});
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    auto& collider = SceneObject::Create(name).AddComponent<MeshCollider>();
    collider.sharedMesh = &mesh;
    return collider;
  }

  static Ray Down(float x, float z) { return {{x, 100, z}, {0, -1, 0}}; }
};

TEST_F(PhysicsTest, TheNearestColliderOnTheRayIsHit) {
  Box("near", {0, 0, 10});
  Box("far", {0, 0, 20});
  const auto hit = Physics::Raycast({{0, 0, 0}, {0, 0, 5}});  // a direction of any length
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->transform()->Owner().Name(), "near");
  EXPECT_NEAR(hit->distance, 9, kTolerance);
  EXPECT_NEAR(hit->point.z, 9, kTolerance);
  EXPECT_NEAR(hit->normal.z, -1, kTolerance);

  const auto all = Physics::RaycastAll({{0, 0, 0}, {0, 0, 1}});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].transform()->Owner().Name(), "near");
  EXPECT_EQ(all[1].transform()->Owner().Name(), "far");
  EXPECT_NEAR(all[1].distance, 19, kTolerance);
}

TEST_F(PhysicsTest, MissesBeyondTheLengthBesideTheRayAndBehindItsOrigin) {
  Box("box", {0, 0, 10});
  struct Case {
    const char* what;
    Ray ray;
    float maxDistance;
  };
  for (const Case& c :
       {Case{"too short", {{0, 0, 0}, {0, 0, 1}}, 8.5f}, Case{"beside", {{3, 0, 0}, {0, 0, 1}}, 100},
        Case{"behind", {{0, 0, 15}, {0, 0, 1}}, 100}, Case{"zero direction", {{0, 0, 0}, {0, 0, 0}}, 100}}) {
    EXPECT_FALSE(Physics::Raycast(c.ray, c.maxDistance)) << c.what;
    EXPECT_TRUE(Physics::RaycastAll(c.ray, c.maxDistance).empty()) << c.what;
  }
  EXPECT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, 9.5f));
  EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, 9.5f, 0)) << "an empty mask";
}

TEST_F(PhysicsTest, LayerMasksChooseTheLayersThatCount) {
  BoxCollider& near = Box("near", {0, 0, 10});
  Box("far", {0, 0, 20});
  near.Owner().SetLayer(9);
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  EXPECT_EQ(Physics::Raycast(ray, Physics::kInfinity, 1u << 9)->transform()->Owner().Name(), "near");
  EXPECT_EQ(Physics::Raycast(ray, Physics::kInfinity, ~(1u << 9))->transform()->Owner().Name(), "far");
  // The default mask leaves out "Ignore Raycast" alone.
  near.Owner().SetLayer(Layers::NameToLayer("Ignore Raycast"));
  EXPECT_EQ(Physics::Raycast(ray)->transform()->Owner().Name(), "far");
  EXPECT_EQ(Physics::RaycastAll(ray).size(), 1u);
}

TEST_F(PhysicsTest, DisabledInactiveAndDestroyedCollidersAreNotHit) {
  BoxCollider& box = Box("box", {0, 0, 10});
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  ASSERT_TRUE(Physics::Raycast(ray));
  box.enabled = false;
  EXPECT_FALSE(Physics::Raycast(ray)) << "disabled";
  box.enabled = true;
  auto& parent = SceneObject::Create("parent");
  box.Transform().SetParent(&parent.Transform());
  parent.SetActive(false);
  EXPECT_FALSE(Physics::Raycast(ray)) << "inactive parent";
  parent.SetActive(true);
  ASSERT_TRUE(Physics::Raycast(ray));

  // Destroyed: not hit at once, and still not once the frame has freed it.
  const Handle<BoxCollider> handle(&box);
  SceneObject::Destroy(&parent);
  EXPECT_FALSE(Physics::Raycast(ray)) << "destroyed this frame";
  StepFrame();
  EXPECT_FALSE(handle);
  EXPECT_FALSE(Physics::Raycast(ray)) << "freed";
  // A destroyed collider component alone, on an object that stays.
  BoxCollider& second = Box("second", {0, 0, 10});
  SceneObject::Destroy(&second);
  EXPECT_FALSE(Physics::Raycast(ray));
  StepFrame();
  EXPECT_FALSE(Physics::Raycast(ray));
}

TEST_F(PhysicsTest, CollidersFollowTheirObjectsAndShapes) {
  BoxCollider& box = Box("box", {0, 0, 10});
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  box.Transform().SetPosition({0, 0, 30});
  EXPECT_NEAR(Physics::Raycast(ray)->distance, 29, kTolerance);
  box.Transform().SetLocalScale({1, 1, 3});
  EXPECT_NEAR(Physics::Raycast(ray)->distance, 27, kTolerance) << "scaled";
  box.center = {0, 0, -5};
  EXPECT_NEAR(Physics::Raycast(ray)->distance, 12, kTolerance) << "the centre is scaled too";
  box.center = {0, 0, 0};
  box.size = {2, 2, 10};
  EXPECT_NEAR(Physics::Raycast(ray)->distance, 15, kTolerance) << "resized";
  box.Transform().SetRotation(Euler({0, 90, 0}));
  EXPECT_NEAR(Physics::Raycast(ray)->distance, 29, kTolerance) << "turned";
}

// Something that pops up from nothing: a collider whose object grows from a scale of zero (on every axis or on one)
// is met at its full size once it has grown.
TEST_F(PhysicsTest, AColliderGrownFromZeroScaleIsMetAtItsNewSize) {
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  for (const Vector3& start : {Vector3{0, 0, 0}, Vector3{1, 1, 0}, Vector3{0, 1, 1}}) {
    BoxCollider& box = Box("box", {0, 0, 10});
    box.Transform().SetLocalScale(start);
    Physics::Raycast(ray);  // the world takes the collider up while it is flat
    box.Transform().SetLocalScale({1, 1, 1});
    const auto hit = Physics::Raycast(ray);
    ASSERT_TRUE(hit) << start.x << " " << start.y << " " << start.z;
    EXPECT_NEAR(hit->distance, 9, kTolerance);
    box.Transform().SetLocalScale({2, 2, 2});
    EXPECT_NEAR(Physics::Raycast(ray)->distance, 8, kTolerance) << "and goes on growing";
    SceneObject::DestroyImmediate(&box.Owner());
  }
  MeshCollider& ground = Ground("ground", 1);
  ground.Transform().SetLocalScale({0, 0, 0});
  Physics::Raycast(Down(0, 0));
  ground.Transform().SetLocalScale({3, 1, 3});
  const auto onGround = Physics::Raycast(Down(2.5f, 0));
  ASSERT_TRUE(onGround) << "a mesh grown from nothing";
  EXPECT_NEAR(onGround->point.y, 0, kTolerance);
}

TEST_F(PhysicsTest, MeshCollidersAreHitOnEitherFaceAndTakeUpMeshChanges) {
  MeshCollider& ground = Ground("ground", 5);
  auto hit = Physics::Raycast(Down(1, 2));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.x, 1, kTolerance);
  EXPECT_NEAR(hit->point.y, 0, kTolerance);
  EXPECT_NEAR(hit->point.z, 2, kTolerance);
  EXPECT_NEAR(hit->distance, 100, kTolerance);
  EXPECT_TRUE(Physics::Raycast({{1, -50, 2}, {0, 1, 0}})) << "from below";
  EXPECT_FALSE(Physics::Raycast(Down(6, 0)));

  ground.Transform().SetPosition({10, 3, 0});
  ground.Transform().SetLocalScale({2, 1, 2});
  hit = Physics::Raycast(Down(19, 0));
  ASSERT_TRUE(hit) << "moved and scaled";
  EXPECT_NEAR(hit->point.y, 3, kTolerance);
  EXPECT_FALSE(Physics::Raycast(Down(-1, 0)));

  Mesh& mesh = *ground.sharedMesh;
  mesh.SetVertices({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
  EXPECT_FALSE(Physics::Raycast(Down(19, 0))) << "a smaller mesh";
  EXPECT_TRUE(Physics::Raycast(Down(11, 0)));
  mesh.SetLines({0, 1});
  EXPECT_FALSE(Physics::Raycast(Down(11, 0))) << "lines have no shape";
  ground.sharedMesh = nullptr;
  EXPECT_FALSE(Physics::Raycast(Down(11, 0))) << "no mesh";
}

TEST_F(PhysicsTest, ALineCastHitsOnlyWithinItsSegment) {
  Box("box", {0, 0, 10});
  const auto hit = Physics::Linecast({0, 0, 0}, {0, 0, 20});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9, kTolerance);
  EXPECT_NEAR(hit->normal.z, -1, kTolerance);
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 8.5f}));
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 0})) << "a segment of no length";
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 20}, 1u << 9));
}

TEST_F(PhysicsTest, ASphereOverlapFindsTheCollidersItTouchesByLayerUpToTheLimit) {
  Box("a", {0, 0, 0});
  Box("b", {4, 0, 0});
  Box("c", {0, 0, 30}).Owner().SetLayer(9);
  MeshCollider& ground = Ground("ground", 50);
  ground.Owner().Transform().SetPosition({0, -20, 0});
  auto names = [](const std::vector<Handle<Collider>>& found) {
    std::vector<std::string> out;
    for (const auto& collider : found) out.emplace_back(collider->Owner().Name());
    std::sort(out.begin(), out.end());
    return out;
  };
  // Between the two boxes (faces at x = 1 and x = 3), a sphere of radius 1.5 reaches both; of 0.5, neither.
  EXPECT_EQ(names(Physics::OverlapSphere({2, 0, 0}, 1.5f)), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(Physics::OverlapSphere({2, 0, 0}, 0.5f).empty());
  EXPECT_EQ(Physics::OverlapSphere({2, 0, 0}, 1.5f, Physics::kDefaultRaycastLayers, 1).size(), 1u);
  // The mesh's triangles count, and the layer mask chooses.
  EXPECT_EQ(names(Physics::OverlapSphere({10, -18, 10}, 3)), (std::vector<std::string>{"ground"}));
  EXPECT_TRUE(Physics::OverlapSphere({10, -18, 10}, 1.5f).empty());
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 30}, 2, ~(1u << 9)).empty());
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 30}, 2, 1u << 9)), (std::vector<std::string>{"c"}));
  // A box inside the sphere, with no face near its surface, still overlaps.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.5f, ~(1u << 9))), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace platform
