// The event area on the sample world: the plane stretched over the area, the red rectangle entered under the event
// group unless another group holds the centre, and hiding, which removes the event group's own rectangle only.
#include "map/game/chronicle_event_area_mgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "framework/routines/coroutine_mgr.h"
#include "framework/timing/performance_mgr.h"
#include "map/game/territory/map_layer_territory.h"
#include "map_mgr_fixture.h"
#include "support/step_until.h"

namespace HRX::Map {
namespace {

constexpr std::int64_t kEvent = ChronicleEventAreaMgr::kEventGroupId;
constexpr std::int64_t kOther = 42;

class ChronicleEventAreaTest : public MapMgrTest {
 protected:
  void SetUp() override {
    MapMgrTest::SetUp();
    platform::SceneObject& managers = platform::SceneObject::Create("Managers");
    managers.AddComponent<PerformanceMgr>();
    managers.AddComponent<CoroutineMgr>();
    StepFrame();
    StartSampleWorld();
    // The content's root: "LayerEventArea" holding the plane "Area" one level down.
    platform::SceneObject& root = platform::SceneObject::Create("LayerEventArea");
    platform::SceneObject& holder = platform::SceneObject::Create("Holder", &root.Transform());
    plane = &platform::SceneObject::Create("Area", &holder.Transform());
    ChronicleEventAreaMgr::SetEventAreaRoot(&root.Transform());
  }

  MapLayerTerritory& Territory() { return *MapMgr::GetMapLayer<MapLayerTerritory>("LayerTerritory"); }
  // The calculation (on a worker, in real time) and its drawing pass (in frames), to the end.
  void RunCycle() {
    hrx::test::StepUntil([this] { return !Territory().NeedCalculate() && !Territory().IsCalculating(); },
                         [this] {
                           StepFrame();
                           MapMgr::LateUpdate();
                           if (Territory().WorkerRunning()) std::this_thread::sleep_for(std::chrono::microseconds(200));
                         });
    ASSERT_FALSE(Territory().IsCalculating());
  }
  std::size_t RectCount(std::int64_t group) {
    const auto& all = Territory().AllTerritories();
    const auto it = all.find(group);
    return it == all.end() ? 0 : it->second.size();
  }

  platform::SceneObject* plane = nullptr;
};

TEST_F(ChronicleEventAreaTest, ShowingStretchesThePlaneAndEntersTheRedRectangle) {
  ChronicleEventAreaMgr::SetEventArea({100, 0, 100}, {160, 0, 130}, true);
  ASSERT_EQ(ChronicleEventAreaMgr::EventAreaRootPlane(), &plane->Transform());
  EXPECT_EQ(plane->Transform().Parent()->Owner().Name(), "LayerEventArea") << "moved directly under the root";
  EXPECT_TRUE(plane->ActiveSelf());
  EXPECT_EQ(plane->Transform().LocalPosition(), (platform::Vector3{130, 0, 115}));
  EXPECT_EQ(plane->Transform().LocalScale(), (platform::Vector3{6, 1, 3}));
  ASSERT_EQ(RectCount(kEvent), 1u);
  const HRX::Map::Territory& rect = Territory().AllTerritories().at(kEvent).begin()->second;
  EXPECT_EQ(rect.CenterPos, (TerritoryPoint{120, 105}));  // the centre's cell
  EXPECT_EQ(rect.CreateTime, 100);
  EXPECT_TRUE(rect.IsSrc);
  EXPECT_FALSE(rect.IsTemp);
  EXPECT_EQ(rect.type, 10);
  EXPECT_EQ(std::abs(rect.Rect.width), 60) << "60000 thousandths";
  EXPECT_EQ(std::abs(rect.Rect.height), 30);

  // Reading the root hides the plane each time.
  ChronicleEventAreaMgr::EventAreaRoot();
  EXPECT_FALSE(plane->ActiveSelf());
}

TEST_F(ChronicleEventAreaTest, HidingBeforeAnyCalculationRemovesTheEventRectangle) {
  ChronicleEventAreaMgr::SetEventArea({100, 0, 100}, {160, 0, 130}, true);
  ChronicleEventAreaMgr::SetEventArea({100, 0, 100}, {160, 0, 130}, false);
  EXPECT_EQ(RectCount(kEvent), 0u);
  EXPECT_FALSE(plane->ActiveSelf());
}

TEST_F(ChronicleEventAreaTest, HidingLeavesTheRectangleOfTheGroupThatOwnsTheCentre) {
  ChronicleEventAreaMgr::SetEventArea({100, 0, 100}, {160, 0, 130}, true);
  // An older claim of another group on the same centre cell takes the centre.
  Territory().SubmitGroup(kOther, platform::Color::Blue(), false);
  Territory().SubmitRect(kOther, 130, 115, 30000, 30000, 50, true, false, 0);
  RunCycle();
  ASSERT_EQ(Territory().GetTerritoryId({130, 0, 115}), kOther);
  ChronicleEventAreaMgr::SetEventArea({100, 0, 100}, {160, 0, 130}, false);
  EXPECT_EQ(RectCount(kEvent), 0u);
  EXPECT_EQ(RectCount(kOther), 1u);
}

TEST_F(ChronicleEventAreaTest, AnAreaCentredInAnotherGroupsTerritoryShowsThePlaneOnly) {
  Territory().SubmitGroup(kOther, platform::Color::Blue(), false);
  Territory().SubmitRect(kOther, 300, 300, 90000, 90000, 500, true, false, 0);
  RunCycle();
  ChronicleEventAreaMgr::SetEventArea({280, 0, 290}, {320, 0, 310}, true);
  EXPECT_TRUE(plane->ActiveSelf());
  EXPECT_EQ(RectCount(kEvent), 0u);
}

TEST_F(ChronicleEventAreaTest, AreasBeyondAnyIntegerSaturateInsteadOfOverflowing) {
  // The area's size in thousandths exceeds 32 bits: the rectangle takes the largest size, and the calculation copes.
  ChronicleEventAreaMgr::SetEventArea({-1e10f, 0, -1e10f}, {1e10f, 0, 1e10f}, true);
  ASSERT_EQ(RectCount(kEvent), 1u);
  const HRX::Map::Territory& rect = Territory().AllTerritories().at(kEvent).begin()->second;
  EXPECT_EQ(rect.CenterPos, (TerritoryPoint{0, 0}));
  EXPECT_EQ(std::abs(rect.Rect.width), 2147483647 / 1000);
  RunCycle();
  EXPECT_EQ(Territory().GetTerritoryId({300, 0, 300}), kEvent);
  ChronicleEventAreaMgr::SetEventArea({-1e10f, 0, -1e10f}, {1e10f, 0, 1e10f}, false);
  EXPECT_EQ(RectCount(kEvent), 0u);

  // A centre far off the map and a position that is not a number enter nothing that breaks the layer.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ChronicleEventAreaMgr::SetEventArea({5e9f, 0, 5e9f}, {5e9f + 1e6f, 0, 5e9f + 1e6f}, true);
  ChronicleEventAreaMgr::SetEventArea({nan, 0, 100}, {160, 0, nan}, true);
  RunCycle();
  ChronicleEventAreaMgr::SetEventArea({5e9f, 0, 5e9f}, {5e9f + 1e6f, 0, 5e9f + 1e6f}, false);
  EXPECT_EQ(RectCount(kEvent), 0u);
}

}  // namespace
}  // namespace HRX::Map
