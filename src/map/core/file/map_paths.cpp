/*
 * Takes asset paths apart by plain text search for "/", "." and the level-of-detail marker, and
 * looks up the prefab path of a model template in the current map. The string functions build on
 * GetPathName and GetExtension and never touch the disk; only IsFolderEmpty does. Separators must
 * be "/", as a backslash counts as an ordinary character.
 */
#include "map/core/file/map_paths.h"

#include <cctype>
#include <filesystem>

#include "map/core/map_core_def.h"
#include "map/core/math/map_numbers.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"

namespace HRX::Map {

std::string MapPaths::GetFolderPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(0, slash));
}

std::string MapPaths::GetPathName(std::string_view path, bool includeExtension) {
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Without a dot, find gives npos and substr keeps the whole name. "tree.lod.prefab" becomes
  // "tree", as the cut is at the first dot.
  if (!includeExtension) name = name.substr(0, name.find('.'));
  return std::string(name);
}

std::string MapPaths::GetExtension(std::string_view path) {
  const std::size_t dot = path.find('.');
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string MapPaths::RemoveExtension(std::string_view path) { return std::string(path.substr(0, path.find('.'))); }

std::string MapPaths::GetNameWithLOD(std::string_view path, bool includeExtension) {
  std::string name = GetPathName(path, false);
  // The extension is already gone, so only the name is searched: "tree_lod1.prefab" gives "tree",
  // or "tree.prefab" with the extension added back.
  const std::size_t lod = name.rfind(MapCoreDef::MAP_PREFAB_LOD_PREFIX);
  if (lod != std::string::npos) name.resize(lod);
  if (includeExtension) name += "." + GetExtension(path);
  return name;
}

int MapPaths::GetPrefabNameLOD(std::string_view prefabPath) {
  const std::size_t first = prefabPath.find(MapCoreDef::MAP_PREFAB_LOD_PREFIX);
  if (first == std::string_view::npos) return -1;
  const std::string tail = GetPathName(prefabPath.substr(first), false);
  // The first "_lod" followed by digits in the tail, in any letter case, must be the whole tail.
  std::size_t matchStart = std::string::npos;
  std::size_t matchLength = 0;
  // Comparing i + 4 with the size keeps tail[i + 3] in range and avoids an unsigned underflow for
  // short tails.
  for (std::size_t i = 0; i + 4 <= tail.size(); ++i) {
    const bool lod = tail[i] == '_' && std::tolower(static_cast<unsigned char>(tail[i + 1])) == 'l' &&
                     std::tolower(static_cast<unsigned char>(tail[i + 2])) == 'o' &&
                     std::tolower(static_cast<unsigned char>(tail[i + 3])) == 'd';
    if (!lod) continue;
    std::size_t end = i + 4;
    while (end < tail.size() && std::isdigit(static_cast<unsigned char>(tail[end]))) ++end;
    // A marker without digits is no level; the search goes on behind it.
    if (end == i + 4) continue;
    matchStart = i;
    matchLength = end - i;
    break;
  }
  // For "rock_lod2.prefab" the tail is "_lod2" and the match covers all 5 characters. For
  // "rock_lod2_a.prefab" it covers 5 of 7, so the result is -1.
  if (matchStart == std::string::npos || matchLength != tail.size()) return -1;
  std::string name = GetPathName(prefabPath, false);
  const std::size_t cut = name.find(MapCoreDef::MAP_PREFAB_LOD_PREFIX);
  int value = 0;
  // The 4 is the length of the marker, so a prefix constant of another length would need a change
  // here and in the loop above.
  MapNumbers::ParseInt(cut == std::string::npos ? std::string_view() : std::string_view(name).substr(cut + 4), value);
  return value;
}

std::string MapPaths::ConvertToEngineAssetsPath(std::string_view path) {
  if (path.empty()) return std::string(path);
  // "C:/Work/Assets/Map/a.prefab" becomes "Assets/Map/a.prefab"; the search is case-sensitive.
  const std::size_t at = path.find("Assets/");
  return at == std::string_view::npos ? std::string() : std::string(path.substr(at));
}

std::optional<std::string> MapPaths::GetModelTemplatePath(std::int32_t modelTemplateID) {
  const Map* map = Map::currentMap();
  // Each step passes a null on, so a missing map, data, manager or template all end in nullopt.
  const MapData* data = map ? map->data() : nullptr;
  const ModelTemplateManager* templates = data ? data->modelTemplateManager().get() : nullptr;
  const ModelTemplate* modelTemplate = templates ? templates->FindModelTemplate(modelTemplateID) : nullptr;
  if (!modelTemplate) return std::nullopt;
  return modelTemplate->GetLODPrefabPath(0);
}

bool MapPaths::IsFolderEmpty(const std::string& folder) {
  // A default-constructed iterator is the end iterator, so equality means there is no first entry.
  // A folder that cannot be opened throws filesystem_error.
  return std::filesystem::directory_iterator(folder) == std::filesystem::directory_iterator();
}

}  // namespace HRX::Map
