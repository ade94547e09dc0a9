/*
 * Loads the directory and names of the baked prefabs from a config file, once, into state shared
 * through gBaked. Init passes the stream to ReadConfig and the result to DoInit; the accessors
 * return empty values until that has happened.
 */
#include "map/view/animation/baked_animation_data_manager.h"

#include "map/core/file/map_file_io.h"
#include "map/core/map_resource_mgr.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

namespace {

struct BakedState {
  std::string mBakedPrefabDirectory;
  std::set<std::string> mBakedPrefabNames;
  bool inited = false;
};

platform::RunLocal<BakedState> gBaked;

}  // namespace

void BakedAnimationDataManager::Init(const std::string& configPath) {
  auto& state = *gBaked;
  if (state.inited) return;
  state.inited = true;  // set first, so a missing or unreadable file is not tried again
  // Unloads the text on every way out, exceptions included. Being declared before the stream, it
  // is destroyed after it, so the stream is gone before the unload.
  struct Release {
    const std::string& path;
    ~Release() { MapModuleResourceMgr::UnloadText(path); }
  } release{configPath};
  auto stream = MapModuleResourceMgr::LoadTextStream(configPath);
  if (!stream) return;
  platform::BinaryReader reader(*stream);
  auto config = ReadConfig(reader);
  if (config) DoInit(std::move(config->bakedPrefabDirectory), config->bakedPrefabNames);
}

std::optional<BakedAnimationConfig> BakedAnimationDataManager::ReadConfig(platform::BinaryReader& reader) {
  reader.ReadI32();  // first word, not interpreted
  const std::int32_t version = reader.ReadI32();
  if (!reader.ReadBool()) return std::nullopt;
  // Skipped fields must still be read: without this call the array's count would be taken for the
  // directory's length.
  MapFileIO::ReadStringArray(reader);  // not interpreted
  BakedAnimationConfig config;
  config.bakedPrefabDirectory = MapFileIO::ReadString(reader);
  config.bakedPrefabNames = MapFileIO::ReadStringArray(reader);
  // Only versions from 2 on store this byte.
  if (version >= 2) reader.ReadBool();  // not interpreted
  return config;
}

void BakedAnimationDataManager::DoInit(std::string bakedPrefabDirectory,
                                       const std::vector<std::string>& bakedPrefabNames) {
  auto& state = *gBaked;
  state.mBakedPrefabDirectory = std::move(bakedPrefabDirectory);
  // Names are added to those already held, while the directory is replaced; "a", "", "a" adds one
  // entry.
  for (const auto& name : bakedPrefabNames) {
    if (!name.empty()) state.mBakedPrefabNames.insert(name);
  }
}

const std::string& BakedAnimationDataManager::bakedPrefabDirectory() { return gBaked->mBakedPrefabDirectory; }
const std::set<std::string>& BakedAnimationDataManager::bakedPrefabNames() { return gBaked->mBakedPrefabNames; }

}  // namespace HRX::Map
