// The packer: runs every Lua source of a content folder (sorted by name) with the content helpers, checks what they
// declare against the registered types, and writes the archives with their manifests in the client's layout:
//   data/AssetBundles/                         archives in the package and the built-in manifest
//   cdn/dlc/android/<res>/AssetBundles/        the main manifest
//   cdn/dynamic/android/<dyn>/DynamicLoadAssetBundles/   main and dynamic archives, the dynamic manifest
//   cdn/ConfigCodeDynamic/android/<cc>/..., cdn/dynamicMap/android/<map>/...   the other dynamic sets
//   cdn/version.txt                            the main version
//   data/HotUpdateAssemblies.bytes, data/<image>.bytes   the logic module list and the metadata images
//   data/Resources/<name>.txt                  the package's built-in texts
//   data/StreamingAssets/                      the streaming-assets archives and their manifest "BuiltinBundles"
//   entrance_answer.json                       the content versions as a local entrance answers them
// Any fault (unknown type or field, a reference to nothing, an archive that is not a dependency) names the source
// file and line and fails the whole run.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace hrx::packer {

struct Options {
  std::filesystem::path source;
  std::filesystem::path out;
  std::filesystem::path modules;    // built logic modules that the sources pack (module{...})
  std::filesystem::path libraries;  // the package's libraries, for the metadata images (image{...})
  // Texts the sources read from the global table `define` (for instance a larger variant of the content).
  std::map<std::string, std::string> defines;
};

// Raises PackError with "file:line: what" on the first fault.
void Pack(const Options& options);

struct PackError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace hrx::packer
