/*
 * Holds the configuration tables by numeric id and the loaders by file extension. A table is
 * registered only while a loader for its file's extension is known. Whoever receives the new table
 * fills it, and since the registry shares that same object, look-ups see added records at once.
 * Clearing destroys loaders and records before dropping them.
 */
#include "kernel/data_manager.h"

#include "kernel/log_manager.h"

namespace GameEngine {

// Also runs from destroy() for a record not freed yet, so anyone still holding that record then
// reads id 0.
void Data::free() {
  mId = 0;
  AllocatedObject::free();
}

DataManager::DataManager() {
  mDataNameList = {
      {ID_ITEM, "Item"},
      {ID_ItemLevel, "ItemLevel"},
      {ID_ItemQuality, "ItemQuality"},
      {ID_ItemUp, "ItemUp"},
      {ID_ItemCombine, "ItemCombine"},
      {ID_ItemDecompose, "ItemDecompose"},
      {ID_PLAYER, "Player"},
      {ID_PlayerLevel, "PlayerLevel"},
      {ID_PlayerUp, "PlayerUp"},
      {ID_NPC, "NPC"},
      {ID_NpcLevel, "NpcLevel"},
      {ID_NpcUp, "NpcUp"},
      {ID_SkillActive, "SkillActive"},
      {ID_SkillActiveLevel, "SkillActiveLevel"},
      {ID_BUFF, "Buff"},
      {ID_BuffLevel, "BuffLevel"},
      {ID_LEVEL, "Level"},
      {ID_COPY, "Copy"},
      {ID_TALK, "Talk"},
      {ID_MISSION, "Mission"},
      {ID_Achieve, "Achieve"},
      {ID_GUIDE, "Guide"},
      {ID_Activity, "Activity"},
      {ID_Lang, "Lang"},
      {ID_DAMAGE, "Damage"},
      {ID_Robot, "Robot"},
      {ID_Tip, "Tip"},
      {ID_Drop, "Drop"},
      {ID_KEYWORD, "KeyWord"},
      {ID_OPERATION, "Operation"},
      {ID_AI, "AI"},
      {ID_Shop, "Shop"},
      {ID_SkillPassive, "SkillPassive"},
      {ID_SkillPassiveLevel, "SkillPassiveLevel"},
  };
}

DataManager::~DataManager() = default;

void DataManager::_registerScriptLoader(std::shared_ptr<DataLoader> dl) {
  if (!dl) return;
  // Read into a local first, since the call below moves from `dl` and the order of argument
  // evaluation is not fixed.
  const std::string ext = dl->getFileExt();
  mLoaderMap.Add(ext, std::move(dl));
}

void DataManager::_unregisterScriptLoader(const DataLoader& dl) { mLoaderMap.Erase(dl.getFileExt()); }

DataLoader& DataManager::getLoader(const std::string& name) const { return *mLoaderMap.At(name); }

bool DataManager::hasLoaderFor(const std::string& filename) const {
  std::string base;
  std::string ext;
  StringUtil::splitBaseFilename(filename, base, ext);
  return mLoaderMap.Contains(ext);
}

std::shared_ptr<DataManager::Table> DataManager::loadTable(std::uint32_t index, const std::string& filename) {
  // The duplicate check comes first, so a second load is reported even if the loader has gone
  // since. An id without a name is shown as its number, as '1500'.
  if (mDataMap.contains(index)) {
    const std::string* name = getDataName(index);
    if (LogManager* logs = LogManager::getSingletonPtr()) {
      logs->logMessage("Data of index '" + (name ? *name : std::to_string(index)) + "' already exists.",
                       LML_CRITICAL, "DataManager::load");
    }
    return nullptr;
  }
  if (!hasLoaderFor(filename)) return nullptr;
  auto table = std::make_shared<Table>();
  mDataMap.emplace(index, table);
  return table;
}

// Holders of the table keep it alive but detached: a later load of the same id makes a new one.
void DataManager::unload(std::uint32_t index) { mDataMap.erase(index); }

std::shared_ptr<Data> DataManager::getData(std::uint32_t index, std::uint32_t id) const {
  auto table = mDataMap.find(index);
  if (table == mDataMap.end()) return nullptr;
  auto record = table->second->find(id);
  return record == table->second->end() ? nullptr : record->second;
}

std::shared_ptr<DataManager::Table> DataManager::getDataList(std::uint32_t index) const {
  auto table = mDataMap.find(index);
  return table == mDataMap.end() ? nullptr : table->second;
}

void DataManager::clear() {
  for (auto& [ext, loader] : mLoaderMap) loader->destroy();
  mLoaderMap.Clear();
  for (auto& [index, table] : mDataMap) {
    // Records shared with other holders are destroyed too; only their memory outlives the
    // registry.
    for (auto& [id, record] : *table) {
      if (record) record->destroy();
    }
  }
  mDataMap.clear();
}

void DataManager::destroy() {
  clear();
  Singleton<DataManager>::destroy();
}

}  // namespace GameEngine
