/*
 * Moves a ring of troops over the map, opens the fog round them and passes the view on to the fog,
 * region and territory layers. The constructor makes the entities' layer if the map has none,
 * clears the start and places the troops; from then on Drive does the work once a frame. Troops
 * step at intervals, the fog is updated each frame, and the other two layers only when the view
 * has changed. A troop's place is worked out from its index and the total time alone, so uneven
 * frames add no drift.
 */
#include "sample/logic/map_overlays.h"

#include <cmath>

#include "map/core/config/map_records.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map.h"
#include "map/game/map_layer.h"
#include "map/game/map_offline.h"
#include "map/layers/dynamic/dynamic_object_layer.h"
#include "map/layers/fog/split_fog_layer_view.h"
#include "map/layers/region/runtime_region_layer.h"
#include "map/layers/territory/city_territory_layer.h"

namespace Game {
namespace {

constexpr float kMoveInterval = 0.25f;  // seconds between two steps of the troops
constexpr float kTwoPi = 6.2831853f;

// The map file has no section for run-time entities: the game makes their layer over the whole map, with the map's
// levels, the top one hiding them.
void MakeDynamicLayer(HRX::Map::Map& map) {
  // A layer that is already there is kept, so a second call on the same map adds nothing.
  if (map.dynamicObjectLayer()) return;
  HRX::Map::config::ModelLayerData record;
  record.SetID(map.nextCustomObjectID());
  record.name = "LayerDynamicObject";
  record.width = map.mapWidth();
  record.height = map.mapHeight();
  HRX::Map::config::MapLayerLODConfig levels;
  // Emptied first, so that the list holds just the four levels pushed below, whatever the type
  // starts with.
  levels.lodConfigs.clear();
  for (const float zoom : {0.0f, 1.0f, 2.0f, 3.0f}) {
    levels.lodConfigs.push_back({.name = "", .changeZoom = zoom, .changeZoomThreshold = 0.1f});
  }
  levels.lodConfigs.back().hideObject = true;
  record.config = levels;
  std::make_shared<HRX::Map::DynamicObjectLayer>()->Load(record, nullptr);
}

}  // namespace

MapOverlays::MapOverlays(HRX::Map::Map& map, const platform::Vector3& start) : start_(start) {
  MakeDynamicLayer(map);
  ClearFogAround(start_, kClearRadius);
  for (int i = 0; i < kTroopCount; ++i) {
    // A troop that can't be created is left out, so troops_ may be shorter than kTroopCount. From
    // then on a troop's slot in troops_, not its number here, decides its place on the ring.
    if (auto troop = HRX::Map::MapOffline::CreateEntity(TroopPosition(i, 0))) troops_.push_back(std::move(troop));
  }
  // Run once at time zero so that the troops face along the ring from the start; they were created
  // with a position only.
  MoveTroops();
}

// The angle is the troop's even share of the circle plus the distance walked divided by the
// radius. Troop 1 of 4 starts a quarter turn on, at z + 45; at 8 metres a second each troop gains
// about 0.18 radians a second and comes round in about 35 seconds.
platform::Vector3 MapOverlays::TroopPosition(int troop, float seconds) const {
  const float angle = kTwoPi * static_cast<float>(troop) / kTroopCount + kTroopSpeed * seconds / kTroopRingRadius;
  return {start_.x + kTroopRingRadius * std::cos(angle), 0, start_.z + kTroopRingRadius * std::sin(angle)};
}

void MapOverlays::ClearFogAround(const platform::Vector3& centre, float radius) {
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  HRX::Map::SplitFogLayer* fog = map ? map->splitFogLayer() : nullptr;
  HRX::Map::SplitFogLayerData* data = fog ? fog->layerData() : nullptr;
  // The tile sizes are divisors below, so a layer without a positive size is left alone.
  if (!data || data->tileWidth() <= 0 || data->tileHeight() <= 0) return;
  const platform::Vector3& origin = data->layerOffset();
  const float w = data->tileWidth();
  const float h = data->tileHeight();
  // Every grid corner within the radius opens its four quarters.
  const auto x0 = static_cast<int>(std::ceil((centre.x - radius - origin.x) / w));
  const auto x1 = static_cast<int>(std::floor((centre.x + radius - origin.x) / w));
  const auto z0 = static_cast<int>(std::ceil((centre.z - radius - origin.z) / h));
  const auto z1 = static_cast<int>(std::floor((centre.z + radius - origin.z) / h));
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      const platform::Vector3 corner{origin.x + static_cast<float>(x) * w, 0, origin.z + static_cast<float>(z) * h};
      // Cuts the corners of that square off, leaving a round clearing.
      if (std::hypot(corner.x - centre.x, corner.z - centre.z) <= radius) data->PopTiles(corner);
    }
  }
  data->UpdateMask();
}

// A troop moves by being added again under its id at its new place, facing where it goes; the fog opens round it.
void MapOverlays::MoveTroops() {
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  if (!map) return;
  for (int i = 0; i < static_cast<int>(troops_.size()); ++i) {
    const platform::Vector3 at = TroopPosition(i, seconds_);
    // The heading points to where the troop will be a second later. The arguments are x before z
    // because an angle of zero faces along z; troop 0 at time zero moves by about (-0.7, 8.0),
    // which gives about -5 degrees.
    const platform::Vector3 ahead = TroopPosition(i, seconds_ + 1);
    const float heading = std::atan2(ahead.x - at.x, ahead.z - at.z) * 57.29578f;
    auto moved = std::make_shared<HRX::Map::DynamicEntity>(
        troops_[static_cast<std::size_t>(i)]->id(), HRX::Map::kAddToObjectList, at, platform::Euler(0, heading, 0),
        platform::Vector3(1, 1, 1), troops_[static_cast<std::size_t>(i)]->GetModelTemplateID());
    HRX::Map::MapLayerDynamicObject::AddEntity(moved);
    // Replaced only now, as the new entity takes its id and template from the old one.
    troops_[static_cast<std::size_t>(i)] = std::move(moved);
  }
}

void MapOverlays::Drive(float deltaSeconds) {
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  if (!map) return;
  seconds_ += deltaSeconds;
  sinceMove_ += deltaSeconds;
  if (sinceMove_ >= kMoveInterval && !troops_.empty()) {
    // Set to zero rather than reduced by the interval, so a long frame makes one step, not
    // several. No distance is lost, since places follow seconds_: after a frame of one second the
    // troop is 8 metres further on.
    sinceMove_ = 0;
    MoveTroops();
    for (int i = 0; i < static_cast<int>(troops_.size()); ++i) ClearFogAround(TroopPosition(i, seconds_), kTroopSight);
  }
  const platform::Rect viewport = map->viewport;
  const float zoom = map->GetZoom();
  // The fog each frame: it keeps its own note of the last viewport and zoom.
  if (HRX::Map::SplitFogLayer* fog = map->splitFogLayer()) {
    fog->UpdateViewport(viewport, zoom);
    fog->layerData()->UpdateMask();
  }
  // drivenOnce_ lets the first call through even if the view happens to equal the fields' initial
  // values.
  if (drivenOnce_ && viewport == drivenViewport_ && zoom == drivenZoom_) return;
  drivenOnce_ = true;
  drivenViewport_ = viewport;
  drivenZoom_ = zoom;
  if (HRX::Map::RuntimeRegionLayer* regions = map->regionLayer()) regions->UpdateViewport(viewport, zoom);
  if (HRX::Map::CityTerritoryLayer* territories = map->cityTerritoryLayer()) {
    territories->UpdateViewport(viewport, zoom);
  }
}

}  // namespace Game
