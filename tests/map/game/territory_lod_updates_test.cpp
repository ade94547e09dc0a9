// The territory lines' level-of-detail registry spreads a change over the frames: 450 handlers hear it in three
// frames (201, 201, 48), each once, and a handler destroyed during the walk is skipped.
#include <gtest/gtest.h>

#include <vector>

#include "framework/routines/coroutine_mgr.h"
#include "framework/timing/performance_mgr.h"
#include "map/game/territory/territory_line.h"
#include "map_mgr_fixture.h"

namespace HRX::Map {
namespace {

int g_frameCalls = 0;

class CountingLod : public LodBase {
  HRX_OBJECT(CountingLod, LodBase, "HRX::Map::CountingLod")

 public:
  int calls = 0;
  void UpdateLod() override {
    ++calls;
    ++g_frameCalls;
  }
};

class TerritoryLodUpdatesTest : public MapMgrTest {
 protected:
  void SetUp() override {
    MapMgrTest::SetUp();
    platform::SceneObject& managers = platform::SceneObject::Create("Managers");
    managers.AddComponent<PerformanceMgr>();
    managers.AddComponent<CoroutineMgr>();
    StartSampleWorld();
    g_frameCalls = 0;
  }
};

TEST_F(TerritoryLodUpdatesTest, FourHundredFiftyHandlersHearAChangeOverThreeFrames) {
  std::vector<CountingLod*> handlers;
  for (int i = 0; i < 450; ++i) {
    handlers.push_back(&platform::SceneObject::Create("Line").AddComponent<CountingLod>());
  }
  StepFrame();  // their first frames register them
  LodMgr& lods = LodMgr::GetInstance();
  ASSERT_EQ(lods.m_Handlers.size(), 450u);
  lods.ReSetOldLodWidth();
  lods.m_OldLod = MapMgr::CurrentLod() + 1;  // the level the lines were last built for
  lods.CheckUpdateLod();
  std::vector<int> perFrame{g_frameCalls};
  for (int frame = 0; frame < 4; ++frame) {
    g_frameCalls = 0;
    StepFrame();
    perFrame.push_back(g_frameCalls);
  }
  EXPECT_EQ(perFrame, (std::vector<int>{201, 201, 48, 0, 0}));
  for (const CountingLod* handler : handlers) EXPECT_EQ(handler->calls, 1);
}

TEST_F(TerritoryLodUpdatesTest, AHandlerDestroyedDuringTheWalkIsSkipped) {
  std::vector<CountingLod*> handlers;
  for (int i = 0; i < 300; ++i) {
    handlers.push_back(&platform::SceneObject::Create("Line").AddComponent<CountingLod>());
  }
  StepFrame();
  LodMgr& lods = LodMgr::GetInstance();
  lods.m_OldLod = MapMgr::CurrentLod() + 1;
  lods.CheckUpdateLod();  // the last 201 registered, walked backwards
  platform::SceneObject::Destroy(&handlers[10]->Owner());
  StepFrame();
  int total = 0;
  for (std::size_t i = 0; i < handlers.size(); ++i) {
    if (i != 10) total += handlers[i]->calls;
  }
  EXPECT_EQ(total, 299);
}

}  // namespace
}  // namespace HRX::Map
