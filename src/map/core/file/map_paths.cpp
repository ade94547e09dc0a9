// Path, name and scene-hierarchy helpers of the map toolbox.
#include <cctype>

#include "map/core/utils.h"
#include "map/core/model/model_loading.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

std::string Utils::GetFolderPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(0, slash));
}

std::string Utils::GetPathName(std::string_view path, bool includeExtension) {
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (!includeExtension) name = name.substr(0, name.find('.'));
  return std::string(name);
}

std::string Utils::GetExtension(std::string_view path) {
  const std::size_t dot = path.find('.');
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string Utils::RemoveExtension(std::string_view path) { return std::string(path.substr(0, path.find('.'))); }

std::string Utils::GetNameWithLOD(std::string_view path, bool includeExtension) {
  std::string name = GetPathName(path, false);
  const std::size_t lod = name.rfind(MapCoreDef::MAP_PREFAB_LOD_PREFIX);
  if (lod != std::string::npos) name.resize(lod);
  if (includeExtension) name += "." + GetExtension(path);
  return name;
}

int Utils::GetPrefabNameLOD(std::string_view prefabPath) {
  const std::size_t first = prefabPath.find(MapCoreDef::MAP_PREFAB_LOD_PREFIX);
  if (first == std::string_view::npos) return -1;
  const std::string tail = GetPathName(prefabPath.substr(first), false);
  // The first "_lod" followed by digits in the tail, in any letter case, must be the whole tail.
  std::size_t matchStart = std::string::npos;
  std::size_t matchLength = 0;
  for (std::size_t i = 0; i + 4 <= tail.size(); ++i) {
    const bool lod = tail[i] == '_' && std::tolower(static_cast<unsigned char>(tail[i + 1])) == 'l' &&
                     std::tolower(static_cast<unsigned char>(tail[i + 2])) == 'o' &&
                     std::tolower(static_cast<unsigned char>(tail[i + 3])) == 'd';
    if (!lod) continue;
    std::size_t end = i + 4;
    while (end < tail.size() && std::isdigit(static_cast<unsigned char>(tail[end]))) ++end;
    if (end == i + 4) continue;
    matchStart = i;
    matchLength = end - i;
    break;
  }
  if (matchStart == std::string::npos || matchLength != tail.size()) return -1;
  std::string name = GetPathName(prefabPath, false);
  const std::size_t cut = name.find(MapCoreDef::MAP_PREFAB_LOD_PREFIX);
  int value = 0;
  ParseInt(cut == std::string::npos ? std::string_view() : std::string_view(name).substr(cut + 4), value);
  return value;
}

std::string Utils::ConvertToEngineAssetsPath(std::string_view path) {
  if (path.empty()) return std::string(path);
  const std::size_t at = path.find("Assets/");
  return at == std::string_view::npos ? std::string() : std::string(path.substr(at));
}

void Utils::SetLayerRecursively(platform::SceneObject* go, int layerNumber) {
  if (!go) return;
  go->SetLayer(layerNumber);
  for (auto* child : go->Transform().Children()) SetLayerRecursively(&child->Owner(), layerNumber);
}

void Utils::DestroyObject(platform::SceneObject* obj) { platform::SceneObject::Destroy(obj); }

platform::Transform& Utils::GetRootTransform(platform::Transform& t) { return t.Root(); }

platform::SceneObject* Utils::FindGameObject(platform::SceneObject* obj, std::string_view name) {
  if (!obj || name.empty()) return nullptr;
  if (obj->Name() == name) return obj;
  for (auto* child : obj->Transform().Children()) {
    if (auto* found = FindGameObject(&child->Owner(), name)) return found;
  }
  return nullptr;
}

bool Utils::IsChild(const platform::Transform& root, const platform::Transform& child) {
  if (&root == &child) return true;
  for (const auto* c : root.Children()) {
    if (IsChild(*c, child)) return true;
  }
  return false;
}

bool Utils::IsDescendant(const platform::Transform& t, std::span<platform::SceneObject* const> nodes) {
  for (auto* node : nodes) {
    if (FindGameObject(node, t.Owner().Name())) return true;
  }
  return false;
}

std::string Utils::GetHierarchyPath(const platform::Transform& t) { return t.Path(); }

bool Utils::SameHierarchy(const platform::Transform& a, const platform::Transform& b) {
  if (a.Owner().Name() != b.Owner().Name() || a.ChildCount() != b.ChildCount()) return false;
  for (std::size_t i = 0; i < a.ChildCount(); ++i) {
    if (!SameHierarchy(a.GetChild(i), b.GetChild(i))) return false;
  }
  return true;
}

namespace {
bool SameVector(const Vector3& a, const Vector3& b) { return glm::dot(a - b, a - b) < 1e-10f; }
bool SameRotation(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b) > 0.999999f; }
}  // namespace

bool Utils::IsTransformIdentity(const platform::SceneObject& gameObject) {
  const auto& t = gameObject.Transform();
  return SameVector(t.Position(), {0, 0, 0}) && SameVector(t.LossyScale(), {1, 1, 1}) &&
         SameRotation(t.Rotation(), platform::IdentityQuaternion());
}

bool Utils::IsNotDefaultRotationOrScale(const Quaternion& rotation, const Vector3& scale) {
  return !SameRotation(rotation, platform::IdentityQuaternion()) || !SameVector(scale, {1, 1, 1});
}

std::optional<std::string> Utils::GetModelTemplatePath(std::int32_t modelTemplateID) {
  const Map* map = Map::currentMap();
  const MapData* data = map ? map->data() : nullptr;
  const ModelTemplateManager* templates = data ? data->modelTemplateManager().get() : nullptr;
  const ModelTemplate* modelTemplate = templates ? templates->FindModelTemplate(modelTemplateID) : nullptr;
  if (!modelTemplate) return std::nullopt;
  return modelTemplate->GetLODPrefabPath(0);
}

std::unique_ptr<ModelLODGroupManager> Utils::CreateLODGroupManager(const config::MapLayerData& layerData) {
  return ModelLODGroupManager::Create(layerData);
}

}  // namespace HRX::Map
