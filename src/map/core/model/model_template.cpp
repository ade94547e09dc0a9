/*
 * Maps model templates to prefab files per level of detail and finds them by id, by path or by the
 * object that uses them. A template takes its levels from stored information or probes for the
 * files, and from then on callers should ask GetLODPrefabPath for a path, since the base path may
 * have been cut to a stem. The manager owns templates through its id map and child list, while the
 * path and object maps hold plain pointers and are cleared along with them. Also here are small
 * helpers for prefab pairs, a fixed local placement, a tiling curve and a timer.
 */
#include "map/core/model/model_template.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "map/core/file/map_paths.h"
#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/math/extents.h"
#include "map/core/outline/prefab_outline.h"
#include "map/core/runtime/map.h"
#include "platform/assets/template.h"
#include "platform/core/text_format.h"
#include "platform/render/renderers.h"

namespace HRX::Map {
namespace {

// Inclusive: levels 0 to 9 are probed, one digit each.
constexpr int kMaxProbedLOD = 9;
// A squared distance, so it stands for a difference of 0.00001 in length.
constexpr float kMovedDistanceSqr = 1e-10f;
// The dot product of two unit quaternions is the cosine of half the angle between them, so this
// tolerates about 0.16 degrees.
constexpr float kRotatedDot = 0.999999f;

// One shared empty list, so that GetChildrenModelTemplates can return a reference when there is
// nothing to refer to.
const std::vector<ModelTemplate*>& EmptyChildren() {
  static const std::vector<ModelTemplate*> empty;
  return empty;
}

// "_lod" followed by one or more digits and nothing else, in any case.
bool IsLODSuffix(std::string_view name) {
  // "_lod" alone is refused here, which also keeps the head and digit checks within the name.
  if (name.size() <= 4) return false;
  std::string head(name.substr(0, 4));
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  if (head != "_lod") return false;
  return std::all_of(name.begin() + 4, name.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Ground rectangle of the renderers under an object, measured with the object's own placement reset.
platform::Rect MeasureGroundRect(platform::SceneObject& object) {
  platform::Transform& root = object.Transform();
  const platform::Vector3 position = root.LocalPosition();
  const platform::Quaternion rotation = root.LocalRotation();
  const platform::Vector3 scale = root.LocalScale();
  root.SetLocalPosition({0, 0, 0});
  root.SetLocalRotation(platform::Quaternion(1, 0, 0, 0));
  root.SetLocalScale({1, 1, 1});
  // Taken after the reset; multiplied by a renderer's matrix below, it brings mesh bounds into the
  // root's space.
  const platform::Matrix4 toRoot = root.WorldToLocal();

  std::vector<platform::Vector3> corners;
  for (platform::MeshRenderer* renderer : object.GetComponentsInChildren<platform::MeshRenderer>(true)) {
    const platform::Mesh* mesh = renderer->mesh.Get();
    if (!mesh) continue;
    const platform::Bounds local =
        Extents::TransformBounds(mesh->GetBounds(), toRoot * renderer->Transform().LocalToWorld());
    const platform::Vector3 min = local.center - local.extents;
    const platform::Vector3 max = local.center + local.extents;
    // Two opposite corners are enough for an axis-aligned box. A box centred at (5, 0, 0) with
    // extents (1, 2, 3) adds (4, -2, -3) and (6, 2, 3).
    corners.push_back(min);
    corners.push_back(max);
  }
  // The measured object can be a loaded prefab that others use, so its placement is put back
  // before either return.
  root.SetLocalPosition(position);
  root.SetLocalRotation(rotation);
  root.SetLocalScale(scale);
  if (corners.empty()) return {};
  return Extents::CalculateRect(corners);
}

}  // namespace

// ---- ModelTemplate ----

ModelTemplate::ModelTemplate(std::int32_t id, std::string prefabPath, const platform::Rect& bounds,
                             bool tileModelTemplate, Children childrenModelTemplates,
                             ChildTransforms childPrefabTransforms, const ModelTemplateLODInfo* lodInfo, bool preload)
    : BaseObject(id, kAddToObjectList),
      mPrefabPath(std::move(prefabPath)),
      mBounds(bounds),
      mChildrenModelTemplates(std::move(childrenModelTemplates)),
      mChildrenPrefabInfo(std::move(childPrefabTransforms)),
      mTileModelTemplate(tileModelTemplate),
      mPreload(preload) {
  Map* map = Map::currentMap();
  const bool editor = map && map->isEditorMode();
  // In editor mode the files are probed even when stored levels were passed. Otherwise stored
  // levels are taken as they are and the prefab path stays whole; an empty stored list leaves the
  // template without levels.
  if (!lodInfo || editor) {
    DiscoverLODs();
  } else if (!lodInfo->existedLODs.empty()) {
    mExistedLODs = lodInfo->existedLODs;
    mLODPrefabPaths = lodInfo->lODPrefabPaths;
  }
}

// Starts from a path such as "tree_lod0.prefab", cuts it to the stem "tree_lod" and looks for each
// numbered file with the same extension. If the path has no such suffix or no file is found, both
// lists stay unset and the path is left as it was.
void ModelTemplate::DiscoverLODs() {
  mExistedLODs.reset();
  mLODPrefabPaths.reset();
  const std::size_t at = mPrefabPath.find("_lod");
  if (at == std::string::npos) return;
  if (!IsLODSuffix(MapPaths::GetPathName(std::string_view(mPrefabPath).substr(at), false))) return;

  const std::string ext = MapPaths::GetExtension(mPrefabPath);
  const std::string stem = mPrefabPath.substr(0, at + 4);
  std::vector<std::int32_t> existing;
  for (int n = 0; n <= kMaxProbedLOD; ++n) {
    if (MapModuleResourceMgr::Exists(platform::Format("{0}{1}.{2}", stem, n, ext))) existing.push_back(n);
  }
  if (existing.empty()) return;

  mPrefabPath = stem;
  std::vector<std::string> paths;
  paths.reserve(existing.size());
  for (std::size_t k = 0; k < existing.size(); ++k) {
    // Each position takes the highest existing level not above it, or the lowest level if there is
    // none. Levels 0, 1 and 3 give paths for 0, 1 and 1.
    std::int32_t level = existing.front();
    for (std::int32_t e : existing) {
      if (e <= static_cast<std::int32_t>(k)) level = e;
    }
    paths.push_back(platform::Format("{0}{1}.{2}", stem, level, ext));
  }
  // The two lists are set together and have equal length, but differ in meaning: one holds level
  // numbers, the other is indexed by requested level.
  mExistedLODs = std::move(existing);
  mLODPrefabPaths = std::move(paths);
}

const std::string& ModelTemplate::GetLODPrefabPath(int lod) const {
  if (lod < 0 || !mLODPrefabPaths || mLODPrefabPaths->empty()) return mPrefabPath;
  // Levels past the end use the last path: with three paths, level 7 gives index 2. A negative
  // level or a template without levels gets the base path above.
  const std::size_t index = std::min(static_cast<std::size_t>(lod), mLODPrefabPaths->size() - 1);
  return (*mLODPrefabPaths)[index];
}

bool ModelTemplate::ExistLOD(int lod) const {
  return mExistedLODs && std::find(mExistedLODs->begin(), mExistedLODs->end(), lod) != mExistedLODs->end();
}

// Scans from the back, so it relies on the levels being in ascending order. With levels 0, 1 and
// 3, asking for 3 gives 1 and asking for 0 gives -1.
std::int32_t ModelTemplate::GetNearestLODSmallerThan(int lod) const {
  if (!mExistedLODs) return -1;
  for (auto it = mExistedLODs->rbegin(); it != mExistedLODs->rend(); ++it) {
    if (*it < lod) return *it;
  }
  return -1;
}

// The new path must be a full file path, as the levels are found again from its suffix.
void ModelTemplate::ReplacePrefab(const std::string& newPath) {
  mPrefabPath = newPath;
  DiscoverLODs();
}

void ModelTemplate::set_isTileModelTemplate(bool value) {
  // Restores a full file path first. After discovery the base path can be a bare stem, which has
  // no digits for DiscoverLODs to recognise, and the levels would be lost.
  mPrefabPath = std::string(GetLODPrefabPath(0));
  mChildrenPrefabInfo.clear();
  mTileModelTemplate = value;
  DiscoverLODs();
}

std::vector<PrefabOutline*> ModelTemplate::GetPrefabOutlines() const {
  const std::string& path = GetLODPrefabPath(0);
  if (path.empty()) return {};
  platform::SceneObject* prefab = MapModuleResourceMgr::LoadPrefab(path);
  if (!prefab) return {};
  std::vector<PrefabOutline*> outlines = prefab->GetComponentsInChildren<PrefabOutline>(true);
  for (PrefabOutline* outline : outlines) {
    // Init runs only on outlines that lack either kind of data, so complete ones keep what they
    // hold.
    const bool complete = outline->outlineData(PrefabOutlineType::NavMeshObstacle) &&
                          outline->outlineData(PrefabOutlineType::ObjectPlacementObstacle);
    if (!complete) outline->Init();
  }
  return outlines;
}

const std::vector<ModelTemplate*>& ModelTemplate::GetChildrenModelTemplates(int lod) const {
  if (lod < 0 || static_cast<std::size_t>(lod) >= mChildrenModelTemplates.size()) return EmptyChildren();
  return mChildrenModelTemplates[static_cast<std::size_t>(lod)];
}

// ---- ModelTemplateManager ----

ModelTemplateManager::ModelTemplateManager(std::vector<std::shared_ptr<ModelTemplate>> templates) {
  for (auto& entry : templates) {
    // A later entry replaces an earlier one with the same id, whereas AddModelTemplate keeps the
    // first.
    if (entry) mModelTemplates[entry->id()] = std::move(entry);
  }
}

ModelTemplateManager::~ModelTemplateManager() = default;

void ModelTemplateManager::AddModelTemplate(std::shared_ptr<ModelTemplate> modelTemplate) {
  if (!modelTemplate || mModelTemplates.contains(modelTemplate->id())) return;
  // Taken before the move below, which leaves the shared pointer empty.
  ModelTemplate* entry = modelTemplate.get();
  mModelTemplates.emplace(entry->id(), std::move(modelTemplate));
  // Indexed by the level 0 file, not by the base path, which may be a stem that names no file.
  const std::string& path = entry->GetLODPrefabPath(0);
  if (!path.empty()) mModelTemplatesByPath[path] = entry;
}

ModelTemplate* ModelTemplateManager::FindModelTemplate(const std::string& path) const {
  if (path.empty()) return nullptr;
  const auto found = mModelTemplatesByPath.find(path);
  return found == mModelTemplatesByPath.end() ? nullptr : found->second;
}

ModelTemplate* ModelTemplateManager::FindModelTemplate(std::int32_t id) const {
  const auto found = mModelTemplates.find(id);
  return found == mModelTemplates.end() ? nullptr : found->second.get();
}

// Reuses the template registered for the path, or loads the prefab and measures it to make one. An
// empty path or a failed load gives null and records nothing, so an object's earlier entry stays.
ModelTemplate* ModelTemplateManager::GetOrCreateModelTemplate(std::int32_t objectDataID, const std::string& path,
                                                              bool tileModelTemplate, bool preload) {
  if (path.empty()) return nullptr;
  ModelTemplate* result = FindModelTemplate(path);
  if (result) {
    // The tile flag is only ever raised here; a later request without it does not turn it off.
    if (!result->isTileModelTemplate() && tileModelTemplate) result->set_isTileModelTemplate(true);
  } else {
    platform::SceneObject* prefab = MapModuleResourceMgr::LoadPrefab(path);
    if (!prefab) return nullptr;
    Map* map = Map::currentMap();
    const std::int32_t id = map ? map->nextCustomObjectID() : 0;
    auto created = std::make_shared<ModelTemplate>(id, path, MeasureGroundRect(*prefab), tileModelTemplate,
                                                   ModelTemplate::Children{}, ModelTemplate::ChildTransforms{},
                                                   nullptr, preload);
    result = created.get();
    mModelTemplates[id] = std::move(created);
    mModelTemplatesByPath[path] = result;
  }
  // Id 0 means that no object is to be linked to the template.
  if (objectDataID != 0) mObjectUsedModelTemplates[objectDataID] = result;
  return result;
}

void ModelTemplateManager::SetObjectUsedModelTemplate(std::int32_t objectDataID, ModelTemplate* modelTemplate) {
  if (!modelTemplate) {
    // Null removes the entry instead of being stored, so code that walks this map can use its
    // pointers unchecked.
    mObjectUsedModelTemplates.erase(objectDataID);
    return;
  }
  mObjectUsedModelTemplates[objectDataID] = modelTemplate;
}

ModelTemplate* ModelTemplateManager::GetEntityModelTemplate(std::int32_t objectDataID) const {
  const auto found = mObjectUsedModelTemplates.find(objectDataID);
  return found == mObjectUsedModelTemplates.end() ? nullptr : found->second;
}

std::vector<ModelTemplate*> ModelTemplateManager::GetUsedModelTemplates() const {
  std::vector<ModelTemplate*> result;
  // The front-layer filter keeps no template.
  if (MapModule::doNotExportFrontLayerModelTemplates()) return result;
  // Several objects can share a template; the set leaves each id once, in ascending order.
  std::set<std::int32_t> ids;
  for (const auto& [objectID, used] : mObjectUsedModelTemplates) ids.insert(used->id());
  Map* map = Map::currentMap();
  for (std::int32_t id : ids) {
    // Looked up through the map's registry, so the result can hold null for an id it does not
    // know, or throughout when there is no current map.
    result.push_back(map ? dynamic_cast<ModelTemplate*>(map->FindObject(id)) : nullptr);
  }
  return result;
}

void ModelTemplateManager::ReplaceModelTemplatePrefab(const std::string& oldPath, const std::string& newPath) {
  ModelTemplate* entry = FindModelTemplate(oldPath);
  if (!entry) return;
  // A tile template keeps its own prefab and levels; only the path it is found under changes.
  if (!entry->isTileModelTemplate()) entry->ReplacePrefab(newPath);
  // Erased before the insert, so that equal old and new paths still leave the entry registered.
  mModelTemplatesByPath.erase(oldPath);
  mModelTemplatesByPath[newPath] = entry;
}

void ModelTemplateManager::KeepChildTemplate(std::shared_ptr<ModelTemplate> child) {
  if (child) mChildTemplates.push_back(std::move(child));
}

void ModelTemplateManager::OnDestroy() {
  // Kept alive by the registry's queue until their OnDestroy has run.
  if (Map* map = Map::currentMap()) {
    for (const auto& [id, entry] : mModelTemplates) map->DestroyObject(entry.get());
    for (const auto& child : mChildTemplates) {
      // A child may also be in the id map; the check keeps it from being handed to DestroyObject
      // twice.
      if (!mModelTemplates.contains(child->id())) map->DestroyObject(child.get());
    }
  }
  mModelTemplates.clear();
  mChildTemplates.clear();
  mModelTemplatesByPath.clear();
  mObjectUsedModelTemplates.clear();
}

// ---- FakePrefabManager ----

void FakePrefabManager::OnDestroy() {
  for (auto& [path, fake] : mFakePrefabs) {
    // The object may have been destroyed elsewhere, in which case the handle gives null and only
    // the record is dropped.
    if (platform::SceneObject* object = fake.gameObject.Get()) platform::SceneObject::Destroy(object);
    fake.gameObject = {};
    fake.childPrefabInfos.clear();
  }
  mFakePrefabs.clear();
}

// ---- ReplaceChildPrefab ----

void ReplaceChildPrefab::Describe(platform::Type<ReplaceChildPrefab>&) {}

void ReplaceChildPrefab::set_prefabCount(int count) {
  // Negative counts become 0, since converting one straight to an unsigned size would ask for an
  // enormous list. Both lists get the same length because source and target are paired by index;
  // shrinking drops the last pairs.
  const auto size = static_cast<std::size_t>(std::max(count, 0));
  mSourcePrefabs.resize(size);
  mTargetPrefabs.resize(size);
}

// ---- StaticLocalObject ----

void StaticLocalObject::Describe(platform::Type<StaticLocalObject>&) {}

// Records the placement that OnFrame holds the object to, so it has to run before the first
// OnFrame.
void StaticLocalObject::OnFirstFrame() {
  const platform::Transform& t = Transform();
  mInitPosition = t.LocalPosition();
  mInitRotation = t.LocalRotation();
  mInitScale = t.LocalScale();
}

// Undoes local changes to position, scale and rotation, each checked separately so that an
// unchanged one is not written again. Movement of a parent is not countered, as only local values
// are compared.
void StaticLocalObject::OnFrame() {
  platform::Transform& t = Transform();
  if (platform::SqrMagnitude(t.LocalPosition() - mInitPosition) >= kMovedDistanceSqr) t.SetLocalPosition(mInitPosition);
  if (platform::SqrMagnitude(t.LocalScale() - mInitScale) >= kMovedDistanceSqr) t.SetLocalScale(mInitScale);
  if (glm::dot(mInitRotation, t.LocalRotation()) <= kRotatedDot) t.SetLocalRotation(mInitRotation);
}

HRX_REGISTER(ReplaceChildPrefab);
HRX_REGISTER(StaticLocalObject);
HRX_REGISTER(TextureTilingConfig);

void TextureTilingConfig::Describe(platform::Type<TextureTilingConfig>& type) {
  // The name "curve" is bound to curveKeys, not to the member called curve, which is why GetValue
  // considers both.
  type.Field("curve", &TextureTilingConfig::curveKeys);
}

float TextureTilingConfig::GetValue(float time) const {
  // Keys in curve win. The described points are used only when curve has none, and with neither
  // the empty curve is evaluated.
  if (!curve.keys.empty() || curveKeys.empty()) return curve.Evaluate(time);
  // Built anew on each call and never stored in curve, so changes to curveKeys show at once, at
  // the cost of a copy and a sort.
  AnimationCurve described;
  for (const platform::Vector2& key : curveKeys) described.keys.push_back({key.x, key.y});
  // The points may be listed in any order; those with equal times keep their listed order.
  std::stable_sort(described.keys.begin(), described.keys.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
  return described.Evaluate(time);
}

// ---- Ticker ----

bool Ticker::Update(float timeStep) {
  const float next = mTimer + timeStep;
  // The timer stops at the duration: from 0.9 with a step of 0.25 and a duration of 1, it becomes
  // 1 and the call returns true. Nothing restarts it here, so further calls with steps of zero or
  // more return true again.
  mTimer = std::min(next, mDuration);
  return next >= mDuration;
}

}  // namespace HRX::Map
