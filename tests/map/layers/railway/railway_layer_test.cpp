#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "layers/layer_map_test.h"
#include "map/core/map_module.h"
#include "map/core/model/model.h"
#include "map/core/model/model_loading.h"
#include "map/core/model/model_template.h"
#include "map/layers/railway/railway_layer.h"
#include "platform/core/error.h"

namespace {

using namespace HRX::Map;
using hrx::test::LevelPath;
using platform::Rect;
using platform::Vector2;
using platform::Vector3;

constexpr std::int32_t kRail = 7;    // levels 0 to 2
constexpr std::int32_t kTunnel = 8;  // no levels
constexpr std::int32_t kGroup = 4000;
constexpr float kPiece = 40;
const Vector3 kCentre{500, 0, 500};
const Rect kFar{0, 0, 20, 20};

// The id of the piece in slot s of rail r.
std::int32_t Piece(int rail, int slot) { return 1000 + rail * 100 + slot; }

class RailwayLayerTest : public hrx::test::LayerMapTest {
 protected:
  // "LayerRailway": four rails of 400 m from the centre in pieces of 40 m, every slot filled but the last of rail 3,
  // which a piece without a segment index fills by where it lies; a tunnel at the end of rail 2; pieces outside
  // every slot and outside every rail; rail 2's first four pieces in one group, combined at level 2.
  Map& LoadRailway() {
    return LoadSmall([](config::VellornData& data) {
      hrx::test::AddBoxTemplate(data, kRail, "Map/rail", 6, 6, {0, 1, 2});
      hrx::test::AddBoxTemplate(data, kTunnel, "Map/tunnel", 10, 10);
      auto layer = std::make_unique<config::RailwayLayerData>();
      layer->SetID(600);
      layer->name = "LayerRailway";
      layer->width = 1000;
      layer->height = 1000;
      layer->count = 4;
      layer->railTotalLength = 400;
      layer->railPrefabLength = kPiece;
      layer->railWidth = 6;
      layer->center = kCentre;
      hrx::test::SetLevels(*layer, {0, 1, 2});
      layer->lodGroupManager = std::make_unique<config::ModelLODGroupManager>();
      auto group = std::make_unique<config::ModelLODGroup>();
      group->SetID(kGroup);
      group->lod = 2;
      group->combineModels = true;
      group->leaderObjectID = Piece(2, 0);
      layer->lodGroupManager->groups.push_back(std::move(group));
      const auto add = [&](std::int32_t id, std::int32_t templateID, int rail, float along) -> config::RailObjectData& {
        const float angle = RailwayLayerData::GetRailAngle(rail, 4);
        const Vector3 at = kCentre + RailwayLayerData::GetRailRotation(angle) * Vector3(along, 0, 0);
        auto& piece = hrx::test::AddModelRecord<config::RailObjectData>(*layer, id, templateID, at.x, at.z);
        piece.rotation = RailwayLayerData::GetRailRotation(angle);
        piece.railIndex = rail;
        return piece;
      };
      for (int rail = 0; rail < 4; ++rail) {
        for (int slot = 0; slot < 10; ++slot) {
          if (rail == 3 && slot == 9) continue;
          auto& piece = add(Piece(rail, slot), kRail, rail, kPiece * static_cast<float>(slot));
          piece.segmentIndex = slot;
          if (rail == 2 && slot < 4) {
            piece.groupID = kGroup;
            piece.isGroupLeader = slot == 0;
          }
        }
      }
      add(3001, kRail, 3, kPiece * 9).segmentIndex = -1;  // finds slot 9 one metre along its own x axis
      auto& tunnel = add(2000, kTunnel, 2, 400);
      tunnel.type = RailObjectType::Tunnel;
      add(3002, kRail, 0, 100).segmentIndex = 50;  // beyond the rail's slots
      add(3003, kRail, 9, 100).segmentIndex = 2;   // no such rail
      add(3004, 99, 1, 100).segmentIndex = 2;      // no such template
      data.map.mapLayers.push_back(std::move(layer));
    });
  }

  static RailwayLayer& Rails(Map& map) { return LayerNamed<RailwayLayer>(map, "LayerRailway"); }

  static std::set<std::int32_t> Active(const RailwayLayer& layer) {
    std::set<std::int32_t> ids;
    for (const auto& [id, object] : layer.layerData()->visibleObjects()) ids.insert(id);
    return ids;
  }

  // Runs the map's updates until its model-loading queue is empty.
  static void LoadModels(Map& map) {
    for (int frame = 0; frame < 200 && map.loadingTaskManager()->taskCount() > 0; ++frame) map.Update();
    EXPECT_EQ(map.loadingTaskManager()->taskCount(), 0u);
  }

  static std::string Shown(Map& map, std::int32_t id) {
    platform::SceneObject* object = map.GetMapObjectGameObject(id);
    return object ? object->Name() : "";
  }
};

TEST_F(RailwayLayerTest, RailsRunFromTheCentreInSlotsOfPieces) {
  Map& map = LoadRailway();
  RailwayLayer& layer = Rails(map);
  const RailwayLayerData& data = *layer.railLayerData();
  // With four rails: rail 0 runs along -x, rail 1 along +z, rail 2 along +x, rail 3 along -z.
  const Vector2 ends[] = {{100, 500}, {500, 900}, {900, 500}, {500, 100}};
  const Vector2 dirs[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
  ASSERT_EQ(data.railSegments().size(), 4u);
  for (int rail = 0; rail < 4; ++rail) {
    SCOPED_TRACE(rail);
    const LineSegment& segment = data.railSegments()[static_cast<std::size_t>(rail)];
    EXPECT_TRUE(platform::ApproximatelyEqual(segment.start, Vector2(500, 500)));
    EXPECT_NEAR(segment.end.x, ends[rail].x, 1e-3);
    EXPECT_NEAR(segment.end.y, ends[rail].y, 1e-3);
    EXPECT_NEAR(segment.dir.x, dirs[rail].x, 1e-6);
    EXPECT_NEAR(segment.dir.y, dirs[rail].y, 1e-6);
    EXPECT_EQ(data.railwayObjects()[static_cast<std::size_t>(rail)].size(), 10u);
  }
  EXPECT_EQ(data.railwayObjects()[3][9], data.GetObjectData(3001)) << "slot 9 found from where the piece lies";
  EXPECT_EQ(data.railwayObjects()[2][3], data.GetObjectData(Piece(2, 3)));
  ASSERT_EQ(data.tunnels().size(), 1u);
  EXPECT_EQ(data.tunnels()[0]->segmentIndex(), -1) << "a tunnel keeps its index";
  EXPECT_TRUE(layer.Contains(3002));
  EXPECT_TRUE(layer.Contains(3003));
  EXPECT_FALSE(layer.Contains(3004));
  // The leader of a group counts as seen from everywhere; the others have their own bounds.
  EXPECT_EQ(data.GetObjectData(Piece(2, 0))->GetBounds(), (Rect{0, 0, 10000, 10000}));
  EXPECT_EQ(data.GetObjectData(Piece(2, 1))->GetBounds(), (Rect{537, 497, 6, 6}));
  EXPECT_EQ(data.GetObjectData(Piece(2, 1))->GetModelLODGroupID(), kGroup);

  EXPECT_EQ(map.GetMapLayer("LayerRailway"), &layer) << "found by its name; the map keeps no handle";
  EXPECT_TRUE(layer.GetColliderOutlines().empty());
  const std::string scaleConfig = MapModule::configResDirectory().value_or("") + "keep_rail_size.asset";
  EXPECT_NE(std::find(host.resourceLoads.begin(), host.resourceLoads.end(), scaleConfig), host.resourceLoads.end());

  // 1000 m in pieces of 30 m take 34 slots; a railway that would need more than a million pieces is refused.
  RailwayLayer* made = map.CreateRailwayLayer("LayerMoreRails", 1000, 1000, 3, 1000, 30, 6, kCentre, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->railLayerData()->railwayObjects()[0].size(), 34u);
  EXPECT_THROW(map.CreateRailwayLayer("LayerTooLong", 1000, 1000, 3, 1e9f, 1, 6, kCentre, 0), platform::FormatError);
  // Rails without length still take a slot list and a segment each: a count the map cannot hold is refused too.
  EXPECT_THROW(map.CreateRailwayLayer("LayerTooMany", 1000, 1000, 2000000000, 0, 30, 6, kCentre, 0),
               platform::FormatError);
}

// The circle around the viewport against rail 2, from (500, 500) along +x for 400 m, 6 m wide.
TEST_F(RailwayLayerTest, TheCircleTestAgainstARail) {
  Map& map = LoadRailway();
  const RailwayLayerData& data = *Rails(map).railLayerData();
  const LineSegment& rail = data.railSegments()[2];
  struct Case {
    const char* what;
    Vector2 centre;
    float radius;
    bool hit;
    float start;
    float end;
  };
  const Case cases[] = {
      {"across the middle", {700, 500}, 50, true, 150, 250},
      {"a chord beside the line", {700, 540}, 50, true, 170, 230},
      {"within half the width, not crossing", {700, 552}, 50, false, 0, 0},
      {"beyond half the width", {700, 554}, 50, false, 0, 0},
      {"the whole rail inside", {700, 500}, 1000, true, 0, 400},
      {"behind the start", {450, 500}, 30, false, 0, 0},
      {"over the start", {480, 500}, 30, true, 0, 10},
      {"over the end", {920, 500}, 30, true, 390, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float start = -1;
    float end = -1;
    EXPECT_EQ(data.GetCircleLineSegmentIntersection(c.centre, c.radius, rail, start, end), c.hit);
    EXPECT_NEAR(start, c.start, 1e-3);
    EXPECT_NEAR(end, c.end, 1e-3);
  }
}

// Viewports one after the other and the pieces each leaves shown: slot 0 of every rail and the tunnel always, and
// the slots of each rail's stretch inside the circle around the viewport.
TEST_F(RailwayLayerTest, ViewportsShowTheSlotsInsideTheirCircle) {
  Map& map = LoadRailway();
  RailwayLayer& layer = Rails(map);
  const auto slots = [](int rail, int first, int last) {
    std::set<std::int32_t> ids;
    for (int slot = first; slot <= last; ++slot) ids.insert(slot == 9 && rail == 3 ? 3001 : Piece(rail, slot));
    return ids;
  };
  const auto join = [](std::initializer_list<std::set<std::int32_t>> parts) {
    std::set<std::int32_t> all{2000};
    for (const auto& part : parts) all.insert(part.begin(), part.end());
    return all;
  };
  const std::set<std::int32_t> firsts = join({slots(0, 0, 0), slots(1, 0, 0), slots(2, 0, 0), slots(3, 0, 0)});
  struct Step {
    const char* what;
    Rect viewport;
    std::set<std::int32_t> shown;
  };
  const Step steps[] = {
      {"far from every rail", kFar, firsts},
      // Centre (700, 500), radius 14.1: rail 2 from 185.9 to 214.1 m.
      {"over rail 2", {690, 490, 20, 20}, join({firsts, slots(2, 4, 6)})},
      // Centre (700, 500), radius 320.2: all of rail 2, rails 1 and 3 to 250 m, rail 0 to 120.2 m.
      {"round rail 2", {450, 300, 500, 400}, join({slots(0, 0, 4), slots(1, 0, 7), slots(2, 0, 9), slots(3, 0, 7)})},
      {"far again", kFar, firsts},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_FALSE(layer.UpdateViewport(step.viewport, 0));
    EXPECT_EQ(Active(layer), step.shown);
    LoadModels(map);
    for (const std::int32_t id : step.shown) EXPECT_NE(map.GetMapObjectGameObject(id), nullptr) << id;
  }
  // The same viewport again changes nothing.
  layer.UpdateViewport({690, 490, 20, 20}, 0);
  const std::size_t views = layer.layerView()->views().size();
  const auto shown = Active(layer);
  EXPECT_FALSE(layer.UpdateViewport({690, 490, 20, 20}, 0));
  EXPECT_EQ(Active(layer), shown);
  EXPECT_EQ(layer.layerView()->views().size(), views);
  EXPECT_EQ(layer.layerView()->GetObjectView(3002), nullptr) << "outside every slot, never shown";
  EXPECT_EQ(layer.layerView()->GetObjectView(3003), nullptr);
}

// A piece added after loading within the map's viewport gets its view at once; one outside every slot is shown so
// and hidden by the next viewport update.
TEST_F(RailwayLayerTest, APieceAddedInViewIsShownAtOnce) {
  Map& map = LoadRailway();
  RailwayLayer& layer = Rails(map);
  layer.UpdateViewport(kFar, 0);
  map.viewport = {300, 480, 40, 40};
  auto* rail = dynamic_cast<ModelTemplate*>(map.FindObject(kRail));
  const auto piece = [&](std::int32_t id, std::int32_t railIndex) {
    return std::make_shared<RailObjectData>(id, 0, Vector3{320, 0, 500}, platform::IdentityQuaternion(),
                                            Vector3{1, 1, 1}, rail, RailObjectType::Rail, false, 0, railIndex, 5);
  };
  ASSERT_TRUE(layer.layerData()->AddObjectData(piece(5000, 0)));
  ASSERT_TRUE(layer.layerData()->AddObjectData(piece(5001, 9)));
  EXPECT_NE(layer.layerView()->GetObjectView(5000), nullptr);
  EXPECT_NE(layer.layerView()->GetObjectView(5001), nullptr);
  EXPECT_EQ(layer.railLayerData()->railwayObjects()[0][5], layer.layerData()->GetObjectData(5000));

  layer.UpdateViewport({290, 490, 20, 20}, 0);
  EXPECT_TRUE(layer.layerData()->GetObjectData(5000)->IsObjActive()) << "rail 0 from 190 to 210 m: slot 4 and 5";
  EXPECT_FALSE(layer.layerData()->GetObjectData(5001)->IsObjActive());

  // Taken out, a piece frees only its own slot.
  ASSERT_TRUE(layer.layerData()->RemoveObjectData(Piece(0, 5)));
  EXPECT_EQ(layer.railLayerData()->railwayObjects()[0][5], layer.layerData()->GetObjectData(5000));
}

// Shown pieces get placeholders and their models come through the loading queue; at the group's level only the
// leader shows a model, for the whole group. An idle instance in the pool is taken at once.
TEST_F(RailwayLayerTest, GroupModelsComeThroughTheLoadingQueue) {
  Map& map = LoadRailway();
  RailwayLayer& layer = Rails(map);
  const Rect overGroup{540, 480, 100, 40};  // rail 2 from about 33 to 147 m: slots 0 to 4
  StepTo(map, layer, 40, overGroup);
  EXPECT_EQ(Shown(map, Piece(2, 1)), "") << "a placeholder while its model loads";
  EXPECT_GT(map.loadingTaskManager()->taskCount(), 0u);
  LoadModels(map);
  for (int slot = 0; slot <= 4; ++slot) EXPECT_EQ(Shown(map, Piece(2, slot)), LevelPath("Map/rail", 0)) << slot;
  EXPECT_EQ(Shown(map, 2000), "Map/tunnel");

  StepTo(map, layer, 160, overGroup);
  ASSERT_EQ(layer.GetCurrentLOD(), 2);
  LoadModels(map);
  EXPECT_EQ(Shown(map, Piece(2, 0)), LevelPath("Map/rail", 2)) << "the leader shows the group";
  for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(Shown(map, Piece(2, slot)), "") << slot;
  EXPECT_EQ(Shown(map, Piece(2, 4)), LevelPath("Map/rail", 2)) << "not in the group";

  // Hidden, the instances go back to the pool; shown again, they are taken from there without a load.
  layer.UpdateViewport({890, 890, 20, 20}, map.CalculateCameraZoom(160));
  EXPECT_TRUE(map.HasCachedObject(LevelPath("Map/rail", 2)));
  layer.UpdateViewport({690, 490, 20, 20}, map.CalculateCameraZoom(160));  // slots 4 to 6
  EXPECT_EQ(Shown(map, Piece(2, 4)), LevelPath("Map/rail", 2)) << "the idle instance, at once";
  EXPECT_FALSE(map.loadingTaskManager()->ContainsTask(Piece(2, 4)));
  EXPECT_TRUE(map.loadingTaskManager()->ContainsTask(Piece(2, 5))) << "the pool had only one";
  EXPECT_EQ(map.loadingTaskManager()->taskCount(), 2u);

  // A refresh takes the zoom to 0.
  map.viewport = {690, 490, 20, 20};
  layer.RefreshObjectsInViewport();
  EXPECT_EQ(layer.GetCurrentLOD(), 0);
}

// A view that goes while its model loads leaves nothing queued, and its load never reaches it.
TEST_F(RailwayLayerTest, AViewThatGoesCancelsItsLoad) {
  Map& map = LoadRailway();
  RailwayLayer& layer = Rails(map);
  StepTo(map, layer, 40, {690, 490, 20, 20});
  ASSERT_GT(map.loadingTaskManager()->taskCount(), 0u);
  ASSERT_TRUE(layer.layerView()->RemoveObjectView(Piece(2, 5)));
  EXPECT_FALSE(map.loadingTaskManager()->ContainsTask(Piece(2, 5)));
  LoadModels(map);
  EXPECT_EQ(map.GetMapObjectView(Piece(2, 5)), nullptr);
  layer.Unload();
  map.Update();
}

}  // namespace
