/*
 * Fills one registry per run with a template folder and a set of names. Init lets only its first
 * call read the configuration, walks the file's fields in their stored order and passes the folder
 * and names to DoInit. The accessors return references into the same shared state, empty until
 * DoInit has run.
 */
#include "map/view/baked_animation_data_manager.h"

#include "map/core/file/map_file_io.h"
#include "map/core/map_resource_mgr.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

namespace {

struct BakedState {
  std::string directory;
  std::set<std::string> names;
  bool inited = false;
};

platform::RunLocal<BakedState> gBaked;

}  // namespace

void BakedAnimationDataManager::Init(const std::string& configPath) {
  auto& state = *gBaked;
  if (state.inited) return;
  state.inited = true;  // set first, so a missing or unreadable file is not tried again
  // Declared before the load, so the text is released on every way out: no stream, a file whose
  // flag is false, or an exception from the reader.
  struct Release {
    const std::string& path;
    ~Release() { MapModuleResourceMgr::UnloadText(path); }
  } release{configPath};
  auto stream = MapModuleResourceMgr::LoadTextStream(configPath);
  if (!stream) return;
  platform::BinaryReader reader(*stream);
  reader.ReadI32();  // first word, not interpreted
  const std::int32_t version = reader.ReadI32();
  if (!reader.ReadBool()) return;
  // The array has to be read all the same, because the folder string starts only where it ends.
  MapFileIO::ReadStringArray(reader);  // not interpreted
  std::string directory = MapFileIO::ReadString(reader);
  const auto names = MapFileIO::ReadStringArray(reader);
  if (version >= 2) reader.ReadBool();  // not interpreted
  DoInit(std::move(directory), names);
}

// Leaves the inited flag alone, so an Init after a direct call still reads the file, replaces the
// folder and merges its names into the set.
void BakedAnimationDataManager::DoInit(std::string bakedPrefabDirectory,
                                       const std::vector<std::string>& bakedPrefabNames) {
  auto& state = *gBaked;
  state.directory = std::move(bakedPrefabDirectory);
  for (const auto& name : bakedPrefabNames) {
    if (!name.empty()) state.names.insert(name);
  }
}

const std::string& BakedAnimationDataManager::bakedPrefabDirectory() { return gBaked->directory; }
const std::set<std::string>& BakedAnimationDataManager::bakedPrefabNames() { return gBaked->names; }

}  // namespace HRX::Map
