// The map's record of one object template: its path, ground bounds, the level-of-detail variants that exist and their
// paths, and for tile templates the child templates a tile is made of with their placements. Every model instance is
// made from a template and one of its levels. ModelTemplateManager holds the current map's templates by id and path,
// makes templates on demand for objects placed at run time and records which template each map object uses.
//
// Templates are map objects (BaseObject) registered by id; the manager owns them and destroys them through the map's
// object registry. Beside them: small registries and map types the layers share. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "map/core/config/map_records.h"
#include "map/core/curve_config.h"
#include "map/core/map_core_def.h"
#include "map/core/runtime/base_object.h"
#include "platform/assets/asset.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Template;
}  // namespace platform

namespace HRX::Map {

class PrefabOutline;
class Map;

// Level information of a template record: the existing levels, ascending, and the path of each level index.
struct ModelTemplateLODInfo {
  std::vector<std::int32_t> existedLODs;
  std::vector<std::string> lODPrefabPaths;
};

// Placement of one child object of a tile template.
struct ChildPrefabTransform {
  platform::Vector3 position{0, 0, 0};
  platform::Rect localBoundsInPrefab;
  std::int16_t scaleIndex = -1;     // into the map's table of scalings; -1 for none
  std::int16_t rotationIndex = -1;  // into the map's table of rotations; -1 for none
  TileObjectType objectType{};
};

// The map-wide tables that scaleIndex and rotationIndex refer to.
class TransformTable {
 public:
  std::vector<platform::Vector3> mScalings;
  std::vector<platform::Quaternion> mRotations;
};

class ModelTemplate : public BaseObject {
 public:
  using Children = std::vector<std::vector<ModelTemplate*>>;
  using ChildTransforms = std::vector<std::vector<ChildPrefabTransform>>;

  // Levels come from lodInfo when given, except on an editor map; otherwise they are discovered from the path.
  ModelTemplate(std::int32_t id, std::string prefabPath, const platform::Rect& bounds, bool tileModelTemplate,
                Children childrenModelTemplates, ChildTransforms childPrefabTransforms,
                const ModelTemplateLODInfo* lodInfo, bool preload);

  // The path for a level: the template's own path for a negative level or a template without levels; a level past
  // the list takes the last entry.
  const std::string& GetLODPrefabPath(int lod) const;
  std::int32_t lodCount() const { return mExistedLODs ? static_cast<std::int32_t>(mExistedLODs->size()) : 0; }
  bool ExistLOD(int lod) const;
  // The highest existing level below `lod`, or -1.
  std::int32_t GetNearestLODSmallerThan(int lod) const;
  void ReplacePrefab(const std::string& newPath);
  bool isTileModelTemplate() const { return mTileModelTemplate; }
  // Makes the level-0 path the template's path, drops the child placements and rediscovers the levels.
  void set_isTileModelTemplate(bool value);
  // The shared empty list for a level without children; never add to it.
  const std::vector<ModelTemplate*>& GetChildrenModelTemplates(int lod) const;
  const ChildTransforms& childrenPrefabInfo() const { return mChildrenPrefabInfo; }
  const platform::Rect& bounds() const { return mBounds; }
  bool preload() const { return mPreload; }
  const std::string& prefabPath() const { return mPrefabPath; }
  const std::optional<std::vector<std::int32_t>>& existedLODs() const { return mExistedLODs; }
  // The outlines of the template's object (its level-0 variant): every PrefabOutline on it or below it, in
  // hierarchy order, each with both outlines made (from the object's geometry where it lacks one). Empty when the
  // object cannot be loaded or carries no outline.
  std::vector<PrefabOutline*> GetPrefabOutlines() const;
  void CalculateChildObjectInfo() {}
  void OnDestroy() override {}

 private:
  void DiscoverLODs();

  std::string mPrefabPath;
  platform::Rect mBounds;
  std::optional<std::vector<std::int32_t>> mExistedLODs;
  std::optional<std::vector<std::string>> mLODPrefabPaths;
  Children mChildrenModelTemplates;
  ChildTransforms mChildrenPrefabInfo;
  bool mTileModelTemplate;
  bool mPreload;
};

class ModelTemplateManager {
 public:
  // Enters each template by id only; a later duplicate replaces an earlier one. The manager owns them.
  explicit ModelTemplateManager(std::vector<std::shared_ptr<ModelTemplate>> templates = {});
  ModelTemplateManager(const ModelTemplateManager&) = delete;
  ModelTemplateManager& operator=(const ModelTemplateManager&) = delete;
  ~ModelTemplateManager();

  // Ignored when a template of that id is present; else entered by id and by its level-0 path when it has one.
  void AddModelTemplate(std::shared_ptr<ModelTemplate> modelTemplate);
  ModelTemplate* FindModelTemplate(const std::string& path) const;
  ModelTemplate* FindModelTemplate(std::int32_t id) const;
  // Null for an empty path or a template asset that cannot be loaded; then nothing is recorded.
  ModelTemplate* GetOrCreateModelTemplate(std::int32_t objectDataID, const std::string& path, bool tileModelTemplate,
                                          bool preload);
  // A null template removes the record.
  void SetObjectUsedModelTemplate(std::int32_t objectDataID, ModelTemplate* modelTemplate);
  ModelTemplate* GetEntityModelTemplate(std::int32_t objectDataID) const;
  // One entry per distinct used template id, null where the id no longer names a template.
  std::vector<ModelTemplate*> GetUsedModelTemplates() const;
  void ReplaceModelTemplatePrefab(const std::string& oldPath, const std::string& newPath);
  const std::unordered_map<std::int32_t, std::shared_ptr<ModelTemplate>>& modelTemplates() const {
    return mModelTemplates;
  }
  // Keeps a tile's child template alive with the others without entering it by id or path (its tile does that for
  // the levels it has).
  void KeepChildTemplate(std::shared_ptr<ModelTemplate> child);
  // Destroys every template through the current map's registry.
  void OnDestroy();

 private:
  std::unordered_map<std::int32_t, std::shared_ptr<ModelTemplate>> mModelTemplates;
  std::vector<std::shared_ptr<ModelTemplate>> mChildTemplates;
  std::unordered_map<std::string, ModelTemplate*> mModelTemplatesByPath;
  std::unordered_map<std::int32_t, ModelTemplate*> mObjectUsedModelTemplates;
};

// Builds the templates of a map file's records on the map, tile children first; children of one path share a template.
void LoadModelTemplates(Map& map, const config::ModelTemplates& records);

// A registry of stand-in objects kept for the editing tool's assets; nothing in the client adds to it.
class FakePrefabManager {
 public:
  class FakePrefabInfo {};
  class FakePrefab {
   public:
    std::vector<FakePrefabInfo> childPrefabInfos;
    platform::Handle<platform::SceneObject> gameObject;
  };

  FakePrefabManager() = default;
  // Destroys the object of every entry and drops the registry.
  void OnDestroy();

  std::unordered_map<std::string, FakePrefab> mFakePrefabs;
};

// Pairs of templates where entry k of the sources is to be replaced by entry k of the targets.
class ReplaceChildPrefab : public platform::Component {
  HRX_OBJECT(ReplaceChildPrefab, platform::Component, "HRX::Map::ReplaceChildPrefab")

 public:
  static void Describe(platform::Type<ReplaceChildPrefab>& type);

  const std::vector<platform::Handle<platform::Template>>& sourcePrefabs() const { return mSourcePrefabs; }
  const std::vector<platform::Handle<platform::Template>>& targetPrefabs() const { return mTargetPrefabs; }
  int prefabCount() const { return static_cast<int>(mSourcePrefabs.size()); }
  // Both lists get the new length, keeping as many of the first pairs as fit.
  void set_prefabCount(int count);
  // No path resolution is built in: both give nothing.
  std::optional<std::string> GetChildPrefabPath(const platform::Template*) const { return std::nullopt; }
  std::optional<std::string> GetTargetPrefabPath(const std::string&) const { return std::nullopt; }

  std::vector<platform::Handle<platform::Template>> mSourcePrefabs;
  std::vector<platform::Handle<platform::Template>> mTargetPrefabs;
};

// Keeps an object fixed in its parent's space: whatever moves it locally is put back each frame.
class StaticLocalObject : public platform::Behaviour {
  HRX_OBJECT(StaticLocalObject, platform::Behaviour, "HRX::Map::StaticLocalObject")

 public:
  static void Describe(platform::Type<StaticLocalObject>& type);

  platform::Vector3 mInitPosition{0, 0, 0};
  platform::Quaternion mInitRotation{1, 0, 0, 0};
  platform::Vector3 mInitScale{1, 1, 1};

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
};

// Texture tiling over camera height; its curve is set in the asset and read by the game side. A configuration asset:
// the content writes its curve as (camera height, tiling) keys.
class TextureTilingConfig : public platform::Asset, public CurveConfig {
  HRX_OBJECT(TextureTilingConfig, platform::Asset, "HRX::Map::TextureTilingConfig")

 public:
  static void Describe(platform::Type<TextureTilingConfig>& type);

  TextureTilingConfig() : CurveConfig(0, 1, 10, 1) {}

  // The curve at that height; the described keys serve while the curve has no keys of its own.
  float GetValue(float time) const;

  std::vector<platform::Vector2> curveKeys;  // (camera height, tiling)
};

// A timer that runs up to its duration, in seconds.
class Ticker {
 public:
  void Start(float duration) {
    mTimer = 0;
    mDuration = duration;
  }
  // True once the timer has reached the duration.
  bool Update(float timeStep);
  float percentage() const { return mDuration == 0 ? 0 : mTimer / mDuration; }

  float mTimer = 0;
  float mDuration = 0;
};


}  // namespace HRX::Map
