// The camera manager's operations on the sample world, frame by frame on the stepped clock: every move kind's path,
// end and callbacks, requests while one runs, save and resume; following, shaking and the height change by distance;
// and each operation reaching its action, or doing nothing without it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "map/view/camera/camera_collision_resolve.h"
#include "map/view/camera/camera_follow_shake_height.h"
#include "map/view/camera/camera_follow_target_test.h"
#include "map/view/camera/camera_move_to_target.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/zoom_actions.h"
#include "platform/core/console.h"
#include "view/sample_world_facade.h"

namespace HRX::Map {
namespace {

constexpr double kFrame = 1.0 / 32;  // a binary fraction: frame times add up exactly

class CameraOperationsTest : public hrx::test::SampleWorldFacadeTest {
 protected:
  void SetUp() override {
    hrx::test::SampleWorldFacadeTest::SetUp();
    MapCameraMgr::CameraStopMoveToTargetCallback().Add([this] { ++stopEvents; });
    MapCameraMgr::CameraStopFollowTargetCallback().Add([this] { ++followStops; });
  }

  // The camera position looking at the ground point (x, z) from that height.
  Vector3 Looking(float x, float z, float height) const {
    return map->CalculateCameraPositionFromLookAtPosition(x, z, height, 0);
  }
  static Vector3 Proposed() { return MapCameraMgr::updatedCameraPosition(); }
  static CameraMoveToTarget& Move() { return *MapCameraMgr::GetGlobalAction<CameraMoveToTarget>(); }
  std::function<void()> Count() {
    return [this] { ++reached; };
  }
  // Frames until the move flag drops, at most `limit`.
  int RunUntilStill(int limit = 400) {
    int frames = 0;
    while (MapCameraMgr::isMovingToTarget() && frames < limit) {
      StepFrame(kFrame);
      ++frames;
    }
    return frames;
  }

  int reached = 0;
  int stopEvents = 0;
  int followStops = 0;
};

TEST_F(CameraOperationsTest, AMoveGlidesAtItsHeightEasedThenZoomsAlongTheViewLineAndCallsBackOnce) {
  const Vector3 start = Root();
  const Vector3 centre = LookAt();
  const float endHeight = start.y * 0.5f;
  const Vector3 target = Looking(centre.x + 300, centre.z + 200, endHeight);
  // The glide ends where the camera, still at its height, looks at the target's ground point.
  const Vector3 glideEnd = Looking(centre.x + 300, centre.z + 200, start.y);
  MapCameraMgr::MoveCameraToTarget(target, 1, 0.5f, Count());
  EXPECT_TRUE(MapCameraMgr::isMovingToTarget());
  struct Mark {
    int frames;
    float share;
  };
  // A quarter of the time covers 15.625 % of the way, half of it 50 %; the height stays.
  int done = 0;
  for (const Mark mark : {Mark{8, 0.15625f}, Mark{16, 0.5f}, Mark{32, 1}}) {
    StepFrames(mark.frames - done, kFrame);
    done = mark.frames;
    SCOPED_TRACE(mark.frames);
    const Vector3 expected = start + (glideEnd - start) * mark.share;
    EXPECT_NEAR(glm::distance(Proposed(), expected), 0, 0.05);
    EXPECT_NEAR(Root().y, start.y, 1e-3);
  }
  EXPECT_TRUE(Move().isZooming());
  EXPECT_EQ(reached, 0);
  StepFrames(10, kFrame);
  EXPECT_LT(Root().y, start.y - 1) << "zooming in after the glide";
  RunUntilStill();
  EXPECT_NEAR(Root().y, endHeight, 0.5);
  EXPECT_NEAR(LookAt().x, centre.x + 300, 0.5);
  EXPECT_NEAR(LookAt().z, centre.z + 200, 0.5);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(stopEvents, 1);
  EXPECT_EQ(Move().state(), CameraMoveToTarget::State::Idle);
  StepFrames(5, kFrame);
  EXPECT_EQ(reached, 1);
}

TEST_F(CameraOperationsTest, WithoutZoomTimeOrHeightChangeAMoveIsOneEasedLine) {
  const Vector3 start = Root();
  const Vector3 centre = LookAt();
  struct Case {
    float height;
    float zoomDuration;
  };
  // A new height without zoom time, and the same height with zoom time: no zoom phase either way.
  // (A height of 0 stands for the camera's own.)
  for (const Case c : {Case{start.y * 0.6f, 0}, Case{0, 0.5f}}) {
    SCOPED_TRACE(c.height);
    const Vector3 from = Root();
    const Vector3 target =
        Looking(centre.x + 150, centre.z - 100, c.height == 0 ? MapCameraMgr::currentCameraHeight() : c.height);
    MapCameraMgr::MoveCameraToTarget(target, 1, c.zoomDuration, Count(), true);
    StepFrames(16, kFrame);
    EXPECT_NEAR(glm::distance(Proposed(), (from + target) * 0.5f), 0, 0.05);
    EXPECT_FALSE(Move().isZooming());
    StepFrames(17, kFrame);
    EXPECT_FALSE(MapCameraMgr::isMovingToTarget());
    EXPECT_NEAR(glm::distance(Root(), target), 0, 0.05);
  }
  EXPECT_EQ(reached, 2);
}

TEST_F(CameraOperationsTest, ARequestDuringAMoveIsIgnoredUnlessForcedAndTheForcedOneStartsWhereTheCameraIs) {
  const Vector3 centre = LookAt();
  const float h = Root().y;
  int first = 0;
  int second = 0;
  MapCameraMgr::MoveCameraToTarget(Looking(centre.x + 400, centre.z, h), 1, 0, [&] { ++first; });
  StepFrames(10, kFrame);
  MapCameraMgr::MoveCameraToTarget(Looking(centre.x, centre.z + 400, h), 1, 0, [&] { ++second; });
  StepFrames(45, kFrame);
  EXPECT_NEAR(LookAt().x, centre.x + 400, 0.5) << "the second request was ignored";
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // Forced in the middle of a move: the new one runs from the camera's place, and the first never calls back.
  MapCameraMgr::MoveCameraToTarget(Looking(centre.x, centre.z, h), 1, 0, [&] { ++first; });
  StepFrames(20, kFrame);
  const Vector3 midway = Proposed();
  MapCameraMgr::MoveCameraToTarget(
      Looking(centre.x, centre.z - 300, h), 1, 0, [&] { ++second; }, true);
  StepFrame(kFrame);
  EXPECT_LT(glm::distance(Proposed(), midway), 2) << "no jump back to where the first move began";
  RunUntilStill();
  EXPECT_NEAR(LookAt().z, centre.z - 300, 0.5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(CameraOperationsTest, ASavedMoveResumesWithItsRemainingZoomTimeAndNoGlide) {
  const Vector3 start = Root();
  const Vector3 centre = LookAt();
  const Vector3 target = Looking(centre.x + 200, centre.z, start.y * 0.5f);
  MapCameraMgr::MoveCameraToTarget(target, 1, 0.5f, Count());
  StepFrames(10, kFrame);  // 0.3125 s of the glide
  MapCameraMgr::SaveMoveToTargetState(false);
  EXPECT_NEAR(Move().moveState().zoomDuration, 0.1875f, 1e-4);
  MapCameraMgr::SaveMoveToTargetState(true);
  EXPECT_NEAR(Move().moveState().zoomDuration, 0.1875f, 1e-4) << "kept as it was";
  MapCameraMgr::RestoreMoveToTargetState(false);
  EXPECT_EQ(reached, 0) << "the interrupted move does not call back";
  EXPECT_TRUE(MapCameraMgr::isMovingToTarget());
  StepFrame(kFrame);
  // The glide of the resumed move takes no time: at once the camera looks at the target's ground point.
  EXPECT_NEAR(LookAt().x, centre.x + 200, 0.5);
  EXPECT_NEAR(Root().y, start.y, 1e-2);
  const int frames = RunUntilStill();
  EXPECT_NEAR(frames * kFrame, 0.1875, 0.04);
  EXPECT_NEAR(Root().y, target.y, 0.5);
  EXPECT_EQ(reached, 1);
}

TEST_F(CameraOperationsTest, TheInstantMoveJumpsAndCallsBackInTheSameFrame) {
  const Vector3 centre = LookAt();
  const float h = Root().y;
  MapCameraMgr::MoveCameraToTargetLookAtInstantly(centre.x - 250, centre.z + 120, Count());
  EXPECT_FALSE(MapCameraMgr::isMovingToTarget());
  StepFrame(kFrame);
  EXPECT_EQ(reached, 1);
  EXPECT_NEAR(LookAt().x, centre.x - 250, 0.5);
  EXPECT_NEAR(LookAt().z, centre.z + 120, 0.5);
  EXPECT_NEAR(Root().y, h, 1e-3);
  // The (x, z) form keeps the proposed height and places the camera itself there.
  MapCameraMgr::MoveCameraToTargetInstantly(1500, 1700, Count());
  StepFrame(kFrame);
  EXPECT_EQ(reached, 2);
  EXPECT_NEAR(Root().x, 1500, 1e-2);
  EXPECT_NEAR(Root().z, 1700, 1e-2);
}

TEST_F(CameraOperationsTest, TheNamedFormsOfEveryMoveKindReachTheHeightOfTheirEntry) {
  const Vector3 centre = LookAt();
  const float entry = MapCameraMgr::GetCameraHeight("world_min");
  ASSERT_GT(entry, 0);
  ASSERT_GT(std::abs(Root().y - entry), 10);
  const float start = Root().y;
  using Start = std::function<void()>;
  const std::vector<std::pair<std::string, Start>> kinds = {
      {"glide then zoom",
       [&] { MapCameraMgr::MoveCameraToTarget(centre.x, centre.z + 100, "world_min", 0.4f, 0.4f, Count()); }},
      {"straight",
       [&] { MapCameraMgr::MoveCameraStraightToTarget(centre.x, centre.z + 100, "world_min", 0.4f, 0.4f, Count()); }},
      {"zoom then glide",
       [&] { MapCameraMgr::MoveCameraToTargetRev(centre.x, centre.z + 100, "world_min", 0.4f, 0.4f, Count()); }},
  };
  int expected = 0;
  for (const auto& [name, begin] : kinds) {
    SCOPED_TRACE(name);
    MapCameraMgr::MoveCameraToTargetInstantly(Looking(centre.x, centre.z, start));
    StepFrame(kFrame);
    begin();
    RunUntilStill();
    EXPECT_NEAR(Root().y, entry, 0.5);
    EXPECT_NEAR(LookAt().z, centre.z + 100, 0.5);
    EXPECT_EQ(reached, ++expected);
  }
  // The zoom-first kind reaches the end height before it glides.
  MapCameraMgr::MoveCameraToTargetInstantly(Looking(centre.x, centre.z, start));
  StepFrame(kFrame);
  MapCameraMgr::MoveCameraToTargetRevHeight(centre.x + 300, centre.z, entry, 0.4f, 0.4f, Count());
  auto& rev = *MapCameraMgr::GetGlobalAction<CameraMoveToTargetRev>();
  while (rev.isZooming()) StepFrame(kFrame);
  StepFrame(kFrame);
  EXPECT_NEAR(Root().y, entry, 0.5);
  EXPECT_LT(LookAt().x, centre.x + 100);
  RunUntilStill();
  EXPECT_NEAR(LookAt().x, centre.x + 300, 0.5);
}

// A move's callback may start the next move: the finished one is over by then and the new one runs whole.
TEST_F(CameraOperationsTest, AMoveStartedFromTheCallbackOfTheLastRunsToItsEnd) {
  const Vector3 centre = LookAt();
  const float h = Root().y;
  const Vector3 second = Looking(centre.x - 200, centre.z, h * 0.5f);
  MapCameraMgr::MoveCameraToTarget(Looking(centre.x + 200, centre.z, h), 0.25f, 0, [&] {
    ++reached;
    MapCameraMgr::MoveCameraToTarget(second, 0.25f, 0.25f, Count());
  });
  for (int frame = 0; frame < 100 && reached == 0; ++frame) StepFrame(kFrame);
  ASSERT_EQ(reached, 1);
  EXPECT_TRUE(MapCameraMgr::isMovingToTarget()) << "the second move holds the flag";
  EXPECT_NE(Move().state(), CameraMoveToTarget::State::Idle);
  RunUntilStill();
  EXPECT_EQ(reached, 2);
  EXPECT_NEAR(glm::distance(Root(), second), 0, 0.5);
  EXPECT_EQ(Move().state(), CameraMoveToTarget::State::Idle);
}

// A zoom-first move stopped in its zoom leaves no animation behind to steer the next one.
TEST_F(CameraOperationsTest, AZoomFirstMoveCutShortDoesNotSteerTheNext) {
  const Vector3 centre = LookAt();
  const float start = Root().y;
  MapCameraMgr::MoveCameraToTargetRevHeight(centre.x, centre.z, start * 0.5f, 0.2f, 1, Count());
  StepFrames(8, kFrame);
  auto& rev = *MapCameraMgr::GetGlobalAction<CameraMoveToTargetRev>();
  ASSERT_TRUE(rev.isZooming());
  MapCameraMgr::StopAction(CameraActionType::MoveToTargetRev);
  StepFrame(kFrame);
  ASSERT_FALSE(MapCameraMgr::isMovingToTarget());
  const float end = start * 1.5f;
  const float cut = Root().y;
  ASSERT_LT(cut, start);
  MapCameraMgr::MoveCameraToTargetRevHeight(centre.x, centre.z, end, 0.2f, 0.5f, Count());
  StepFrames(4, kFrame);
  EXPECT_GT(Root().y, cut) << "the new zoom climbs from where the old one was cut";
  RunUntilStill();
  EXPECT_NEAR(Root().y, end, 0.5);
  EXPECT_EQ(reached, 2) << "the stopped move is finished with its callback";
}

TEST_F(CameraOperationsTest, TheTimedFormKeepsTheHeightAndBlockingEndsOnePassOnce) {
  const float h = Root().y;
  const Vector3 centre = LookAt();
  MapCameraMgr::BlockOtherActionsWhenCameraMoveToTarget(true);
  EXPECT_TRUE(Move().blockOtherActions());
  MapCameraMgr::MoveCameraToTarget(centre.x + 100, centre.z + 100, 0.5f, Count());
  StepFrame(kFrame);
  EXPECT_FALSE(Move().blockOtherActions()) << "cleared by the pass it ended";
  RunUntilStill();
  EXPECT_FALSE(Move().isZooming());
  EXPECT_NEAR(Root().y, h, 0.05);
  EXPECT_NEAR(LookAt().x, centre.x + 100, 0.5);
  EXPECT_EQ(reached, 1);
}

TEST_F(CameraOperationsTest, AMoveSwitchesTheCollisionCheckOffUntilItEnds) {
  auto* collision = MapCameraMgr::GetGlobalAction<CameraCollisionResolve>();
  ASSERT_NE(collision, nullptr);
  MapCameraMgr::MoveCameraToTarget(LookAt().x + 50, LookAt().z, 0.2f, {});
  EXPECT_FALSE(collision->checkCollision());
  RunUntilStill();
  EXPECT_TRUE(collision->checkCollision());
}

// ---- Follow ----

TEST_F(CameraOperationsTest, AFollowCatchesUpAtItsSpeedThenSticksAndAMoveEndsIt) {
  const Vector3 start = Root();
  const Vector3 centre = LookAt();
  MapCameraMgr::UpdateFollowTarget(centre.x + 500, centre.z);
  StepFrame(kFrame);
  EXPECT_EQ(Root(), start) << "no update before a start";
  EXPECT_FALSE(MapCameraMgr::IsFollowing());
  // 100 units away, caught in 2 s: 50 units a second.
  MapCameraMgr::StartFollowTarget(centre.x + 100, centre.z, 2);
  EXPECT_TRUE(MapCameraMgr::IsFollowing());
  StepFrames(32, kFrame);
  EXPECT_NEAR(Root().x - start.x, 50, 0.05);
  EXPECT_NEAR(Root().y, start.y, 0.01);
  StepFrames(33, kFrame);
  EXPECT_NEAR(Root().x - start.x, 100, 1e-2);
  EXPECT_TRUE(MapCameraMgr::GetGlobalAction<CameraFollowTarget>()->isFollowing());
  // Stuck to the target: an update moves the camera in the next pass.
  MapCameraMgr::UpdateFollowTarget(centre.x + 130, centre.z + 40);
  StepFrame(kFrame);
  EXPECT_NEAR(LookAt().x, centre.x + 130, 0.05);
  EXPECT_NEAR(LookAt().z, centre.z + 40, 0.05);
  EXPECT_EQ(followStops, 0);
  // An earlier action of the pass ends it and the manager tells.
  MapCameraMgr::MoveCameraToTarget(centre.x, centre.z, 0.2f, {});
  StepFrame(kFrame);
  EXPECT_FALSE(MapCameraMgr::IsFollowing());
  EXPECT_EQ(followStops, 1);
}

TEST_F(CameraOperationsTest, AFollowWithoutCatchTimeJumpsAndCancelStopsItSilently) {
  const Vector3 centre = LookAt();
  MapCameraMgr::StartFollowTarget(centre.x - 60, 5, centre.z + 60, 0, 150);
  StepFrame(kFrame);
  const Vector3 expected = Looking(centre.x - 60, centre.z + 60, 150) + Vector3(0, 5, 0);
  EXPECT_NEAR(glm::distance(Root(), expected), 0, 0.05);
  // A look-at height of 0 keeps the stored one.
  MapCameraMgr::UpdateFollowTarget(centre.x, 0, centre.z, 0);
  StepFrame(kFrame);
  EXPECT_NEAR(Root().y, 150, 0.05);
  MapCameraMgr::StopFollowTarget();
  EXPECT_FALSE(MapCameraMgr::IsFollowing());
  const Vector3 stopped = Root();
  MapCameraMgr::UpdateFollowTarget(centre.x + 300, centre.z);
  StepFrames(3, kFrame);
  EXPECT_EQ(Root(), stopped);
  EXPECT_EQ(followStops, 0);
}

TEST_F(CameraOperationsTest, TheDevelopersFollowTestClimbsWithTheCameraOnIt) {
  const Vector3 centre = LookAt();
  // High enough that the camera 3 units above it is within the heights the clamp admits.
  CameraFollowTargetTest::Test({centre.x, 100, centre.z});
  CameraFollowTargetTest::Test({centre.x, 100, centre.z});  // one sphere, started again
  StepFrames(32, kFrame);
  const platform::SceneObject* sphere = platform::SceneObject::Find("CameraFollowTargetTest");
  ASSERT_NE(sphere, nullptr);
  const Vector3 at = sphere->Transform().Position();
  EXPECT_NEAR(glm::distance(at, {centre.x, 100, centre.z}), 20, 0.1) << "20 units a second towards its goal";
  // The camera looks at the sphere from 3 units above it, one frame behind.
  const Vector3 expected = map->CalculateCameraPositionFromLookAtPosition(at.x, at.z, 3, at.y);
  EXPECT_NEAR(glm::distance(Root(), expected), 0, 1.0);
  EXPECT_TRUE(MapCameraMgr::IsFollowing());
}

// ---- Shake ----

TEST_F(CameraOperationsTest, AShakeStaysWithinItsRangeAndReturnsExactlyToRest) {
  platform::Transform& container = *MapCameraMgr::MapCamera()->transform();
  const Vector3 rest = container.LocalPosition();
  const Vector3 root = Root();
  MapCameraMgr::Shake(0.5f, 0.5f, 200);
  float farthest = 0;
  for (int i = 0; i < 40; ++i) {
    StepFrame(kFrame);
    const Vector3 offset = container.LocalPosition() - rest;
    farthest = std::max(farthest, glm::length(offset));
    EXPECT_EQ(offset.y, 0);
  }
  EXPECT_LE(farthest, 0.5f + 1e-4);
  EXPECT_GT(farthest, 0.3f) << "it did shake";
  EXPECT_EQ(container.LocalPosition(), rest);
  EXPECT_EQ(MapCameraMgr::GetLocalAction<CameraShake>()->state(), CameraShake::ShakeState::End);
  EXPECT_FALSE(MapCameraMgr::GetLocalAction<CameraShake>()->enabled());
  EXPECT_EQ(Root(), root) << "the root never moves";
  // No duration: over at once without an offset. Curves give range and speed over the shake's time.
  MapCameraMgr::Shake(0, 2, 100);
  StepFrames(3, kFrame);
  EXPECT_EQ(container.LocalPosition(), rest);
  AnimationCurve range;
  range.keys = {{0, 1}, {1, 0}};
  AnimationCurve speed;
  speed.keys = {{0, 50}, {1, 50}};
  MapCameraMgr::Shake(0.4f, &range, &speed);
  farthest = 0;
  for (int i = 0; i < 40; ++i) {
    StepFrame(kFrame);
    farthest = std::max(farthest, glm::length(container.LocalPosition() - rest));
  }
  EXPECT_GT(farthest, 0.2f);
  EXPECT_LE(farthest, 1 + 1e-4);
  EXPECT_EQ(container.LocalPosition(), rest);
}

// ---- Height change ----

TEST_F(CameraOperationsTest, TheHeightRisesOnlyAsTheViewCentreLeavesTheCentrePoint) {
  const Vector3 centre = LookAt();
  const float h = Root().y;
  // Between h and h + 300; ratio 0.5 at the top, 1 at the bottom; fast enough to reach the target in one frame.
  MapCameraMgr::EnableChangeCameraHeight({centre.x, 0, centre.z}, 100, {h, h + 300}, {0.5f, 1}, {100000, 100000});
  auto jump = [&](float x, float z) {
    MapCameraMgr::MoveCameraToTargetInstantly(Looking(x, z, Root().y));
    StepFrame(kFrame);
  };
  jump(centre.x + 80, centre.z);
  EXPECT_NEAR(Root().y, h, 1e-3) << "within the start distance";
  jump(centre.x + 180, centre.z);
  // At the lowest height the ratio is 1: 100 outward raise the camera by (180 - 80) * 1.
  EXPECT_NEAR(Root().y, h + 100, 0.5);
  EXPECT_NEAR(MapCameraMgr::currentMinimumHeight(), Root().y, 1e-3);
  const float raised = Root().y;
  jump(centre.x + 130, centre.z);
  EXPECT_NEAR(Root().y, raised, 0.05) << "moving back towards the centre does not raise it";
  // The zoom actions hand their height over; disabling stops the action.
  MapCameraMgr::SetCameraHeightChangeTargetHeight(raised + 5);
  EXPECT_EQ(MapCameraMgr::GetGlobalAction<CameraHeightChange>()->targetHeight(), raised + 5);
  MapCameraMgr::DisableChangeCameraHeight();
  EXPECT_FALSE(MapCameraMgr::GetGlobalAction<CameraHeightChange>()->enabled());
  jump(centre.x + 400, centre.z);
  EXPECT_NEAR(Root().y, raised, 0.05);
}

TEST_F(CameraOperationsTest, TheHeightStopsAtTheTopAndFinishes) {
  const Vector3 centre = LookAt();
  const float h = Root().y;
  MapCameraMgr::EnableChangeCameraHeight({centre.x, 0, centre.z}, 10, {h, h + 50}, {1, 1}, {100000, 100000});
  MapCameraMgr::MoveCameraToTargetInstantly(Looking(centre.x + 400, centre.z, h));
  StepFrame(kFrame);
  EXPECT_NEAR(Root().y, h + 50, 0.05);
  EXPECT_FALSE(MapCameraMgr::GetGlobalAction<CameraHeightChange>()->enabled());
}

// ---- Switches and missing actions ----

TEST_F(CameraOperationsTest, TheOldHeightAlgorithmHasNoAutomaticHeightSoItsOperationsDoNothing) {
  EXPECT_EQ(MapCameraMgr::GetGlobalAction<CameraAutoUpdateHeight>(), nullptr);
  ASSERT_NE(MapCameraMgr::GetGlobalAction<CameraHeightChange>(), nullptr);
  const float minimum = MapCameraMgr::currentMinimumHeight();
  MapCameraMgr::SetAutoUpdateTargetHeight(minimum + 100, CameraAutoUpdateState::InTransitionRange);
  MapCameraMgr::ResetAutoUpdateTargetHeight();
  StepFrame(kFrame);
  EXPECT_EQ(MapCameraMgr::currentMinimumHeight(), minimum);
  // The 2D move and the 2D zoom are not there either.
  MapCameraMgr::MoveCameraToTarget2D(0, 0, 100, 0.2f, 0.2f, Count());
  StepFrames(20, kFrame);
  EXPECT_EQ(reached, 0);
  EXPECT_FALSE(MapCameraMgr::isMovingToTarget());
}

TEST_F(CameraOperationsTest, TheRegistryHoldsEachActionUnderItsTypeWithTheShakeAsTheOnlyLocalOne) {
  const std::pair<CameraActionType, const std::type_info*> kinds[] = {
      {CameraActionType::MoveToTarget, &typeid(CameraMoveToTarget)},
      {CameraActionType::MoveToTargetRev, &typeid(CameraMoveToTargetRev)},
      {CameraActionType::MoveToTargetStraight, &typeid(CameraMoveStraightToTarget)},
      {CameraActionType::MoveToTargetInstantly, &typeid(CameraMoveToTargetInstantly)},
      {CameraActionType::FollowTarget, &typeid(CameraFollowTarget)},
      {CameraActionType::ChangeCameraHeight, &typeid(CameraHeightChange)},
      {CameraActionType::CollisionResolve, &typeid(CameraCollisionResolve)},
  };
  for (const auto& [type, info] : kinds) {
    CameraAction* action = MapCameraMgr::GetGlobalAction(type);
    ASSERT_NE(action, nullptr) << static_cast<int>(type);
    const CameraAction& kind = *action;
    EXPECT_EQ(typeid(kind), *info);
  }
  EXPECT_EQ(MapCameraMgr::GetGlobalAction(CameraActionType::Shake), nullptr);
  ASSERT_NE(MapCameraMgr::GetLocalAction<CameraShake>(), nullptr);
  EXPECT_EQ(MapCameraMgr::GetLocalAction<CameraShake>()->updateOrder, CameraActionType::Shake);
}

// The drag switch says what it does at error level on every call, also when nothing changes, and says so when there
// is no drag to switch.
TEST_F(CameraOperationsTest, TheDragSwitchLogsEveryCall) {
  std::vector<std::string> errors;
  const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) {
    if (e.type == platform::LogType::kError) errors.push_back(e.message);
  });
  MapCameraMgr::EnableCameraDrag(true);
  MapCameraMgr::EnableCameraDrag(true);
  MapCameraMgr::EnableCameraDrag(false);
  MapCameraMgr::Uninit();
  MapCameraMgr::EnableCameraDrag(true);
  platform::Console::Unsubscribe(id);
  const std::string changed = "[MapCameraMgr.EnableCameraDrag] 相机拖拽功能状态变更 -> enable = ";
  EXPECT_EQ(errors, (std::vector<std::string>{changed + "True", changed + "True", changed + "False",
                                              "[MapCameraMgr.EnableCameraDrag] drag(CameraDrag) is null。enable = True"}));
}

TEST_F(CameraOperationsTest, WithoutTheActionsEveryOperationDoesNothing) {
  MapCameraMgr::Uninit();
  const Vector3 centre{1800, 0, 1800};
  MapCameraMgr::MoveCameraToTarget(centre, 1, 1, Count());
  MapCameraMgr::MoveCameraToTarget(centre.x, centre.z, "city", 1, 1, Count());
  MapCameraMgr::MoveCameraToTarget(centre.x, centre.z, 1, Count());
  MapCameraMgr::MoveCameraStraightToTarget(centre.x, centre.z, "city", 1, 1, Count());
  MapCameraMgr::MoveCameraToTargetRev(centre.x, centre.z, "city", 1, 1, Count());
  MapCameraMgr::MoveCameraToTargetInstantly(centre, Count());
  MapCameraMgr::MoveCameraToTarget2D(0, 0, 100, 1, 1, Count());
  MapCameraMgr::StartFollowTarget(0, 0, 1);
  MapCameraMgr::UpdateFollowTarget(0, 0);
  MapCameraMgr::StopFollowTarget();
  MapCameraMgr::Shake(1, 1, 1);
  MapCameraMgr::EnableChangeCameraHeight(centre, 1, {0, 1}, {0, 1}, {0, 1});
  MapCameraMgr::DisableChangeCameraHeight();
  MapCameraMgr::SaveMoveToTargetState(false);
  MapCameraMgr::RestoreMoveToTargetState(false);
  MapCameraMgr::BlockOtherActionsWhenCameraMoveToTarget(true);
  MapCameraMgr::EnableCameraCollisionCheck(false);
  EXPECT_FALSE(MapCameraMgr::IsFollowing());
  EXPECT_FALSE(MapCameraMgr::isMovingToTarget());
  EXPECT_EQ(reached, 0);
}

// A map module with the new height algorithm and no camera collision.
class NewHeightAlgorithmTest : public CameraOperationsTest {
 protected:
  void InstallMapResources() override {
    std::string config = hrx::test::ReadSample("mapconfig.json");
    config.insert(config.find('{') + 1,
                  R"("use_new_camera_height_auto_update_algorithm": "true", "enable_camera_collision": "false",)");
    resources.Put("maps/mapconfig.bytes", config);
    MapModule::Init(MapConfig::CreateFromFile("maps/mapconfig.bytes", &resources, nullptr));
  }
};

TEST_F(NewHeightAlgorithmTest, TheReportedMinimumHeightHoldsForItsFrame) {
  ASSERT_NE(MapCameraMgr::GetGlobalAction<CameraAutoUpdateHeight>(), nullptr);
  EXPECT_EQ(MapCameraMgr::GetGlobalAction<CameraHeightChange>(), nullptr);
  EXPECT_EQ(MapCameraMgr::GetGlobalAction<CameraCollisionResolve>(), nullptr);
  const MapCameraSetting& setting = *MapCameraMgr::cameraSetting();
  MapCameraMgr::SetAutoUpdateTargetHeight(300, CameraAutoUpdateState::InTransitionRange);
  MapCameraMgr::SetAutoUpdateTargetHeight(250, CameraAutoUpdateState::InTransitionRange);
  MapCameraMgr::SetAutoUpdateTargetHeight(10, CameraAutoUpdateState::InWorld);
  StepFrame(kFrame);
  EXPECT_EQ(MapCameraMgr::currentMinimumHeight(), 250);
  EXPECT_TRUE(MapCameraMgr::GetGlobalAction<CameraAutoUpdateHeight>()->enabled());
  StepFrame(kFrame);
  EXPECT_EQ(MapCameraMgr::currentMinimumHeight(), setting.cameraWorldMapMinHeight());
  MapCameraMgr::SetAutoUpdateTargetHeight(250, CameraAutoUpdateState::InTransitionRange);
  MapCameraMgr::SetAutoUpdateTargetHeight(0, CameraAutoUpdateState::InCityRange);
  StepFrame(kFrame);
  EXPECT_EQ(MapCameraMgr::currentMinimumHeight(), setting.cameraMinHeight()) << "the city wins";
  // The old algorithm's operations find no action; the collision switch finds none either.
  const float minimum = MapCameraMgr::currentMinimumHeight();
  MapCameraMgr::EnableChangeCameraHeight(LookAt(), 1, {0, 5000}, {1, 1}, {1000, 1000});
  MapCameraMgr::SetCameraHeightChangeTargetHeight(4000);
  MapCameraMgr::EnableCameraCollisionCheck(false);
  StepFrame(kFrame);
  EXPECT_EQ(MapCameraMgr::currentMinimumHeight(), setting.cameraWorldMapMinHeight());
  EXPECT_NE(minimum, 0);
}

}  // namespace
}  // namespace HRX::Map
