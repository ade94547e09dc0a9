// Paths and names of the map's files and assets; an extension starts at the first "." of the name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace HRX::Map {

class MapPaths {
 public:
  // Everything before the last "/"; the whole path without one.
  static std::string GetFolderPath(std::string_view path);
  static std::string GetPathName(std::string_view path, bool includeExtension);
  static std::string GetExtension(std::string_view path);
  static std::string RemoveExtension(std::string_view path);
  // The file name cut before its last "_lod".
  static std::string GetNameWithLOD(std::string_view path, bool includeExtension);
  // The number of a path ending in "_lod" and digits; -1 for any other path.
  static int GetPrefabNameLOD(std::string_view prefabPath);
  // The level-0 asset path of the current map's model template with that id; nothing without a map or a template.
  static std::optional<std::string> GetModelTemplatePath(std::int32_t modelTemplateID);
  // The path from its "Assets/" on; empty when it has none.
  static std::string ConvertToEngineAssetsPath(std::string_view path);
  static std::string TryToGetValidConfigFilePath() { return {}; }
  // True when the folder, which must exist, holds no files and no folders.
  static bool IsFolderEmpty(const std::string& folder);
  static void ClearFolderContent(const std::string& dir) {}
};

}  // namespace HRX::Map
