// The bundle manifest that ships with the archives of the streaming-assets folder: for every archive there, in the
// order the packer wrote them, the names of all the archives it needs, direct and indirect, nearest first. It
// travels as the asset "assetbundlemanifest" of the archive "BuiltinBundles" in that folder. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/binary_io.h"

namespace platform {

class AssetBundleManifest : public Asset {
  HRX_OBJECT(AssetBundleManifest, Asset, "platform::AssetBundleManifest")

 public:
  // The archive that holds the manifest, and the manifest's path in it.
  static constexpr std::string_view kArchiveName = "BuiltinBundles";
  static constexpr std::string_view kAssetPath = "assetbundlemanifest";

  struct Entry {
    std::string name;
    std::vector<std::string> dependencies;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  AssetBundleManifest() = default;

  std::vector<std::string> GetAllAssetBundles() const;
  // Every archive the named one needs; empty for a name the manifest does not list.
  std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;
  const std::vector<Entry>& Entries() const { return entries_; }
  void SetEntries(std::vector<Entry> entries) { entries_ = std::move(entries); }

  // The asset's bytes: "HRXB", a uint32 format version (1), a uint32 count of entries, then each entry's name, a
  // uint32 count of its dependencies and their names, every name as a 7-bit-encoded byte length and UTF-8.
  static Bytes Serialize(std::span<const Entry> entries);
  // Raises FormatError for bytes that are not a manifest of this version, an empty or repeated archive name, or
  // bytes left over.
  static std::vector<Entry> Deserialize(std::span<const std::uint8_t> bytes);

 private:
  std::vector<Entry> entries_;
};

}  // namespace platform
