// The navigation built on a worker while the map loads: publication, cancellation and the queries in world positions.
#include <gtest/gtest.h>

#include <future>

#include "fake_resources.h"
#include "framework/threads/thread_mgr.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/nav/navi_mgr.h"
#include "map/core/nav/navigation_manager.h"
#include "nav_fixtures.h"
#include "support/client_test.h"

namespace {

using namespace HRX::Map;
using platform::Vector3;

// Puts two mesh files into fake resources and lets a test hold the worker builds at a gate, so it
// can look at the manager before a build finishes.
class NavigationManagerTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // The installed pointer refers to a member of this fixture, so TearDown has to clear it before
    // the fixture is destroyed.
    MapModuleResourceMgr::SetResourceManagerImpl(&resources);
    // Cells 0..3 in a row; types 0, 1, 1, 0 with type 1 walkable; regions: cells 0-1 (id 4), cells 2-3 (id 9).
    const MeshCfg cfg = hrx::test::MakeCellMesh({{0, 0}, {1, 0, 1}, {2, 0, 1}, {3, 0}});
    hrx::test::BinaryMesh file{.indices = cfg.Triangles, .vertices = cfg.Vertices, .types = *cfg.TriangleTypes};
    file.settings = {HRX::Map::TriangleTypeSetting{0, true}, HRX::Map::TriangleTypeSetting{1, true}};
    // Each pair is the last triangle index of a region and its id. Two triangles a cell make
    // triangles 0 to 3 region 4 and triangles 4 to 7 region 9.
    file.regions = {{3, 4}, {7, 9}};
    resources.files["map/NavMesh1.bytes"] = file.Write();
    // A second mesh: one cell.
    const MeshCfg small = hrx::test::MakeCellMesh({{0, 0}});
    resources.files["other/NavMesh1.bytes"] =
        hrx::test::BinaryMesh{.version = 1, .indices = small.Triangles, .vertices = small.Vertices}.Write();
  }
  // Waiting comes first so that no worker is still building when the navigation and then the
  // resources are taken away. A build still held at the gate would keep this wait from ending, so
  // a test that calls HoldBuilds must also call Release.
  void TearDown() override {
    NavigationManager::WaitInitNavigation();
    NavigationManager::UninitNavigation();
    MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
    ClientTest::TearDown();
  }

  // Holds every build until Release.
  void HoldBuilds() {
    // The hook copies the shared pointer, so the future outlives the fixture if a worker still
    // holds the hook. A shared future lets several builds wait on one gate.
    NavigationManager::SetBuildHook([gate = gate] { gate->wait(); });
  }
  // Opens the gate for good, for waiting and later builds alike. A promise takes one value, so a
  // second call in the same test would throw.
  void Release() { gatePromise.set_value(); }

  std::size_t TriangleCount() {
    NaviMgr* navi = NavigationManager::navigation();
    return navi ? navi->mesh().triangles().size() : 0;
  }

  hrx::test::FakeMapResources resources;
  std::promise<void> gatePromise;
  std::shared_ptr<std::shared_future<void>> gate = std::make_shared<std::shared_future<void>>(gatePromise.get_future());
};

TEST_F(NavigationManagerTest, QueriesAnswerOnceTheBuildIsWaitedFor) {
  HoldBuilds();
  NavigationManager::StartInitNavigation("map/NavMesh1.bytes", 100, 100);
  // The stale point shows that FindPath empties the path when it has no answer, rather than
  // leaving it untouched.
  std::vector<Vector3> path{{1, 1, 1}};
  NavigationManager::FindPath({1, 0, 1}, {2, 0, 2}, path, {});
  EXPECT_TRUE(path.empty());  // still building
  EXPECT_TRUE(NavigationManager::GetRegionState(1));
  EXPECT_EQ(NavigationManager::GetNavMeshRegionID({5, 0, 5}), 0);
  Release();
  NavigationManager::WaitInitNavigation();

  // The last argument is an offset added to each point: (1, 0, 1) plus (100, 5, 200) gives (101,
  // 5, 201).
  NavigationManager::FindPath({1, 0, 1}, {2, 0, 2}, path, {100, 5, 200});
  EXPECT_EQ(path, (std::vector<Vector3>{{101, 5, 201}, {102, 5, 202}}));
  NavigationManager::FindPath({2, 0, 5}, {38, 0, 5}, path, {});
  EXPECT_EQ(path, (std::vector<Vector3>{{2, 0, 5}, {38, 0, 5}}));

  // Cells 1 and 2 have type 1 and are the only link between cells 0 and 3, so switching the type
  // off leaves no path.
  NavigationManager::SetRegionState(1, false);
  EXPECT_FALSE(NavigationManager::GetRegionState(1));
  NavigationManager::FindPath({2, 0, 5}, {38, 0, 5}, path, {});
  EXPECT_TRUE(path.empty());
  // A type without a setting reads as enabled, and setting one is ignored.
  EXPECT_TRUE(NavigationManager::GetRegionState(-5));
  NavigationManager::SetRegionState(7, false);  // beyond the settings
  EXPECT_TRUE(NavigationManager::GetRegionState(7));

  EXPECT_EQ(NavigationManager::GetNavMeshRegionID({5, 0, 5}), 4);
  EXPECT_EQ(NavigationManager::GetNavMeshRegionID({35, 0, 5}), 9);
  // Cells are 10 wide, so x 20 is the border of the two regions and a radius of 1 reaches both.
  EXPECT_EQ(NavigationManager::GetNavMeshRegionIDs({20, 0, 5}, 1), (std::vector<std::int32_t>{4, 9}));
  EXPECT_FALSE(NavigationManager::GetNavMeshRegionIDs({80, 0, 80}, 1));
}

TEST_F(NavigationManagerTest, UnloadDuringABuildPublishesNothing) {
  HoldBuilds();
  NavigationManager::StartInitNavigation("map/NavMesh1.bytes", 100, 100);
  // The unload arrives while the worker is held. The build still runs to its end afterwards, but
  // its result must be dropped.
  NavigationManager::UninitNavigation();
  Release();
  NavigationManager::WaitInitNavigation();
  EXPECT_EQ(NavigationManager::navigation(), nullptr);
}

TEST_F(NavigationManagerTest, OnlyTheLatestBuildIsPublishedAndTheOldOneServesMeanwhile) {
  NavigationManager::StartInitNavigation("map/NavMesh1.bytes", 100, 100);
  NavigationManager::WaitInitNavigation();
  ASSERT_EQ(TriangleCount(), 8u);

  // Set only now, so the first build ran freely and its 8 triangles are already published while
  // the next three wait.
  HoldBuilds();
  NavigationManager::StartInitNavigation("other/NavMesh1.bytes", 100, 100);
  NavigationManager::StartInitNavigation("map/NavMesh1.bytes", 100, 100);
  NavigationManager::StartInitNavigation("other/NavMesh1.bytes", 100, 100);
  // The published navigation answers from its own vertices while the new builds run.
  std::vector<Vector3> path;
  NavigationManager::FindPath({2, 0, 5}, {38, 0, 5}, path, {});
  EXPECT_EQ(path, (std::vector<Vector3>{{2, 0, 5}, {38, 0, 5}}));
  EXPECT_EQ(TriangleCount(), 8u);
  Release();
  NavigationManager::WaitInitNavigation();
  EXPECT_EQ(TriangleCount(), 2u);
  // The process-wide table names the mesh built last; the build ran on a worker of its own.
  EXPECT_EQ(Mesh::currentMeshVertices().get(), &NavigationManager::navigation()->mesh().vertices());
  EXPECT_NE(NavigationManager::navInitThread(), 0);
  EXPECT_NE(NavigationManager::navInitThread(), HRX::CurrentThreadNumber());
}

TEST_F(NavigationManagerTest, MissingMeshChangesNothing) {
  NavigationManager::StartInitNavigation("map/NavMesh1.bytes", 100, 100);
  NavigationManager::WaitInitNavigation();
  // A failed load keeps the published mesh; only the unload below removes it.
  NavigationManager::StartInitNavigation("none/NavMesh1.bytes", 100, 100);
  NavigationManager::WaitInitNavigation();
  EXPECT_EQ(TriangleCount(), 8u);
  NavigationManager::UninitNavigation();
  std::vector<Vector3> path{{1, 1, 1}};
  NavigationManager::FindPath({1, 0, 1}, {2, 0, 2}, path, {});
  EXPECT_TRUE(path.empty());
}

}  // namespace
