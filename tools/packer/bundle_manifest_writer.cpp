/*
 * Works out, for each streaming archive, the flat list of archives it needs, and packs those lists
 * into the manifest archive. StreamingManifest walks the declared dependencies depth first, and
 * WriteStreamingManifest puts the result into a manifest asset and writes it to disk. An unknown
 * name, a circle or a failed write raises PackError.
 */
#include "bundle_manifest_writer.h"

#include <algorithm>
#include <functional>
#include <set>

#include "packer.h"
#include "platform/assets/archive.h"
#include "platform/io/files.h"

namespace hrx::packer {

std::vector<platform::AssetBundleManifest::Entry> StreamingManifest(
    const std::map<std::string, std::vector<std::string>>& archives) {
  std::vector<platform::AssetBundleManifest::Entry> entries;
  for (const auto& [name, direct] : archives) {
    platform::AssetBundleManifest::Entry entry{name, {}};
    // Names already in this archive's list, so that a shared dependency is entered once: with a
    // needing b and c, and both needing d, the list of a is b, d, c.
    std::set<std::string> listed;
    std::vector<std::string> path{name};
    std::function<void(const std::vector<std::string>&)> walk = [&](const std::vector<std::string>& dependencies) {
      for (const std::string& dependency : dependencies) {
        // This test comes before the one on `listed`, because a name on the current path, other
        // than the start, is listed already and a circle would otherwise be skipped without an
        // error.
        if (std::find(path.begin(), path.end(), dependency) != path.end()) {
          std::string cycle;
          for (const auto& step : path) cycle += step + " -> ";
          throw PackError("the streaming archives depend on each other in a circle: " + cycle + dependency);
        }
        const auto found = archives.find(dependency);
        if (found == archives.end()) {
          throw PackError("the streaming archive " + path.back() + " depends on " + dependency +
                          ", which is no streaming archive");
        }
        if (!listed.insert(dependency).second) continue;
        entry.dependencies.push_back(dependency);
        path.push_back(dependency);
        walk(found->second);
        path.pop_back();
      }
    };
    walk(direct);
    entries.push_back(std::move(entry));
  }
  return entries;
}

void WriteStreamingManifest(const std::filesystem::path& folder,
                            const std::map<std::string, std::vector<std::string>>& archives) {
  auto& manifest =
      platform::AssetStore::Make<platform::AssetBundleManifest>(std::string(platform::AssetBundleManifest::kAssetPath));
  manifest.SetEntries(StreamingManifest(archives));
  platform::ArchiveWriter writer{std::string(platform::AssetBundleManifest::kArchiveName)};
  writer.Add(manifest, std::string(platform::AssetBundleManifest::kAssetPath));
  const auto file = folder / std::string(platform::AssetBundleManifest::kArchiveName);
  if (!platform::WriteFileAtomic(file, writer.Finish())) throw PackError(file.string() + ": cannot be written");
}

}  // namespace hrx::packer
