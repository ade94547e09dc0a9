/*
 * Finds text assets as loose files and typed assets in one archive, which is opened by the first
 * typed load and shared by later ones. Text loads never touch that shared archive.
 */
#include "platform/assets/resources.h"

#include <memory>
#include <system_error>

#include "platform/assets/archive.h"
#include "platform/assets/download_cache.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"

namespace platform {
namespace {

std::filesystem::path ResourcesFolder() { return Paths::ReadOnlyData() / "Resources"; }

struct BuiltIn {
  bool tried = false;  // a package without the archive is looked at once a run
  std::shared_ptr<AssetArchive> archive;
};

RunLocal<BuiltIn> g_builtIn;

AssetArchive* BuiltInArchive() {
  BuiltIn& builtIn = *g_builtIn;
  if (!builtIn.tried) {
    // Set before the open, so a missing archive or a failed open is not tried again and later
    // loads get null at once.
    builtIn.tried = true;
    const auto path = ResourcesFolder() / std::string(Resources::kBuiltInArchive);
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) builtIn.archive = AssetArchive::OpenFile(path);
  }
  return builtIn.archive.get();
}

}  // namespace

std::optional<Bytes> Resources::LoadText(std::string_view name) {
  // The name is joined to the folder, so one with separators must be turned away first.
  if (!IsPlainFileName(name)) return std::nullopt;
  const auto folder = ResourcesFolder();
  // When both files exist, the .txt one wins.
  for (const char* extension : {".txt", ".bytes"}) {
    if (auto bytes = ReadFileBytes(folder / (std::string(name) + extension))) return bytes;
  }
  return std::nullopt;
}

Object* Resources::Load(std::string_view path, const TypeInfo& type) {
  if (path.empty()) return nullptr;
  AssetArchive* archive = BuiltInArchive();
  return archive ? archive->LoadAsset(path, type) : nullptr;
}

}  // namespace platform
