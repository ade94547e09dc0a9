// The offline map scene: the sample world's map straight from the packed sample content, without the boot, the
// services' downloads or the game logic, for a quick look at the map. The content's archives are opened from its
// dynamic-content folder and stand in for the asset-bundle layer; the map facade is started on them, the map list's
// active map is loaded, the camera is moved at once to the middle of the map, and the facade runs late in every
// frame.
#pragma once

#include <filesystem>

namespace hrx::app {

// Builds the scene over the packed content at `content` (the folder holding "cdn"). A content without the map's
// archives is said in an error line and leaves an empty scene.
void BuildMapOfflineScene(const std::filesystem::path& content);

}  // namespace hrx::app
