// The registry of configuration tables. Each table has a numeric id and maps record ids to Data records; loaders are
// registered by file extension. Reading table files is the loaders' business: `load` registers an empty table that
// a loader or the game logic fills, and look-ups answer from the registered tables. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel/allocated_object.h"
#include "kernel/singleton.h"
#include "kernel/utilities.h"
#include "platform/core/ordered_map.h"
#include "platform/math/math.h"

namespace GameEngine {

class ConditionInfo;

// One record of a table; `mObject` carries its payload.
class Data : public AllocatedObject {
 public:
  Data() = default;
  explicit Data(std::uint32_t id) : mId(id) {}

  // Resets the id to 0; the payload stays.
  void free() override;
  // Makes what the record describes, such as an object's attribute; none in the base.
  virtual std::shared_ptr<AllocatedObject> create(std::uint32_t dataId) { return nullptr; }
  // Fills an object made from the record; nothing in the base.
  virtual void apply(AllocatedObject* obj) {}

  // id × 1000 + lv, wrapping.
  static std::uint32_t calculateID(std::uint32_t id, std::uint32_t lv) { return id * 1000u + lv; }
  // id × 100000 + lv × 10000 + q × 1000 + star, wrapping.
  static std::uint32_t calculateID(std::uint32_t id, std::int32_t lv, std::uint8_t q, std::uint8_t star) {
    return id * 100000u + static_cast<std::uint32_t>(lv) * 10000u + std::uint32_t{q} * 1000u + star;
  }

  std::uint32_t getId() const { return mId; }
  void setId(std::uint32_t id) { mId = id; }
  const std::any& getData() const { return mObject; }
  void setData(std::any data) { mObject = std::move(data); }
  // The payload as a T, or none when it holds something else.
  template <typename T>
  const T* getData() const {
    return std::any_cast<T>(&mObject);
  }

 protected:
  std::uint32_t mId = 0;
  std::any mObject;
};

// The description of one notification badge.
class DataRedPoint : public Data {
 public:
  explicit DataRedPoint(std::uint32_t id) : Data(id) {}

  std::int32_t getPreId() const { return mPreId; }
  void setPreId(std::int32_t id) { mPreId = id; }
  std::vector<std::shared_ptr<ConditionInfo>>& getConditionGroups() { return mConditionGroups; }
  const std::string& getPath() const { return mPath; }
  void setPath(std::string path) { mPath = std::move(path); }
  const std::string& getUIName() const { return mUIName; }
  void setUIName(std::string name) { mUIName = std::move(name); }
  platform::Vector2 getOffset() const { return mOffset; }
  void setOffset(float x, float y) { mOffset = {x, y}; }
  std::int32_t getStyle() const { return mStyle; }
  void setStyle(std::int32_t style) { mStyle = style; }

 private:
  std::int32_t mPreId = 0;  // the parent badge, 0 for none
  std::vector<std::shared_ptr<ConditionInfo>> mConditionGroups;
  std::string mUIName;  // the screen the badge belongs to
  std::string mPath;    // the scene object it is attached to
  platform::Vector2 mOffset{0, 0};
  std::int32_t mStyle = 0;  // selects the badge template
};

class DataCharacterLevel : public Data {
 public:
  using Data::Data;
};

// Reads the tables of one file extension.
class DataLoader : public AllocatedObject {
 public:
  virtual std::string getFileExt() const = 0;
};

class DataManager : public Singleton<DataManager> {
 public:
  using Table = std::map<std::uint32_t, std::shared_ptr<Data>>;

  static constexpr std::uint32_t ID_ITEM = 1010;
  static constexpr std::uint32_t ID_ItemLevel = 1011;
  static constexpr std::uint32_t ID_ItemQuality = 1012;
  static constexpr std::uint32_t ID_ItemUp = 1013;
  static constexpr std::uint32_t ID_ItemCombine = 1014;
  static constexpr std::uint32_t ID_ItemDecompose = 1015;
  static constexpr std::uint32_t ID_PLAYER = 1020;
  static constexpr std::uint32_t ID_PlayerLevel = 1021;
  static constexpr std::uint32_t ID_PlayerUp = 1023;
  static constexpr std::uint32_t ID_NPC = 1030;
  static constexpr std::uint32_t ID_NpcLevel = 1031;
  static constexpr std::uint32_t ID_NpcUp = 1032;
  static constexpr std::uint32_t ID_SkillActive = 1040;
  static constexpr std::uint32_t ID_SkillActiveLevel = 1041;
  static constexpr std::uint32_t ID_BUFF = 1050;
  static constexpr std::uint32_t ID_BuffLevel = 1051;
  static constexpr std::uint32_t ID_LEVEL = 1060;
  static constexpr std::uint32_t ID_COPY = 1061;
  static constexpr std::uint32_t ID_TALK = 1070;
  static constexpr std::uint32_t ID_MISSION = 1080;
  static constexpr std::uint32_t ID_Achieve = 1081;
  static constexpr std::uint32_t ID_GUIDE = 1090;
  static constexpr std::uint32_t ID_Activity = 1100;
  static constexpr std::uint32_t ID_Lang = 1110;
  static constexpr std::uint32_t ID_DAMAGE = 1112;
  static constexpr std::uint32_t ID_Robot = 1120;
  static constexpr std::uint32_t ID_Tip = 1130;
  static constexpr std::uint32_t ID_Drop = 1140;
  static constexpr std::uint32_t ID_KEYWORD = 1180;
  static constexpr std::uint32_t ID_OPERATION = 1190;
  static constexpr std::uint32_t ID_SkillPassive = 1240;
  static constexpr std::uint32_t ID_SkillPassiveLevel = 1241;
  static constexpr std::uint32_t ID_AI = 1300;
  static constexpr std::uint32_t ID_Shop = 1400;
  static constexpr std::uint32_t ID_RedPoint = 1500;  // has no name

  DataManager();
  ~DataManager() override;

  // A second loader for an extension raises DuplicateKey; the first stays.
  void _registerScriptLoader(std::shared_ptr<DataLoader> dl);
  void _unregisterScriptLoader(const DataLoader& dl);
  // The loader of an extension; raises MissingKey when there is none.
  DataLoader& getLoader(const std::string& name) const;

  // Registers and returns an empty table for `index` when a loader reads the file's extension; none otherwise, and
  // none with a critical line when the table exists already. No file is read.
  template <typename T = Data>
  std::shared_ptr<Table> load(std::uint32_t index, const std::string& filename, bool write = false) {
    return loadTable(index, filename);
  }
  // True when a loader reads the file's extension; nothing is written.
  template <typename T = Data>
  bool save(std::uint32_t index, const std::string& filename, const std::vector<std::shared_ptr<Table>>& list,
            bool write = false) {
    return hasLoaderFor(filename);
  }
  // Forgets the table; its records are not destroyed.
  void unload(std::uint32_t index);
  // The record of a registered table, or none.
  std::shared_ptr<Data> getData(std::uint32_t index, std::uint32_t id) const;
  // The registered table, or none.
  std::shared_ptr<Table> getDataList(std::uint32_t index) const;
  // The name of a table id, or none.
  const std::string* getDataName(std::uint32_t index) const { return mDataNameList.Find(index); }

  // Destroys every loader and every record and forgets them.
  void clear();
  void destroy() override;

 private:
  std::shared_ptr<Table> loadTable(std::uint32_t index, const std::string& filename);
  bool hasLoaderFor(const std::string& filename) const;

  platform::OrderedMap<std::uint32_t, std::string> mDataNameList;
  std::map<std::uint32_t, std::shared_ptr<Table>> mDataMap;
  platform::OrderedMap<std::string, std::shared_ptr<DataLoader>> mLoaderMap;
};

}  // namespace GameEngine
