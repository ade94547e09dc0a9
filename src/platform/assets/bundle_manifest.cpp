/*
 * Turns the list of archives and their dependencies into bytes and back, and answers lookups from
 * the entries held in memory. On loading, the codec registered at the end parses the bytes with
 * Deserialize and hands the entries to a new asset through SetEntries; on saving, it passes
 * Entries to Serialize. The two static functions must stay mirror images, field by field.
 */
#include "platform/assets/bundle_manifest.h"

#include <set>

#include "platform/assets/asset_codec.h"
#include "platform/core/error.h"

namespace platform {

namespace {

constexpr std::string_view kMagic = "HRXB";
constexpr std::uint32_t kVersion = 1;

}  // namespace

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Entry& entry : entries_) names.push_back(entry.name);
  return names;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundleName) const {
  for (const Entry& entry : entries_) {
    // The stored list already includes indirect dependencies, so nothing is followed from here.
    if (entry.name == bundleName) return entry.dependencies;
  }
  return {};
}

// Names are written unchecked, and Deserialize refuses an empty or repeated one. One entry "a"
// that needs "b" takes 20 bytes: 12 of header, 2 for "a", 4 for the count, 2 for "b".
Bytes AssetBundleManifest::Serialize(std::span<const Entry> entries) {
  BinaryWriter writer;
  writer.WriteChars(kMagic);
  writer.WriteU32(kVersion);
  writer.WriteU32(static_cast<std::uint32_t>(entries.size()));
  for (const Entry& entry : entries) {
    writer.WriteString7(entry.name);
    writer.WriteU32(static_cast<std::uint32_t>(entry.dependencies.size()));
    for (const std::string& dependency : entry.dependencies) writer.WriteString7(dependency);
  }
  return writer.Take();
}

std::vector<AssetBundleManifest::Entry> AssetBundleManifest::Deserialize(std::span<const std::uint8_t> bytes) {
  BinaryReader reader(bytes);
  if (reader.ReadChars(kMagic.size()) != kMagic) throw FormatError("not a bundle manifest");
  if (const std::uint32_t version = reader.ReadU32(); version != kVersion) {
    throw FormatError("a bundle manifest of version " + std::to_string(version));
  }
  // Counts are not trusted for sizes: every entry and name takes bytes, so a count larger than the bytes runs out.
  const std::uint32_t count = reader.ReadU32();
  std::vector<Entry> entries;
  std::set<std::string, std::less<>> seen;
  // No reserve from count here: entries grow only as their bytes are actually read.
  for (std::uint32_t i = 0; i < count; ++i) {
    Entry entry;
    entry.name = reader.ReadString7();
    if (entry.name.empty()) throw FormatError("a bundle manifest names an archive without a name");
    if (!seen.insert(entry.name).second) throw FormatError("a bundle manifest lists " + entry.name + " twice");
    const std::uint32_t dependencies = reader.ReadU32();
    for (std::uint32_t d = 0; d < dependencies; ++d) entry.dependencies.push_back(reader.ReadString7());
    entries.push_back(std::move(entry));
  }
  // The manifest must fill its span exactly, which is why the codec hands over all remaining
  // bytes.
  if (reader.Remaining() != 0) throw FormatError("bytes after the bundle manifest");
  return entries;
}

HRX_REGISTER(AssetBundleManifest);

namespace {

// The variable exists only so that its initializer registers the codec during static
// initialization.
[[maybe_unused]] const bool g_codec = [] {
  AssetCodecs::Register(
      {std::string(AssetBundleManifest::kTypeName),
       [](const Object& asset, BinaryWriter& w) {
         w.WriteBytes(AssetBundleManifest::Serialize(dynamic_cast<const AssetBundleManifest&>(asset).Entries()));
       },
       [](BinaryReader& r, const std::string& path, const AssetResolver&) -> Object& {
         // Parsed before Make, so a FormatError leaves no half-filled asset in the store.
         auto entries = AssetBundleManifest::Deserialize(r.ReadSpan(r.Remaining()));
         auto& manifest = AssetStore::Make<AssetBundleManifest>(path);
         manifest.SetEntries(std::move(entries));
         return manifest;
       },
       [](Object& asset) { AssetStore::Release(dynamic_cast<Asset*>(&asset)); }});
  return true;
}();

}  // namespace

}  // namespace platform
