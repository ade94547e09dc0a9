// Run-time entities: filed by 60 m cell with the viewport's conversion, shown and hidden as cells enter and leave
// the viewport, switched with the level, and given back to the pool under the level they were taken for.
#include <gtest/gtest.h>

#include "layers/dynamic/dynamic_object_layer_fixture.h"

namespace {

TEST_F(DynamicObjectLayerTest, EntitiesAreFiledByTheViewportsCells) {
  struct Case {
    float width, height;
    Vector3 origin;
    Vector3 at;
    int cell;
  };
  const std::vector<Case> cases = {
      {130, 60, {0, 0, 0}, {130, 0, 10}, 2},         {130, 60, {0, 0, 0}, {200, 0, 10}, -1},
      {130, 60, {0, 0, 0}, {-30, 0, 10}, -1},  // column -1, as the viewport counts it
      {180, 120, {-100, 0, -100}, {-70, 0, -40}, 3}, {180, 120, {-100, 0, -100}, {79, 0, 19}, 5},
      {180, 120, {-100, 0, -100}, {-101, 0, 0}, -1},
      // No number or far off: the invalid cell, without overflowing on the way.
      {130, 60, {0, 0, 0}, {std::nanf(""), 0, 10}, -1},      {130, 60, {0, 0, 0}, {1e30f, 0, 1e30f}, -1},
      {130, 60, {0, 0, 0}, {10, 0, -1e30f}, -1},
  };
  for (const Case& c : cases) {
    Map& map = LoadDynamic(c.width, c.height, c.origin);
    auto& layer = LayerNamed<DynamicObjectLayer>(map, "LayerDynamicObject");
    layer.AddObject(Entity(1, c.at.x, c.at.z));
    EXPECT_EQ(layer.layerData()->GetRegionIndex(c.at), c.cell) << c.at.x << ", " << c.at.z;
    EXPECT_EQ(layer.layerData()->GetObject(1)->GetGridIndex(), c.cell);
    if (c.cell < 0) {
      EXPECT_EQ(layer.layerData()->invalidRegion().mObjects.size(), 1u);
    } else {
      EXPECT_EQ(layer.layerData()->region(c.cell).mObjects.size(), 1u);
    }
    MapManager::UnloadMap("small");
  }
  Map& map = LoadDynamic(130, 60);
  auto& layer = LayerNamed<DynamicObjectLayer>(map, "LayerDynamicObject");
  EXPECT_EQ(map.dynamicObjectLayer(), &layer);
  EXPECT_EQ(layer.horizontalTileCount(), 3);
  EXPECT_EQ(layer.verticalTileCount(), 1);
  EXPECT_EQ(layer.GetTotalWidth(), 180);
  layer.AddObject(Entity(1, 10, 10));
  EXPECT_THROW(layer.AddObject(Entity(1, 20, 20)), platform::DuplicateKey);
  EXPECT_THROW(layer.RefreshObjectsInViewport(), platform::NotImplemented);
  EXPECT_THROW(layer.Resize(1, 1, false), platform::NotImplemented);
}

TEST_F(DynamicObjectLayerTest, ViewportMovesTouchOnlyTheCellsThatEnterAndLeave) {
  Map& map = LoadDynamic(600, 600, {-120, 0, -120});
  auto& layer = LayerNamed<DynamicObjectLayer>(map, "LayerDynamicObject");
  // One entity in the middle of every cell of columns and rows 0 to 4: id = 1 + column + 5 * row; those in the map's
  // viewport show when added.
  map.viewport = {-60, -60, 119, 119};
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 5; ++col) layer.AddObject(Entity(1 + col + 5 * row, -90 + 60.0f * col, -90 + 60.0f * row));
  }
  int changes = 0;
  std::vector<int> perEntity(26, 0);
  layer.layerData()->SetObjectActiveStateChangeCallback([&](IDynamicObjectData* entity, int lod) {
    ++changes;
    ++perEntity[static_cast<std::size_t>(entity->GetEntityID())];
    layer.layerView()->OnObjectActiveStateChange(entity, lod);
  });
  // Cells 1 to 2 in both directions: x from -60 to 59.
  layer.UpdateViewport({-60, -60, 119, 119}, 0.5f);
  layer.UpdateViewport({-60, -60, 119, 119}, 0.5f);
  EXPECT_EQ(Shown(layer, 25), (std::vector<int>{7, 8, 12, 13}));
  changes = 0;
  // One cell right: column 1 leaves, column 3 enters.
  layer.UpdateViewport({0, -60, 119, 119}, 0.5f);
  EXPECT_EQ(Shown(layer, 25), (std::vector<int>{8, 9, 13, 14}));
  EXPECT_EQ(changes, 4);
  // One cell up and right: an L of three cells leaves and one enters on each side; the corner once.
  changes = 0;
  std::fill(perEntity.begin(), perEntity.end(), 0);
  layer.UpdateViewport({60, 0, 119, 119}, 0.5f);
  EXPECT_EQ(Shown(layer, 25), (std::vector<int>{14, 15, 19, 20}));
  EXPECT_EQ(changes, 6);
  for (int id = 1; id <= 25; ++id) EXPECT_LE(perEntity[static_cast<std::size_t>(id)], 1) << id;
}

// A level change while the viewport stays applies all the same, and every instance goes back to the pool under the
// level it was taken for.
TEST_F(DynamicObjectLayerTest, ALevelChangeSwitchesTheShownInstances) {
  Map& map = LoadDynamic(300, 300);
  auto& layer = LayerNamed<DynamicObjectLayer>(map, "LayerDynamicObject");
  const Rect view{0, 0, 119, 119};
  layer.UpdateViewport(view, 0.5f);
  map.viewport = view;
  layer.AddObject(Entity(1, 30, 30));
  layer.AddObject(Entity(2, 90, 30));
  layer.UpdateViewport({0, 0, 119, 120}, 0.5f);
  ASSERT_EQ(Shown(layer, 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(layer.layerView()->GetObjectLOD(1), 0);
  EXPECT_EQ(layer.layerView()->GetObjectView(1)->Transform().LocalPosition(), (Vector3{30, 0, 30}));

  EXPECT_TRUE(layer.UpdateViewport({0, 0, 119, 120}, 1.5f));
  EXPECT_EQ(layer.GetCurrentLOD(), 1);
  EXPECT_EQ(Shown(layer, 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(layer.layerView()->GetObjectLOD(1), 1);
  EXPECT_EQ(layer.layerView()->pool().IdleCount(kTroop, 0, false), 2u) << "given back under level 0";
  EXPECT_EQ(layer.layerView()->pool().IdleCount(kTroop, 1, false), 0u);

  EXPECT_TRUE(layer.UpdateViewport({0, 0, 119, 120}, 2.5f));
  EXPECT_TRUE(Shown(layer, 2).empty()) << "the top level hides entities";
  EXPECT_EQ(layer.layerView()->pool().IdleCount(kTroop, 1, false), 2u);
  layer.AddObject(Entity(3, 30, 90));
  EXPECT_TRUE(Shown(layer, 3).empty());
}

// A handler that replaces an entity of the cell being walked: the replaced one is not touched after it is gone.
TEST_F(DynamicObjectLayerTest, AHandlerMayReplaceAnEntityOfTheCellBeingWalked) {
  Map& map = LoadDynamic(300, 300);
  auto& layer = LayerNamed<DynamicObjectLayer>(map, "LayerDynamicObject");
  map.viewport = {0, 0, 1, 1};  // the entities start hidden, and cell 1 enters the layer's view below
  layer.AddObject(Entity(1, 70, 30));
  layer.AddObject(Entity(2, 80, 30));
  bool replaced = false;
  layer.layerData()->SetObjectActiveStateChangeCallback([&](IDynamicObjectData* entity, int lod) {
    if (entity->GetEntityID() == 1 && !replaced) {
      replaced = true;
      layer.RemoveObject(2);
      layer.AddObject(Entity(2, 90, 30));
    }
    layer.layerView()->OnObjectActiveStateChange(entity, lod);
  });
  layer.UpdateViewport({60, 0, 59, 59}, 0.5f);
  EXPECT_TRUE(replaced);
  EXPECT_EQ(layer.layerData()->objectCount(), 2u);
  EXPECT_EQ(layer.layerData()->GetObject(2)->GetPosition(), (Vector3{90, 0, 30}));
  EXPECT_EQ(layer.layerData()->region(1).mObjects.size(), 2u);
}

TEST_F(DynamicObjectLayerTest, TheWrapperReplacesAndRemovesEntities) {
  Map& map = LoadDynamic(300, 300);
  auto& layer = LayerNamed<DynamicObjectLayer>(map, "LayerDynamicObject");
  layer.UpdateViewport({0, 0, 200, 200}, 0.5f);
  map.viewport = {0, 0, 200, 200};
  MapLayerDynamicObject::AddEntity(Entity(5, 30, 30));
  platform::SceneObject* first = layer.layerView()->GetObjectView(5);
  ASSERT_TRUE(first);
  MapLayerDynamicObject::AddEntity(Entity(5, 150, 150));
  platform::SceneObject* moved = layer.layerView()->GetObjectView(5);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->Transform().LocalPosition(), (Vector3{150, 0, 150}));
  EXPECT_EQ(layer.layerData()->objectCount(), 1u);
  EXPECT_TRUE(first == moved || !first->ActiveSelf()) << "the old entity's model does not stay behind";
  MapLayerDynamicObject::RemoveEntity(5);
  EXPECT_FALSE(layer.Contains(5));
  EXPECT_EQ(layer.layerView()->viewCount(), 0u);
  EXPECT_FALSE(moved->ActiveSelf());
  EXPECT_FALSE(layer.RemoveObject(5));
  EXPECT_EQ(MapOffline::CreateEntity({10, 0, 10}), nullptr) << "the small map's assets have no troop";
  EXPECT_THROW(DynamicEntity(9, 0, {0, 0, 0}, platform::IdentityQuaternion(), {1, 1, 1}, 777), platform::MissingObject);
}

}  // namespace
