// The dynamic object layer's tests share this fixture: a map with the layer, entities placed by hand.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "layers/layer_map_test.h"
#include "map/game/map_layer.h"
#include "map/game/map_offline.h"
#include "map/layers/dynamic/dynamic_object_layer.h"
#include "platform/core/error.h"

namespace {

using namespace HRX::Map;
using platform::Rect;
using platform::Vector3;

constexpr std::int32_t kTroop = 40;  // levels 0 to 2

class DynamicObjectLayerTest : public hrx::test::LayerMapTest {
 protected:
  // "LayerDynamicObject" of width x height at `origin`, levels from zoom 0, 1 and 2 (the last hiding entities).
  Map& LoadDynamic(float width, float height, const Vector3& origin = {0, 0, 0}) {
    return LoadSmall([&](config::VellornData& data) {
      hrx::test::AddBoxTemplate(data, kTroop, "Map/troop", 4, 4, {0, 1, 2});
      auto layer = std::make_unique<config::ModelLayerData>();
      layer->SetID(600);
      layer->name = "LayerDynamicObject";
      layer->width = width;
      layer->height = height;
      layer->origin = origin;
      hrx::test::SetLevels(*layer, {0, 1, 2});
      layer->config->lodConfigs[2].hideObject = true;
      data.map.mapLayers.push_back(std::move(layer));
    });
  }

  std::shared_ptr<DynamicEntity> Entity(std::int32_t id, float x, float z) {
    return std::make_shared<DynamicEntity>(id, kAddToObjectList, Vector3{x, 0, z}, platform::IdentityQuaternion(),
                                           Vector3{1, 1, 1}, kTroop);
  }

  // The ids of the shown entities among 1 .. count.
  static std::vector<int> Shown(const DynamicObjectLayer& layer, int count) {
    std::vector<int> ids;
    for (int id = 1; id <= count; ++id) {
      if (layer.layerView()->GetObjectView(id)) ids.push_back(id);
    }
    return ids;
  }
};

}  // namespace
