// The bundle manifest of the streaming-assets archives: every archive with all the archives it needs, direct and
// indirect, nearest first (depth first along the declared dependencies, each name once), in the archive
// "BuiltinBundles" beside them.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/assets/bundle_manifest.h"

namespace hrx::packer {

// Archive names to their declared (direct) dependencies. Raises PackError for a dependency outside the map or a
// cycle, naming the archives on it.
std::vector<platform::AssetBundleManifest::Entry> StreamingManifest(
    const std::map<std::string, std::vector<std::string>>& archives);
// Writes "BuiltinBundles" with the manifest of these archives into the folder.
void WriteStreamingManifest(const std::filesystem::path& folder,
                            const std::map<std::string, std::vector<std::string>>& archives);

}  // namespace hrx::packer
