// The region, city territory and region colour layers: region models with their holder, mesh and border line,
// territories placed by the layer's origin, and the region properties file read from bytes written out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "layers/layer_map_test.h"
#include "map/layers/region/runtime_region_layer.h"
#include "map/layers/region_color/runtime_region_color_layer.h"
#include "map/layers/territory/city_territory_layer.h"
#include "platform/core/error.h"
#include "region_color_writer.h"

namespace {

using namespace HRX::Map;
using platform::Rect;
using platform::Vector3;

// Tests index the result directly, so they rely on it following the order in which the records
// were pushed: regions[1] is the record with number 2.
std::vector<MapObjectData*> Objects(const PieceLayer& layer) {
  std::vector<MapObjectData*> objects;
  layer.layerData()->GetAllObjects(objects);
  return objects;
}

// Each test builds its own map through LoadRegions. Anything the load reads, such as the region
// properties file in host.files, has to be in place before that call.
class RegionLayersTest : public hrx::test::LayerMapTest {
 protected:
  // "LayerRegion" of two regions side by side, 200 m each, the first with a border line; "LayerCityTerritory" at
  // (50, 0, 0) with one territory; "LayerRegionColor" with two sub-layers.
  Map& LoadRegions() {
    // The keys match the asset paths given to the records below. The territory's rect is centred
    // on zero, unlike its world bounds, so a test can tell which of the two the layer reports.
    host.grounds["regions/a"] = {0, 0, 200, 200};
    host.grounds["regions/b"] = {200, 0, 200, 200};
    host.grounds["territories/t"] = {-20, -20, 40, 40};
    return LoadSmall([&](config::VellornData& data) {
      auto regions = std::make_unique<config::RuntimeRegionLayerData>();
      regions->SetID(800);
      regions->name = "LayerRegion";
      regions->layerWidth = 400;
      regions->layerHeight = 200;
      regions->borderPrefabPath = "regions/border";
      // Mesh path, border line path, rect and number. The empty line path of the second region is
      // what leaves its model without a border line object.
      regions->regions = {{"regions/a", "regions/a_line", {0, 0, 200, 200}, 1},
                          {"regions/b", "", {200, 0, 200, 200}, 2}};
      data.map.mapLayers.push_back(std::move(regions));

      auto territories = std::make_unique<config::CityTerritoryLayerData>();
      territories->SetID(801);
      territories->name = "LayerCityTerritory";
      territories->origin = {50, 0, 0};
      territories->tileWidth = 100;
      territories->tileHeight = 100;
      // Four by two tiles of 100 m give the total size of 400 by 200 that the territory test
      // expects, and the 8 entries in grids.
      territories->xTileCount = 4;
      territories->zTileCount = 2;
      territories->grids.assign(8, 0);
      hrx::test::SetLevels(*territories, {0});
      config::CityTerritoryData territory;
      territory.territoryID = 12;
      territory.assetPath = "territories/t";
      // Relative to the layer: with the origin's x of 50 the territory lands at x 150. The world
      // bounds below are already absolute and span x 110 to 190, so adding the origin to them too
      // would shift them.
      territory.position = {100, 0, 50};
      territory.worldBounds = {110, 10, 80, 80};
      territories->territories.push_back(territory);
      data.map.mapLayers.push_back(std::move(territories));

      auto colours = std::make_unique<config::RuntimeRegionColorLayerData>();
      colours->SetID(802);
      colours->name = "LayerRegionColor";
      colours->origin = {5, 0, 5};
      // Both sub-layers get the same regions, so only the blocks of the properties file can make
      // their properties differ.
      for (const char* name : {"owners", "lands"}) {
        config::RuntimeRegionColorSubLayerData sub;
        sub.name = name;
        sub.horizontalTileCount = 2;
        sub.verticalTileCount = 1;
        sub.tileWidth = 200;
        sub.tileHeight = 200;
        sub.regionIDs = {1, 2};
        // Id 2 appears twice with different colours, so a test can see which of the two entries
        // receives the properties stored for that id.
        sub.regions = {{1, {1, 0, 0, 1}}, {2, {0, 1, 0, 1}}, {2, {0, 0, 1, 1}}};
        colours->layers.push_back(sub);
      }
      data.map.mapLayers.push_back(std::move(colours));
    });
  }
};

TEST_F(RegionLayersTest, RegionsInViewGetAHolderWithTheirMeshAndAHiddenBorderLine) {
  Map& map = LoadRegions();
  auto& layer = LayerNamed<RuntimeRegionLayer>(map, "LayerRegion");
  ASSERT_EQ(map.regionLayer(), &layer);
  EXPECT_EQ(layer.lodCount(), 0);
  EXPECT_EQ(layer.GetTotalWidth(), 400);
  EXPECT_THROW(layer.Resize(1, 1, false), platform::NotImplemented);
  auto* view = dynamic_cast<RuntimeRegionLayerView*>(layer.layerView());
  ASSERT_TRUE(view && view->borderObject());
  EXPECT_TRUE(view->borderObject()->ActiveInHierarchy());

  const auto regions = Objects(layer);
  ASSERT_EQ(regions.size(), 2u);
  // The id is handed out at run time and is negative; the number from the record is kept apart
  // from it. Look up views by id, never by number.
  EXPECT_LT(regions[0]->id(), 0) << "run-time ids";
  EXPECT_EQ(dynamic_cast<RuntimeRegionData&>(*regions[1]).number(), 2);
  EXPECT_EQ(regions[1]->GetBounds(), (Rect{200, 0, 200, 200}));

  // The result only reports a level change. The call still builds the models for the regions in
  // view, and the lines below depend on that.
  EXPECT_FALSE(layer.UpdateViewport({20, 20, 50, 50}, 0.5f)) << "no levels to change";
  // The cast tells a real region model from a placeholder: it gives null when the view holds any
  // other kind of model.
  auto* first = dynamic_cast<RuntimeRegionModel*>(layer.layerView()->GetObjectView(regions[0]->id())->model());
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->regionObject() && first->borderLineObject());
  EXPECT_EQ(first->regionObject()->Name(), "regions/a");
  EXPECT_EQ(&first->regionObject()->Transform().Parent()->Owner(), first->gameObject());
  EXPECT_TRUE(first->regionObject()->ActiveSelf());
  EXPECT_FALSE(first->borderLineObject()->ActiveSelf()) << "border lines start hidden";
  EXPECT_EQ(&first->gameObject()->Transform().Parent()->Owner(), layer.gameObject());

  // Far to the right: the first region goes back to a placeholder, the second gets a holder without a border line,
  // whatever the reused holder carried before.
  layer.UpdateViewport({300, 100, 50, 50}, 0.5f);
  // The view now spans x 300 to 350 while the first region ends at 200. Its object view stays and
  // only the model inside is swapped, which is why the view can be used without a null check.
  EXPECT_EQ(dynamic_cast<RuntimeRegionModel*>(layer.layerView()->GetObjectView(regions[0]->id())->model()), nullptr);
  auto* second = dynamic_cast<RuntimeRegionModel*>(layer.layerView()->GetObjectView(regions[1]->id())->model());
  ASSERT_TRUE(second && second->regionObject());
  EXPECT_EQ(second->borderLineObject(), nullptr);
  // The one child is the region's mesh; a border line left over from an earlier use of the holder
  // would make it two.
  EXPECT_EQ(second->gameObject()->Transform().ChildCount(), 1u);
}

TEST_F(RegionLayersTest, InactiveLayersIgnoreTheirViewport) {
  Map& map = LoadRegions();
  auto& regions = LayerNamed<RuntimeRegionLayer>(map, "LayerRegion");
  regions.set_active(false);
  auto& territories = LayerNamed<CityTerritoryLayer>(map, "LayerCityTerritory");
  territories.set_active(false);
  // Active flags of the regions first, then of the territory, taken afresh at each call so that
  // the state before and after can be compared.
  auto states = [&] {
    std::vector<bool> active;
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (const PieceLayer* layer : {static_cast<PieceLayer*>(&regions), static_cast<PieceLayer*>(&territories)}) {
      for (const MapObjectData* object : Objects(*layer)) active.push_back(object->IsObjActive());
    }
    return active;
  };
  const std::vector<bool> before = states();
  ASSERT_FALSE(regions.active());
  // Each viewport here overlaps something its layer would show if active: region 2, then the
  // territory, then region 1. Since false is also the answer when no level changes, the comparison
  // of flags at the end carries the test.
  EXPECT_FALSE(regions.UpdateViewport({300, 100, 50, 50}, 0.5f));
  EXPECT_FALSE(territories.UpdateViewport({100, 0, 100, 100}, 0.5f));
  EXPECT_FALSE(regions.UpdateViewport({20, 20, 50, 50}, 0.5f));
  EXPECT_EQ(states(), before);
}

TEST_F(RegionLayersTest, TerritoriesTakeTheLayersOriginButKeepTheirWorldBounds) {
  Map& map = LoadRegions();
  auto& layer = LayerNamed<CityTerritoryLayer>(map, "LayerCityTerritory");
  ASSERT_EQ(map.cityTerritoryLayer(), &layer);
  EXPECT_EQ(layer.GetTotalWidth(), 400);
  EXPECT_EQ(layer.GetTotalHeight(), 200);
  // One tile across, although the record's xTileCount is 4; the total width above still comes from
  // 4 * 100.
  EXPECT_EQ(layer.horizontalTileCount(), 1);
  EXPECT_EQ(layer.lodCount(), 1);
  const auto territories = Objects(layer);
  ASSERT_EQ(territories.size(), 1u);
  const auto& territory = dynamic_cast<CityTerritoryData&>(*territories[0]);
  EXPECT_EQ(territory.territoryID(), 12);
  EXPECT_EQ(territory.GetPosition(), (Vector3{150, 0, 50}));
  EXPECT_EQ(territory.GetBounds(), (Rect{110, 10, 80, 80}));
  layer.UpdateViewport({0, 0, 50, 50}, 0.5f);
  EXPECT_FALSE(territory.IsObjActive()) << "its bounds start at x 110";
  // This view covers x 100 to 200 and so meets the bounds of 110 to 190. It must come before the
  // model is fetched below.
  layer.UpdateViewport({100, 0, 100, 100}, 0.5f);
  EXPECT_TRUE(territory.IsObjActive());
  platform::SceneObject* model = layer.layerView()->GetObjectView(territory.id())->model()->gameObject();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->Transform().Position(), (Vector3{150, 0, 50}));
}

// Version 1, two blocks: sub-layer 0 gives region 2 an int property "tax" of 7 and an id no region has (9) a float;
// sub-layer 1 gives region 1 a string "land" of "hill".
// clang-format off
const std::vector<std::uint8_t> kHandWritten = {
    1, 0, 0, 0,  2, 0, 0, 0,                                       // version, blocks
    2, 0, 0, 0,                                                    // block 0: two regions
    2, 0, 0, 0,  1, 0, 0, 0,  1, 0, 0, 0,  3, 0, 0, 0, 't', 'a', 'x', 7, 0, 0, 0,  // id 2: int "tax" 7
    9, 0, 0, 0,  1, 0, 0, 0,  0, 0, 0, 0,  1, 0, 0, 0, 'f', 0, 0, 0x80, 0x3f,         // id 9: float "f" 1
    1, 0, 0, 0,                                                    // block 1: one region
    1, 0, 0, 0,  1, 0, 0, 0,  3, 0, 0, 0,  4, 0, 0, 0, 'l', 'a', 'n', 'd',           // id 1: string "land"
    4, 0, 0, 0, 'h', 'i', 'l', 'l'};
// clang-format on

TEST_F(RegionLayersTest, RegionPropertiesComeFromTheirFile) {
  // Set before LoadRegions, because the layer takes its properties from this file while the map
  // loads.
  host.files["maps/small/regionColorLayerData.bytes"] = kHandWritten;
  Map& map = LoadRegions();
  auto& layer = LayerNamed<RuntimeRegionColorLayer>(map, "LayerRegionColor");
  ASSERT_EQ(map.regionColorLayer(), &layer);
  EXPECT_EQ(layer.layerOffset(), (Vector3{5, 0, 5})) << "the map setting's origin is not added";
  EXPECT_FALSE(layer.UpdateViewport({0, 0, 10, 10}, 1));
  // The region layer raises on Resize, but this one accepts it. Its region ids are not map objects
  // either, so Contains(1) is false although a region 1 exists.
  EXPECT_TRUE(layer.Resize(1, 1, false));
  EXPECT_FALSE(layer.Contains(1));
  RuntimeRegionColorLayerData& data = *layer.layerData();
  // Valid indices here are 0 and 1; one past the end and a negative index both give null instead
  // of raising.
  EXPECT_EQ(data.GetLayer(2), nullptr);
  EXPECT_EQ(data.GetLayer(-1), nullptr);
  auto& owners = *data.GetLayer(0);
  EXPECT_EQ(owners.name, "owners");
  EXPECT_EQ(owners.regionIDs, (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(owners.regions[1].color, (platform::Color{0, 1, 0, 1}));
  // Indices are positions in the list, not ids: regions[0] is id 1, which block 0 does not
  // mention. The block's entry for id 9 matches no region and is dropped without failing the load.
  EXPECT_EQ(owners.regions[0].properties.GetPropertyCount(), 0);
  ASSERT_EQ(owners.regions[1].properties.GetPropertyCount(), 1);
  // The cast checks the stored type as well, since it gives null unless the property was read as a
  // 32-bit integer.
  const auto* tax = dynamic_cast<const PropertyData<std::int32_t>*>(owners.regions[1].properties.GetProperty(0));
  ASSERT_TRUE(tax);
  EXPECT_EQ(tax->name(), "tax");
  EXPECT_EQ(tax->value(), 7);
  EXPECT_EQ(owners.regions[2].properties.GetPropertyCount(), 0) << "only the first region of an id";
  auto& lands = *data.GetLayer(1);
  const auto* land = dynamic_cast<const PropertyData<std::string>*>(lands.regions[0].properties.GetProperty(0));
  ASSERT_TRUE(land);
  EXPECT_EQ(land->value(), "hill");

  // The writer gives the same bytes back.
  EXPECT_EQ(tools::WriteRegionColorProperties(RegionColorProperties::Read(kHandWritten)), kHandWritten);
}

TEST_F(RegionLayersTest, ADamagedOrMissingFileLeavesThePropertiesEmpty) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // The last string claims 4 bytes but only its "h" is left. Block 0 is still whole, so this case
  // also shows that nothing is applied from a file that fails later on.
  std::vector<std::uint8_t> cut(kHandWritten.begin(), kHandWritten.end() - 3);
  std::vector<std::uint8_t> huge = {1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f};  // claims 2^31 - 1 blocks
  // One block whose region count is 0xfffffffe, which is -2 as a signed number.
  std::vector<std::uint8_t> negative = {1, 0, 0, 0, 1, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff};
  const auto& errors = CatchErrors();
  for (const Case& c : std::vector<Case>{{"cut short", cut}, {"a huge count", huge}, {"a negative count", negative}}) {
    // The list keeps growing over the cases, so only errors added after this point may count for
    // the current one.
    const std::size_t before = errors.size();
    host.files["maps/small/regionColorLayerData.bytes"] = c.bytes;
    Map& map = LoadRegions();
    auto& layer = LayerNamed<RuntimeRegionColorLayer>(map, "LayerRegionColor");
    for (int i = 0; i < 2; ++i) {
      for (const auto& region : layer.layerData()->GetLayer(i)->regions) {
        EXPECT_EQ(region.properties.GetPropertyCount(), 0) << c.name;
      }
    }
    const bool named = std::any_of(errors.begin() + static_cast<std::ptrdiff_t>(before), errors.end(),
                                   [](const std::string& e) { return e.find("regionColorLayerData.bytes") != e.npos; });
    EXPECT_TRUE(named) << c.name << ": the damaged file is logged by its name";
    // The next round loads the same map again, so this one has to go first; the map and layer
    // references above must not be used after it.
    MapManager::UnloadMap("small");
  }
  // Read itself raises on damage. Loading the map turns that into a logged error and empty
  // properties, as the loop has shown.
  EXPECT_THROW(RegionColorProperties::Read(huge), platform::FormatError);
  // Without the file the two sub-layers still come from the map's own data; only the properties
  // depend on it.
  host.files.erase("maps/small/regionColorLayerData.bytes");
  Map& map = LoadRegions();
  EXPECT_EQ(LayerNamed<RuntimeRegionColorLayer>(map, "LayerRegionColor").layerData()->layerCount(), 2)
      << "the layer loads without its file";
}

}  // namespace
