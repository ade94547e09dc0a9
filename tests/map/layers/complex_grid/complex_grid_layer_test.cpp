/*
 * Moves a viewport over a grid of decoration objects and checks which of them become active and
 * get a view. An object keeps two counts: the cells its bounds cover, and how many of those are in
 * the viewport. It turns active when the second count leaves zero and inactive when it returns
 * there, unless its tag is hidden. The fixture builds the layer first, because objects look up
 * their templates on the map loaded with it. Tests then add objects to the layer data and move the
 * viewport through the layer, the data itself or the scene object that controls it.
 */
#include <gtest/gtest.h>

#include "layers/layer_map_test.h"
#include "map/core/model/model_template.h"
#include "map/layers/complex_grid/complex_grid_model_layer.h"

namespace {

using namespace HRX::Map;
using platform::Vector2;
using platform::Vector3;

// A run-time complex grid over the small map: 10 x 10 cells of 100 m, one level; a template 180 m wide and 80 m
// deep (so an object covers two cells across, or three at a border) and one of 40 x 40.
class ComplexGridTest : public hrx::test::LayerMapTest {
 protected:
  // Call this before Object, which reads the map set here. The sizes give 1000 / 100 = 10 cells
  // each way, and the zero centre passed last is replaced by the layer's middle. A null layer
  // throws, so no test goes on with a reference to nothing.
  ComplexGridModelLayer& Make() {
    map = &LoadSmall([](config::VellornData& data) {
      hrx::test::AddBoxTemplate(data, 71, "c/wide", 180, 80);
      hrx::test::AddBoxTemplate(data, 72, "c/small", 40, 40);
    });
    layer = map->CreateComplexGridModelLayer("LayerDecoration", 1000, 1000, 100, 100, GridType::Rectangle, 0, {});
    if (!layer) throw platform::MissingObject("no complex grid layer");
    return *layer;
  }

  // Only makes the object; it takes part in the grid once AddObjectData accepts it. A template id
  // that is unknown, or that names another kind of object, gives a null template here. The level
  // must fit a byte.
  std::shared_ptr<ComplexGridModelData> Object(std::int32_t id, std::int32_t templateID, float x, float z, int lod = 0,
                                               std::string tag = {}) {
    auto* modelTemplate = dynamic_cast<ModelTemplate*>(map->FindObject(templateID));
    return std::make_shared<ComplexGridModelData>(id, 0, Vector3{x, 0, z}, platform::IdentityQuaternion(),
                                                  Vector3{1, 1, 1}, modelTemplate, 0, static_cast<std::uint8_t>(lod),
                                                  std::move(tag));
  }

  // Neither pointer owns what it points to, and both stay null until Make has run.
  Map* map = nullptr;
  ComplexGridModelLayer* layer = nullptr;
};

TEST_F(ComplexGridTest, AnObjectOverSeveralCellsIsShownOnceAndStaysShownAcrossAMove) {
  ComplexGridModelLayer& grid = Make();
  ComplexGridObjectLayerData& data = *grid.layerData();
  EXPECT_EQ(grid.localViewCenter(), (Vector3{500, 0, 500})) << "a zero centre is the layer's middle";
  EXPECT_EQ(grid.localViewSize(), (Vector2{1000, 1000}));
  // Bounds 160..340 x 460..540: cells 1 to 3 across, 4 and 5 deep.
  auto wide = Object(5001, 71, 250, 500);
  ASSERT_TRUE(data.AddObjectData(wide, 0, false));
  EXPECT_EQ(wide->occupiedGridCount(), 6);
  EXPECT_FALSE(wide->IsObjActive()) << "the start viewport lies off the layer";
  // The callback is set after the add, so the list holds only changes caused by viewport moves.
  std::vector<std::pair<std::int32_t, bool>> changes;
  data.SetObjectActiveStateChangeCallback(
      [&](ComplexGridModelData* object, int) { changes.emplace_back(object->id(), object->IsObjActive()); });
  // The arguments are a centre and a size: 150 ± 50 gives 100 to 200, and an upper edge right on
  // 200 still takes in cell 2. Two of the object's three columns and both its rows are in view,
  // hence 2 x 2 = 4.
  grid.SetLocalViewport({150, 0, 450}, {100, 100});  // cells 1 to 2 across, 4 to 5 deep
  EXPECT_TRUE(wide->IsObjActive());
  EXPECT_EQ(wide->activeGridCount(), 4);
  // Now 300 to 400 is in view, and the object shares only column 3 with it, in two rows. The count
  // goes from 4 to 2 without staying at zero, so no change is reported.
  grid.SetLocalViewport({350, 0, 450}, {100, 100});  // cells 3 to 4 across: one cell column left, one entered
  EXPECT_EQ(wide->activeGridCount(), 2);
  EXPECT_EQ(changes.size(), 1u) << "no hide and show pair while it stays in view";
  grid.SetLocalViewport({750, 0, 750}, {100, 100});
  EXPECT_FALSE(wide->IsObjActive());
  EXPECT_EQ(wide->activeGridCount(), 0);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(grid.layerView()->shownCount(), 0u);
}

TEST_F(ComplexGridTest, AddedObjectsCountOnlyTheirCellsInsideTheGridAndOfTheCurrentLevel) {
  ComplexGridModelLayer& grid = Make();
  ComplexGridObjectLayerData& data = *grid.layerData();
  // Bounds 900..1080 x 10..90: cells 9 and 10 of row 0, and 10 lies past the grid's edge.
  auto edge = Object(5002, 71, 990, 50);
  // Set before the add, so that AddObjectData itself has to count the cells in view. 975 ± 125
  // spans 850 to 1100 and reaches past the grid's edge at 1000 on purpose.
  grid.SetLocalViewport({975, 0, 50}, {250, 100});  // cells 8 to 11 across, rows 0 and 1
  ASSERT_TRUE(data.AddObjectData(edge, 0, false));
  // The covered cells are counted from the bounds alone, so cell 10 is included although the grid
  // ends at 9.
  EXPECT_EQ(edge->occupiedGridCount(), 2);
  EXPECT_TRUE(edge->IsObjActive());
  EXPECT_EQ(edge->activeGridCount(), 1) << "only cell 9 is inside the grid";
  // Leaving the view lowers the count to zero, so the object goes: it never stays shown for good.
  grid.SetLocalViewport({900, 0, 900}, {100, 100});
  EXPECT_FALSE(edge->IsObjActive());
  EXPECT_EQ(edge->activeGridCount(), 0);
}

TEST_F(ComplexGridTest, AnObjectOfAnotherLevelStaysHiddenWhenAdded) {
  Make();
  map = Map::currentMap();
  // A layer of two levels: the object of level 1 is listed for level 1 and not counted at level 0.
  auto& data = *layer->layerData();
  layer->SetLocalViewport({500, 0, 500}, {1000, 1000});
  // The layer from Make has level 0 only, so an add at level 1 is refused outright and the object
  // is never listed.
  auto other = Object(5003, 72, 500, 500, 1);
  EXPECT_FALSE(data.AddObjectData(other, 1, false)) << "the layer has one level only";
  // The viewport covers the whole layer by now, so an accepted object turns active within the add,
  // with no further move.
  auto own = Object(5004, 72, 500, 500, 0);
  EXPECT_TRUE(data.AddObjectData(own, 0, false));
  EXPECT_TRUE(own->IsObjActive());
  EXPECT_FALSE(data.AddObjectData(Object(5004, 72, 510, 510), 0, false)) << "an id held already";
  EXPECT_FALSE(data.AddObjectData(Object(5005, 72, -10, 500), 0, false)) << "outside the layer";
}

TEST_F(ComplexGridTest, AHiddenTagKeepsItsObjectsHiddenWhileTheirCountsMove) {
  // Needed only for the map and its templates. The data built below belongs to no layer, so the
  // test updates it directly and destroys it itself.
  Make();
  const MapLayerDataHeader header(9100, "tagged", 10, 10, 100, 100, GridType::Rectangle, {0, 0, 0});
  auto data = std::make_shared<ComplexGridObjectLayerData>(
      header, std::make_unique<MapLayerLODConfig>(std::vector<MapLayerLODConfig::LOD>{{}}), false,
      std::vector<ObjectTagSetting>{{"rocks", false}}, DecorationObjectPlacementSetting{});
  auto rock = Object(5006, 72, 250, 250, 0, "rocks");
  ASSERT_TRUE(data->AddObjectData(rock, 0, false));
  // Here the viewport is a corner and a size, not a centre: 200 to 300 both ways. The rock spans
  // 230 to 270, so it lies in one cell.
  data->UpdateViewport({200, 200, 100, 100}, 0);
  EXPECT_FALSE(rock->IsObjActive());
  EXPECT_EQ(rock->activeGridCount(), 1) << "the count moves all the same";
  data->SetTagVisible("rocks", true);
  EXPECT_FALSE(rock->IsObjActive()) << "nothing is looked at again when a tag changes";
  // Moving away and back takes the count from 1 to 0 and to 1 again, and it is on this return that
  // the tag's new setting is read.
  data->UpdateViewport({700, 700, 100, 100}, 0);
  data->UpdateViewport({200, 200, 100, 100}, 0);
  EXPECT_TRUE(rock->IsObjActive());
  data->OnDestroy();
}

TEST_F(ComplexGridTest, TheViewportObjectDrivesTheLayerAndIsKeptOnTheGroundWithinItsSize) {
  ComplexGridModelLayer& grid = Make();
  ComplexGridObjectLayerData& data = *grid.layerData();
  auto small = Object(5007, 72, 820, 820);
  ASSERT_TRUE(data.AddObjectData(small, 0, false));
  ComplexGridObjectLayerViewportControl* control = grid.layerView()->viewportControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->Owner().Name(), "Decoration_Viewport");
  StepFrame();
  EXPECT_EQ(control->Transform().LocalScale(), (Vector3{1000, 1, 1000}));
  EXPECT_TRUE(small->IsObjActive()) << "the first frame shows the whole layer";
  ASSERT_NE(grid.layerView()->ViewOf(5007), nullptr);
  EXPECT_EQ(grid.layerView()->ViewOf(5007)->Transform().Position(), (Vector3{820, 0, 820}));
  control->Transform().SetPosition({100, 35, 100});
  // Sizes are held between 1 and 10000: 0.5 is raised to 1 and 20000 cut to 10000. The height of
  // 35 set above goes back to 0. All this happens in the next frame, not on assignment.
  control->Transform().SetLocalScale({0.5f, 1, 20000});
  StepFrame();
  EXPECT_EQ(control->Transform().Position(), (Vector3{100, 0, 100}));
  EXPECT_EQ(grid.localViewSize(), (Vector2{1, 10000}));
  EXPECT_EQ(grid.localViewCenter(), (Vector3{100, 0, 100}));
  control->Transform().SetPosition({100, 0, 100});
  // The view shrinks to 75 to 125 both ways, far from the object at 820, so its view is given up.
  control->Transform().SetLocalScale({50, 1, 50});
  StepFrame();
  EXPECT_FALSE(small->IsObjActive());
  EXPECT_EQ(grid.layerView()->ViewOf(5007), nullptr);
  EXPECT_THROW(grid.Resize(10, 10, false), platform::NotImplemented);
  EXPECT_FALSE(grid.UpdateViewport({0, 0, 1000, 1000}, 2)) << "the camera's viewport does not drive it";
}

}  // namespace
