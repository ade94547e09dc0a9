// The map's resource adapter: loads counted per path and map being loaded, released when a map unloads only while
// the entrance's memory-saving switch is on, and the other maps' counts kept.
#include "map/game/map_resource_mgr_impl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../framework/fake_asset_layer.h"
#include "identity/entrance/entrance.h"
#include "map/core/runtime/map_manager.h"
#include "map_runtime_fixture.h"
#include "platform/assets/template.h"

namespace HRX::Map {
namespace {

// Each test gets its own fixture object, so the adapter starts with no counts and the fake layer
// holds just one template and two texts. A test names the map being loaded, loads through the
// adapter, then compares two tallies: the adapter's count per path and map, and the layer's
// reference count per path.
class MapResourceMgrImplTest : public hrx::test::MapRuntimeTest {
 protected:
  void SetUp() override {
    hrx::test::MapRuntimeTest::SetUp();
    layer = HRX::test::FakeAssetLayer::InstallNew();
    auto& tree = platform::AssetStore::Make<platform::Template>("tree.prefab");
    platform::TemplateNode node;
    node.name = "Tree";
    tree.SetNodes({node});
    layer->Add(kTree, tree);
    layer->AddText(kData, "map bytes");
    layer->AddText(kEmpty, "");
    // Two maps in the list; neither has a data file, but asking for one makes it the map being loaded.
    resources.Put("maps/maplist.bytes", R"({"active_map": "main", "maps": [{"name": "main"}, {"name": "other"}]})");
  }
  // Undone in the reverse order of SetUp: the fake layer goes before the base fixture is torn
  // down.
  void TearDown() override {
    HRX::test::FakeAssetLayer::Uninstall();
    hrx::test::MapRuntimeTest::TearDown();
  }

  // Called for its side effect: adapter loads made after it are counted under this map name until
  // the next call names another.
  static void Loading(const std::string& mapName) { MapManager::LoadMap(mapName); }
  static void SetReleaseSwitch(bool on) { HRX::Entrance::SetEntranceInfo("clientMemoryFree", on ? "1" : "0"); }

  static constexpr const char* kTree = "models/tree.prefab";
  static constexpr const char* kData = "maps/main/data.bytes";
  static constexpr const char* kEmpty = "maps/main/empty.bytes";
  // Shared ownership keeps the fake usable for ReferencesOf throughout the test, whatever else
  // holds it.
  std::shared_ptr<HRX::test::FakeAssetLayer> layer;
  MapResourceMgrImpl adapter;
};

TEST_F(MapResourceMgrImplTest, WithTheSwitchOnAMapsLoadsGoBackWhenItUnloads) {
  SetReleaseSwitch(true);
  Loading("main");
  platform::SceneObject* first = adapter.LoadGameObject(kTree);
  platform::SceneObject* second = adapter.LoadGameObject(kTree);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second) << "new instances";
  EXPECT_EQ(adapter.CountOf(kTree, "main"), 2);
  // Read after both loads, so the drop checked below comes from UnloadAll alone: two loads
  // counted, two references given back.
  const std::int32_t references = layer->ReferencesOf(kTree);
  adapter.UnloadAll("main");
  EXPECT_EQ(layer->ReferencesOf(kTree), references - 2) << "unloaded once per counted load";
  EXPECT_TRUE(adapter.loadPathCountMap().empty());
}

// The switch, once on, stays on for the run, so "off" has a run of its own.
TEST_F(MapResourceMgrImplTest, WithTheSwitchOffNothingIsReleased) {
  SetReleaseSwitch(false);
  Loading("main");
  adapter.LoadGameObject(kTree);
  adapter.LoadGameObject(kTree);
  const std::int32_t references = layer->ReferencesOf(kTree);
  adapter.UnloadAll("main");
  EXPECT_EQ(layer->ReferencesOf(kTree), references);
  // With the switch off the counts stay too, not just the references: two loads still read as 2
  // after the unload.
  EXPECT_EQ(adapter.CountOf(kTree, "main"), 2);
}

TEST_F(MapResourceMgrImplTest, UnloadingOneMapKeepsTheCountsOfAMapLoadedBesideIt) {
  SetReleaseSwitch(true);
  Loading("main");
  adapter.LoadGameObject(kTree);
  // Changing the map being loaded leaves main's entry alone, so the same path now has two counts:
  // 1 under main and 2 under other.
  Loading("other");
  adapter.LoadGameObject(kTree);
  adapter.LoadGameObject(kTree);
  const std::int32_t references = layer->ReferencesOf(kTree);
  adapter.UnloadAll("main");
  EXPECT_EQ(layer->ReferencesOf(kTree), references - 1);
  EXPECT_EQ(adapter.CountOf(kTree, "main"), 0);
  EXPECT_EQ(adapter.CountOf(kTree, "other"), 2) << "the other map still releases its own later";
  adapter.UnloadAll("other");
  // Still measured from the value read before either unload: 1 for main plus 2 for other makes 3.
  EXPECT_EQ(layer->ReferencesOf(kTree), references - 3);
  EXPECT_TRUE(adapter.loadPathCountMap().empty());
}

TEST_F(MapResourceMgrImplTest, TextStreamsAndTheirUnloads) {
  SetReleaseSwitch(true);
  // Before any map is asked for, the key has an empty map part.
  ASSERT_TRUE(adapter.LoadTextBytes(kData));
  EXPECT_EQ(adapter.CountOf(kData, ""), 1);
  // Given back before a map is named, while the current key still has the empty map part it was
  // counted under.
  adapter.UnloadText(kData);

  Loading("main");
  const auto stream = adapter.LoadTextStream(kData);
  ASSERT_TRUE(stream);
  EXPECT_EQ(std::string(stream->begin(), stream->end()), "map bytes");
  EXPECT_EQ(adapter.CountOf(kData, "main"), 1);
  adapter.UnloadText(kData);
  EXPECT_EQ(adapter.CountOf(kData, "main"), 0);
  adapter.UnloadText(kData);
  EXPECT_EQ(adapter.CountOf(kData, "main"), 0) << "never below 0";
  // Read after the text unloads, so any change would mean UnloadAll released a load that
  // UnloadText had already given back.
  const std::int32_t references = layer->ReferencesOf(kData);
  adapter.UnloadAll("main");
  EXPECT_EQ(layer->ReferencesOf(kData), references) << "nothing left to release";

  // The size is compared with itself rather than with 0, so the check holds whether or not entries
  // counted down to 0 stay in the map.
  const std::size_t entries = adapter.loadPathCountMap().size();
  EXPECT_EQ(adapter.LoadTextStream("maps/main/none.bytes"), nullptr);
  EXPECT_EQ(adapter.loadPathCountMap().size(), entries) << "a missing path is not counted";
  // A null stream therefore does not tell a caller whether the load was counted: the missing path
  // above was not, this empty one is.
  EXPECT_EQ(adapter.LoadTextStream(kEmpty), nullptr) << "empty bytes";
  EXPECT_EQ(adapter.CountOf(kEmpty, "main"), 1) << "counted once all the same";
}

TEST_F(MapResourceMgrImplTest, APrefabIsOneInactiveStandInPerTemplateCountedPerCall) {
  Loading("main");
  platform::SceneObject* prefab = adapter.LoadPrefab(kTree);
  ASSERT_TRUE(prefab);
  EXPECT_EQ(prefab->Name(), "Tree");
  EXPECT_FALSE(prefab->ActiveInHierarchy()) << "neither drawn nor run";
  // Unlike LoadGameObject, a second call returns the same object, yet the count still rises to 2.
  EXPECT_EQ(adapter.LoadPrefab(kTree), prefab);
  EXPECT_EQ(adapter.CountOf(kTree, "main"), 2);
  // The path exists but holds text, so existence alone does not make a prefab.
  EXPECT_EQ(adapter.LoadPrefab(kData), nullptr) << "no template there";
  EXPECT_EQ(adapter.LoadPrefab("models/none.prefab"), nullptr);
  EXPECT_EQ(adapter.CountOf("models/none.prefab", "main"), 1) << "a missing asset still counts";
  // Asked after the failed load on purpose: a counted path is still not an existing one.
  EXPECT_FALSE(adapter.Exists("models/none.prefab"));
  EXPECT_TRUE(adapter.Exists(kTree));
}

}  // namespace
}  // namespace HRX::Map
