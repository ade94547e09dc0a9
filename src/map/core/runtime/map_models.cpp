// The map's model templates and its own cull grid, as the map offers them to layers and game.
#include <set>
#include <unordered_map>

#include "map/core/config/map_records.h"
#include "map/core/cull_manager.h"
#include "map/core/layer/map_layer.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/math/extents.h"
#include "map/core/math/plane_geometry.h"
#include "map/core/model/model_template.h"
#include "map/core/object_pools.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_view.h"

namespace HRX::Map {
namespace {

// Only the initial reserve of the lookup table, not a limit; more distinct child paths make it
// grow.
constexpr std::size_t kSharedChildCapacity = 1000;

// Turns an index from the records into a path. Negative and too large indices give the static
// empty string, so with five entries both -1 and 5 do. Returning a static keeps the reference
// valid for the caller.
const std::string& StringAt(const std::vector<std::string>& table, std::int64_t index) {
  static const std::string empty;
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return empty;
  return table[static_cast<std::size_t>(index)];
}

// Reads one of the parallel arrays of a level. They may be shorter than the list of paths, and a
// missing element then becomes the fallback instead of an out-of-range read.
template <typename T>
T At(const std::vector<T>& values, std::size_t i, T fallback) {
  return i < values.size() ? values[i] : fallback;
}

}  // namespace

// Turns the records into templates, children first, because a tile's constructor takes its
// finished child lists. Children are shared by path over the whole call: if two tiles name the
// same path, one on two levels, a single child template appears in all three lists.
void LoadModelTemplates(Map& map, const config::ModelTemplates& records) {
  std::unordered_map<std::string, ModelTemplate*> sharedChildren;
  sharedChildren.reserve(kSharedChildCapacity);
  const auto& strings = records.stringTables;

  for (const auto& record : records.modelTemplates) {
    ModelTemplate::Children children;
    ModelTemplate::ChildTransforms transforms;
    if (record->isTileModelTemplate && record->childrenPrefabs) {
      for (const config::ModelTemplateChildrenPrefabInfo& level : *record->childrenPrefabs) {
        // Both lists grow in step: transforms[level][i] is the placement of children[level][i], so
        // each pass of the inner loop has to append to both.
        std::vector<ModelTemplate*>& levelChildren = children.emplace_back();
        std::vector<ChildPrefabTransform>& levelTransforms = transforms.emplace_back();
        for (std::size_t i = 0; i < level.childrenPrefabPathIndices.size(); ++i) {
          const std::string& path = StringAt(strings, level.childrenPrefabPathIndices[i]);
          const platform::Rect rect = At(level.childrenPrefabBounds, i, platform::Rect{});
          // operator[] inserts a null pointer for a new path, and the reference lets the code
          // below fill that slot. The template takes its bounds from the first use of the path;
          // later uses keep their own rectangle in the placement.
          ModelTemplate*& child = sharedChildren[path];
          if (!child) {
            // Registered as a map object only: its tile enters it in the template manager, by id and path, for the
            // levels the tile has (Map::AddModelTemplate); a tile without levels leaves it out.
            auto made = std::make_shared<ModelTemplate>(map.nextCustomObjectID(), path, rect, false,
                                                        ModelTemplate::Children{}, ModelTemplate::ChildTransforms{},
                                                        nullptr, false);
            // Taken before the shared_ptr is moved away. This map and the child lists hold plain
            // pointers, so it is the manager's ownership that keeps the child alive.
            child = made.get();
            if (MapData* data = map.data(); data && data->modelTemplateManager()) {
              data->modelTemplateManager()->KeepChildTemplate(std::move(made));
            }
          }
          levelChildren.push_back(child);
          ChildPrefabTransform& placement = levelTransforms.emplace_back();
          placement.position = At(level.childrenPrefabPosition, i, platform::Vector3{0, 0, 0});
          placement.localBoundsInPrefab = rect;
          // The type is spelled out because the literal -1 is an int and would clash with the
          // array's element type in deduction. An index the record lacks becomes -1.
          placement.scaleIndex = At<std::int16_t>(level.childrenPrefabScalingIndex, i, -1);
          placement.rotationIndex = At<std::int16_t>(level.childrenPrefabRotationIndex, i, -1);
          placement.objectType = At(level.childrenPrefabTileObjectType, i, TileObjectType{});
        }
      }
    }
    ModelTemplateLODInfo lodInfo;
    lodInfo.existedLODs = record->lodInfo.existedLODs;
    for (std::int32_t index : record->lodInfo.lodPrefabPathIndices) lodInfo.lODPrefabPaths.push_back(StringAt(strings, index));
    // lodInfo is a local of this pass, so its address is good only during the call. The result is
    // not checked: a record whose path is already registered adds no second template.
    map.AddModelTemplate(record->prefabPath, Extents::BoundsToRect(record->bounds), record->isTileModelTemplate,
                         std::move(children), std::move(transforms), &lodInfo, record->id(), record->preload);
  }
}

// Returns null, not the existing template, when the path is already registered; use
// FindModelTemplate or GetOrCreateModelTemplate to get that one. An empty path skips this check,
// so several templates without a path can be added.
ModelTemplate* Map::AddModelTemplate(const std::string& prefabPath, const platform::Rect& bounds,
                                     bool isTileModelTemplate, std::vector<std::vector<ModelTemplate*>> children,
                                     std::vector<std::vector<ChildPrefabTransform>> childTransforms,
                                     const ModelTemplateLODInfo* lodInfo, std::int32_t id, bool preload) {
  ModelTemplateManager* manager = mData ? mData->modelTemplateManager().get() : nullptr;
  if (!manager) return nullptr;
  if (!prefabPath.empty() && manager->FindModelTemplate(prefabPath)) return nullptr;
  // 0 stands for "no id given" and is replaced by a fresh custom id.
  if (id == 0) id = nextCustomObjectID();
  auto created = std::make_shared<ModelTemplate>(id, prefabPath, bounds, isTileModelTemplate, std::move(children),
                                                 std::move(childTransforms), lodInfo, preload);
  ModelTemplate* result = created.get();
  manager->AddModelTemplate(std::move(created));
  for (int level = 0; level < result->lodCount(); ++level) {
    for (ModelTemplate* child : result->GetChildrenModelTemplates(level)) {
      // shared_from_this joins the existing ownership, whereas a new shared_ptr from the raw
      // pointer would delete the child twice. It requires that a shared_ptr already owns the
      // child. A child used on several levels or by several tiles passes through here repeatedly.
      if (child) manager->AddModelTemplate(std::static_pointer_cast<ModelTemplate>(child->shared_from_this()));
    }
  }
  return result;
}

// The order matters: the templates get the new path first, then the views reload through them, and
// only then are the pooled objects of the old path dropped. Equal paths return early, which spares
// a reload and keeps the pool.
void Map::ReplaceModelTemplatePrefab(const std::string& oldPath, const std::string& newPath) {
  if (oldPath == newPath) return;
  if (ModelTemplateManager* manager = mData ? mData->modelTemplateManager().get() : nullptr) {
    manager->ReplaceModelTemplatePrefab(oldPath, newPath);
  }
  // A copy: a view that reloads may add or remove layers.
  const std::vector<std::shared_ptr<MapLayerBase>> layers = mMapLayers;
  for (const std::shared_ptr<MapLayerBase>& layer : layers) {
    if (MapLayerView* view = layer ? layer->GetLayerView() : nullptr) view->ReloadVisibleViews();
  }
  // The reloads took their objects from the new path; the idle ones of the old path are of no further use.
  if (mView) mView->ClearCachedGameObjects(oldPath);
}

// Null means either that no template has this path or that the map has no data or template manager
// yet; the two lookups below share the second case.
ModelTemplate* Map::FindModelTemplate(const std::string& prefabPath) const {
  ModelTemplateManager* manager = mData ? mData->modelTemplateManager().get() : nullptr;
  return manager ? manager->FindModelTemplate(prefabPath) : nullptr;
}

ModelTemplate* Map::GetOrCreateModelTemplate(std::int32_t objectDataID, const std::string& prefabPath,
                                             bool tileModelTemplate, bool preload) {
  ModelTemplateManager* manager = mData ? mData->modelTemplateManager().get() : nullptr;
  return manager ? manager->GetOrCreateModelTemplate(objectDataID, prefabPath, tileModelTemplate, preload) : nullptr;
}

ModelTemplate* Map::GetEntityModelTemplate(std::int32_t objectDataID) const {
  ModelTemplateManager* manager = mData ? mData->modelTemplateManager().get() : nullptr;
  return manager ? manager->GetEntityModelTemplate(objectDataID) : nullptr;
}

// Loads the prefabs of the templates marked for preloading, and those of their tile children. With
// instantiate set, an instance of each loaded prefab is also placed in the view's pool; without a
// view or pool only the prefabs are loaded.
void Map::PreloadUsedPrefabs(bool instantiate) {
  ModelTemplateManager* manager = mData ? mData->modelTemplateManager().get() : nullptr;
  if (!manager) return;
  GameObjectPool* pool = mView ? mView->reusableGameObjectPool() : nullptr;
  const auto load = [&](const std::string& path) {
    platform::SceneObject* prefab = MapModuleResourceMgr::LoadPrefab(path);
    // The instance is made through the view and released at once under its path, so it waits in
    // the pool as an idle object.
    if (prefab && instantiate && pool && mView) {
      if (platform::SceneObject* instance = mView->LoadGameObject(path)) pool->Release(path, instance);
    }
    return prefab != nullptr;
  };
  // Shared by all tiles, so a child path used by twenty of them is loaded, and pooled, once in the
  // child pass.
  std::set<std::string> seenChildren;
  for (const auto& [id, entry] : manager->modelTemplates()) {
    // LoadModelTemplates creates children with preload off, so they are skipped here as entries of
    // their own and reached through their tile below.
    if (!entry->preload()) continue;
    // Without separate LOD prefabs the path of level 0 is enough; otherwise each level has its own
    // path to load.
    if (!entry->existedLODs()) {
      load(entry->GetLODPrefabPath(0));
    } else {
      for (int level = 0; level < entry->lodCount(); ++level) load(entry->GetLODPrefabPath(level));
    }
    if (!entry->isTileModelTemplate()) continue;
    // At least one level is asked for: an empty list still queries level 0, and three entries
    // query levels 0 to 2.
    const int levels = std::max<int>(1, static_cast<int>(entry->childrenPrefabInfo().size()));
    for (int level = 0; level < levels; ++level) {
      for (ModelTemplate* child : entry->GetChildrenModelTemplates(level)) {
        if (child && seenChildren.insert(child->GetLODPrefabPath(0)).second) load(child->GetLODPrefabPath(0));
      }
    }
  }
}

// The circle lies on the ground plane, in world x and z. isVisible is cleared first, so it holds a
// defined value even when there is no cull manager and 0 is returned as the id.
std::int64_t Map::RegisterCullObject(float radius, float centerX, float centerZ,
                                     std::function<void(std::int64_t, const std::any&, bool)> callback,
                                     std::any customParam, bool& isVisible) {
  isVisible = false;
  if (!mCullManager) return 0;
  return mCullManager->RegisterCircle(radius, centerX, centerZ, std::move(callback), std::move(customParam),
                                      isVisible);
}

// Also false when the map has no cull manager.
bool Map::UnregisterCullObject(std::int64_t id) { return mCullManager && mCullManager->UnregisterCullObject(id); }

// Tests the circle directly against the viewport at the time of the call, so it needs no
// registration. The rectangle's y axis is compared with world z. With a viewport from (0, 0) to
// (100, 50), a circle at x 105, z 20 with radius 10 counts as visible, since the nearest edge is 5
// away.
bool Map::IsCullObjectVisible(float radius, float centerX, float centerZ) const {
  return PlaneGeometry::IsRectCircleIntersected(originalViewport.x, originalViewport.y, originalViewport.xMax(),
                                        originalViewport.yMax(), centerX, centerZ, radius);
}

}  // namespace HRX::Map
