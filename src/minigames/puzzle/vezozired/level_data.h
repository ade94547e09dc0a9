// The tap-to-slide game's level data: the element kinds and directions, the level table that maps the host's level
// number to a grid file, the registry of tables on the game root, the current level, and the list of grid files.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "minigames/common/csv_util.h"
#include "minigames/common/singleton.h"
#include "platform/assets/asset.h"
#include "platform/scene/scene_object.h"

namespace mq::VezOzired {

// The element kind: also the element id in a grid file and the index of its template in the factory.
enum class EProps : std::int32_t { Board = 0, Gear = 1, Rotate = 2, Number = 3 };
inline constexpr int kPropsCount = 4;

// Up is towards larger rows, Right towards larger columns.
enum class Direction : std::int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

struct Const {
  static constexpr float DEFAULT_WIDTH = 5.0f;  // the smallest camera half-height
  // The grid file positions (m_levelIndex) of the levels with a guide.
  static constexpr std::array<std::int32_t, 4> GUIDE_LEVEL{1, 6, 10, 30};
};

// A row of the level table.
struct LevelStaticItem {
  HRX_DESCRIBED(LevelStaticItem, "mq::VezOzired::LevelStaticItem")

 public:
  static void Describe(platform::Type<LevelStaticItem>& type);

  std::int32_t m_selfIndex = 0;
  std::int32_t m_id = 0;          // the level number the host opens
  std::int32_t m_levelIndex = 0;  // 1-based position of the level's grid file in LevelConfigs::maps

  std::int32_t Id() const { return m_id; }
  std::int32_t LevelIndex() const { return m_levelIndex; }
};

class LevelStatic : public MiniGameCommon::StaticTable<LevelStaticItem> {
 public:
  static constexpr std::string_view kTypeName = "mq::VezOzired::LevelStatic";
  using StaticTable::StaticTable;
};

// The registry of the game's tables by type name, on the game root. When made it reads the level table from
// `levelObj` and registers it; a table that cannot be read (or repeats an id) is logged, naming the asset, and left
// out, so the level finds no row.
class StaticPool : public platform::Behaviour {
  HRX_OBJECT(StaticPool, platform::Behaviour, "mq::VezOzired::StaticPool")

 public:
  static void Describe(platform::Type<StaticPool>& type);

  platform::Handle<platform::TextAsset> levelObj;
  std::map<std::string, std::unique_ptr<MiniGameCommon::IStatic>, std::less<>> m_mapInstance;

  // The live registry, or null.
  static StaticPool* Instance();

  // Parses the table and keeps it under its type name; a second table of the name raises DuplicateKey.
  void Register(std::string typeName, std::unique_ptr<MiniGameCommon::IStatic> table);
  template <typename T>
  void Register(std::unique_ptr<T> table) {
    Register(std::string(T::kTypeName), std::move(table));
  }
  // The registered table of the type; MissingKey when there is none.
  template <typename T>
  T& Get() {
    return static_cast<T&>(Find(T::kTypeName));
  }
  template <typename T>
  bool Has() const {
    return m_mapInstance.contains(T::kTypeName);
  }

 private:
  MiniGameCommon::IStatic& Find(std::string_view typeName);
  void OnFirstFrame() override {}
  void OnCreate() override;
  void OnDestroy() override;
};

// The level being played.
class LevelMgr {
 public:
  static LevelMgr& Instance() { return MiniGameCommon::Singleton<LevelMgr>::Instance(); }

  std::int32_t levelId = 0;
  std::optional<LevelStaticItem> levelItem;  // the level's row, or nothing

  // Keeps the id and looks its row up in the registered level table (nothing without a registry or table).
  void Init(std::int32_t id);
  const LevelStaticItem* GetLevelInfo() const { return levelItem ? &*levelItem : nullptr; }
};

// The grid files of the game, as a configuration asset.
class LevelConfigs : public platform::Asset {
  HRX_OBJECT(LevelConfigs, platform::Asset, "mq::VezOzired::LevelConfigs")

 public:
  static void Describe(platform::Type<LevelConfigs>& type);
  LevelConfigs() = default;

  std::vector<platform::Handle<platform::TextAsset>> maps;

  // Entry `index` (from 0); null outside the list or for a file that is gone.
  platform::TextAsset* GetMap(std::int32_t index) const;
};

}  // namespace mq::VezOzired
