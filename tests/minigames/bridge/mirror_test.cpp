// The 3D mirrors and visual copies at their edges: a member deleted without an obstacle gives its mirror back in the
// next physics step, a second mirror for one member replaces the first, and a copy whose member is hidden stays
// hidden, as it no longer steps, until it is made again.
#include <gtest/gtest.h>

#include <utility>

#include "bridge_fixture.h"
#include "minigames/bridge/mirror/mirror_world.h"
#include "platform/render/renderers.h"

namespace hrx::test::bridge {
namespace {

class MirrorTest : public BridgeGameTest {
 protected:
  void SetUp() override {
    BridgeGameTest::SetUp();
    auto& managers = root_->Transform().Find("Managers")->Owner();
    world_ = &managers.AddComponent<Q::Physic3DWorldMgr>();
    copies_ = &managers.AddComponent<Q::CopyMgr>();
    StartGame();
  }
  // A wooden member's stand-in: a renderer and the mirror hook at (4, 2).
  platform::SceneObject& Member(const std::string& name) {
    auto& source = platform::SceneObject::Create(name);
    source.Transform().SetPosition({4, 2, 0});
    source.AddComponent<platform::MeshRenderer>();
    source.AddComponent<Q::PhysicObject2D>();
    return source;
  }
  Q::PhysicObject3D* Mirror(platform::SceneObject& source) {
    return world_->CreateNew3DPhyObject("Wood-P3D", *source.GetComponent<Q::PhysicObject2D>(),
                                        Q::Physic3DWorldMgr::ColliderType::kBox, {0, 0, 3}, 14);
  }

  Q::Physic3DWorldMgr* world_ = nullptr;
  Q::CopyMgr* copies_ = nullptr;
};

// The mirror keeps its clone's disabled PhysicObject2D: that one must not count as the car a car's own mirror rides.
TEST_F(MirrorTest, AMemberDeletedWithoutAnObstacleGivesItsMirrorBackInTheNextPhysicsStep) {
  auto& source = Member("Wood");
  Q::PhysicObject3D* mirror = Mirror(source);
  ASSERT_NE(mirror, nullptr);
  StepFrame();
  ASSERT_TRUE(mirror->Owner().ActiveInHierarchy());
  bool hit = false;
  source.GetComponent<Q::PhysicObject2D>()->onDestro = [&hit] { hit = true; };
  platform::SceneObject::Destroy(&source);
  StepFrames(2);
  EXPECT_FALSE(mirror->Owner().ActiveInHierarchy()) << "back in its pool";
  EXPECT_FALSE(mirror->p2d) << "it follows nothing";
  EXPECT_FALSE(hit) << "no obstacle destroyed it";
}

TEST_F(MirrorTest, ASecondMirrorForOneMemberReplacesTheFirst) {
  auto& source = Member("Wood");
  Q::PhysicObject3D* first = Mirror(source);
  ASSERT_NE(first, nullptr);
  Q::PhysicObject3D* second = Mirror(source);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(world_->dict.size(), 1u) << "one entry a member";
  EXPECT_EQ(world_->dict.begin()->second.Get(), second);
  EXPECT_TRUE(second->Owner().ActiveInHierarchy());
  int following = 0;
  for (platform::Transform* child : world_->Transform().Children()) {
    auto* mirror = child->Owner().GetComponent<Q::PhysicObject3D>();
    following += mirror && child->Owner().ActiveSelf() ? 1 : 0;
  }
  EXPECT_EQ(following, 1) << "the first went back to its pool";
  StepFrame();
  EXPECT_EQ(second->Transform().Position(), platform::Vector3(4, 2, 3));
}

// Without a parent for returned objects the pool leaves the first mirror where it is, still active: it must follow
// nothing once replaced.
TEST_F(MirrorTest, AReplacedMirrorStopsFollowingWhereThePoolsKeepNoParent) {
  Z::ZelGame::GetMgr<Z::ZelPoolMgr>()->poolDefaultParent = {};
  auto& source = Member("Wood");
  Q::PhysicObject3D* first = Mirror(source);
  ASSERT_NE(first, nullptr);
  platform::Handle<Q::PhysicObject3D> old(first);
  Q::PhysicObject3D* second = Mirror(source);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  EXPECT_FALSE(first->p2d) << "the replaced mirror follows nothing";
  source.Transform().SetPosition({7, 1, 0});
  StepFrames(2);
  EXPECT_EQ(second->Transform().Position(), platform::Vector3(7, 1, 3));
  if (old) EXPECT_NE(old->Transform().Position(), platform::Vector3(7, 1, 3)) << "only the new mirror moved along";
}

TEST_F(MirrorTest, ACopyWhoseMemberIsHiddenStaysHiddenUntilMadeAgain) {
  auto& source = Member("Wood");
  platform::Handle<Q::Copy2D> copy;
  Q::Copy2D* made = copies_->CreateCopy2("Wood-Copy", *source.GetComponent<platform::MeshRenderer>(), nullptr, copy);
  ASSERT_NE(made, nullptr);
  StepFrame();
  ASSERT_TRUE(made->Owner().ActiveSelf());
  source.SetActive(false);
  StepFrame();
  EXPECT_FALSE(made->Owner().ActiveSelf()) << "hidden with its member";
  source.SetActive(true);
  StepFrames(3);
  EXPECT_FALSE(made->Owner().ActiveSelf()) << "an inactive copy no longer steps";
  EXPECT_EQ(copies_->CreateCopy2("Wood-Copy", *source.GetComponent<platform::MeshRenderer>(), nullptr, copy), nullptr)
      << "the handle still holds the live copy";
  copy = {};
  Q::Copy2D* again = copies_->CreateCopy2("Wood-Copy", *source.GetComponent<platform::MeshRenderer>(), nullptr, copy);
  ASSERT_NE(again, nullptr);
  StepFrame();
  EXPECT_TRUE(again->Owner().ActiveSelf()) << "made again, it shows";
}

TEST_F(MirrorTest, ACopyTakesItsMembersShadowAndEnabledFlagsEachFrame) {
  auto& source = Member("Wood");
  auto& render = *source.GetComponent<platform::MeshRenderer>();
  platform::Handle<Q::Copy2D> copy;
  Q::Copy2D* made = copies_->CreateCopy2("Wood-Copy", render, nullptr, copy);
  ASSERT_NE(made, nullptr);
  auto* own = made->Owner().GetComponent<platform::MeshRenderer>();
  ASSERT_NE(own, nullptr);
  for (const auto [receive, enabled] : {std::pair{false, true}, std::pair{true, false}, std::pair{true, true}}) {
    render.receiveShadows = receive;
    render.enabled = enabled;
    StepFrame();
    EXPECT_EQ(own->receiveShadows, receive);
    EXPECT_EQ(own->enabled, enabled);
  }
}

}  // namespace
}  // namespace hrx::test::bridge
