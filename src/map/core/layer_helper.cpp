#include "map/core/layer_helper.h"

#include <map>

#include "platform/core/run_local.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

namespace {

struct LayerCache {
  std::map<platform::ObjectId, int> layers;
};

platform::RunLocal<LayerCache> gLayerCache;

template <typename Visit>
void Walk(platform::SceneObject& object, Visit&& visit) {
  visit(object);
  for (auto* child : object.Transform().Children()) Walk(child->Owner(), visit);
}

}  // namespace

void LayerHelper::BeginSetLayerRecursively(platform::SceneObject& gameObject, int layer) {
  auto& cache = gLayerCache->layers;
  Walk(gameObject, [&](platform::SceneObject& o) {
    cache[o.Id()] = o.Layer();
    o.SetLayer(layer);
  });
}

void LayerHelper::RestoreLayerRecursively(platform::SceneObject& gameObject) {
  auto& cache = gLayerCache->layers;
  Walk(gameObject, [&](platform::SceneObject& o) {
    auto it = cache.find(o.Id());
    o.SetLayer(it == cache.end() ? 0 : it->second);
  });
  cache.clear();
}

}  // namespace HRX::Map
