// The race's two tables, read from CSV text assets on the game template: "part" (every part that can be picked up,
// with its kind, level, speed bonuses, flying model and knock-off priority) and "level" (per level: the level
// template, colours and how the AI rival behaves). StaticPool reads them when the game root is made and keeps them by
// type name for the open race. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/common/csv_util.h"
#include "platform/assets/asset.h"
#include "platform/scene/scene_object.h"

namespace mq::VuvozIvarIrezovo {

// The kinds of part (the part table's "type").
enum class CollectableType : std::int32_t {
  Frame = 1,
  Wheels = 2,
  Engine = 3,
  Body = 4,
  WaterPropeller = 5,
  WaterSkis = 6,
  SnowTracks = 7,
  SnowPlough = 8,
};

// One pickable part.
struct PartStaticItem {
  HRX_DESCRIBED(PartStaticItem, "mq::VuvozIvarIrezovo::PartStaticItem")

 public:
  static void Describe(platform::Type<PartStaticItem>& type);

  std::int32_t m_selfIndex = 0;
  std::int32_t m_id = 0;           // the key; a pickup names its part by it
  std::int32_t m_lv = 0;           // 1 to 5: the vehicle set that shows it; higher is better within a kind
  std::int32_t m_type = 0;         // a CollectableType value
  std::int32_t m_uiSpeed = 0;      // added to the HUD's speed number
  std::int32_t m_actualSpeed = 0;  // added to the movement speed
  std::string m_model;             // the flying-part template shown when the part is knocked off
  std::int32_t m_priority = 0;     // knock-off order: higher first

  std::int32_t Id() const { return m_id; }
  std::int32_t Lv() const { return m_lv; }
  std::int32_t Type() const { return m_type; }
  std::int32_t UiSpeed() const { return m_uiSpeed; }
  std::int32_t ActualSpeed() const { return m_actualSpeed; }
  const std::string& Model() const { return m_model; }
  std::int32_t Priority() const { return m_priority; }
  CollectableType Kind() const { return static_cast<CollectableType>(m_type); }
};

// One level.
struct LevelStaticItem {
  HRX_DESCRIBED(LevelStaticItem, "mq::VuvozIvarIrezovo::LevelStaticItem")

 public:
  static void Describe(platform::Type<LevelStaticItem>& type);

  std::int32_t m_selfIndex = 0;
  std::int32_t m_id = 0;            // the level id the host opens
  std::string m_lv;                 // the level template's name
  std::int32_t m_aiSpeed = 0;       // percent: the AI's speed factor is this / 100
  std::int32_t m_aiCollectPro = 0;  // percent chance that the AI steers to a part it spotted
  std::int32_t m_aiAvoidPro = 0;    // percent chance that the AI, in its normal state, dodges an obstacle
  std::string m_cameraColor;        // hexadecimal digits without "#"
  std::string m_fogColor;
  std::int32_t m_difficulty = 0;  // read with the row; nothing uses it
  std::int32_t m_aiAction = 0;    // 0: the AI keeps its normal state; else it adapts its speed to the gap

  std::int32_t Id() const { return m_id; }
  const std::string& Lv() const { return m_lv; }
  std::int32_t AiSpeed() const { return m_aiSpeed; }
  std::int32_t AiCollectPro() const { return m_aiCollectPro; }
  std::int32_t AiAvoidPro() const { return m_aiAvoidPro; }
  const std::string& CameraColor() const { return m_cameraColor; }
  const std::string& FogColor() const { return m_fogColor; }
  std::int32_t AiAction() const { return m_aiAction; }
};

class PartStatic : public MiniGameCommon::StaticTable<PartStaticItem> {
 public:
  static constexpr std::string_view kTypeName = "PartStatic";
  using StaticTable::StaticTable;

  std::int32_t Count() const { return m_count; }
  // The row at a position from 0 below the count; null past it.
  const PartStaticItem* Get(std::int32_t position) const;
};

class LevelStatic : public MiniGameCommon::StaticTable<LevelStaticItem> {
 public:
  static constexpr std::string_view kTypeName = "LevelStatic";
  using StaticTable::StaticTable;
};

// Whether a percentage chance `percent` acts on a draw from 0 to 99: it acts when the draw is not above it.
inline bool ChanceActs(std::int32_t draw, std::int32_t percent) { return draw <= percent; }

// The tables of the open race by type name, on the game root.
class StaticPool : public platform::Behaviour {
  HRX_OBJECT(StaticPool, platform::Behaviour, "mq::VuvozIvarIrezovo::StaticPool")

 public:
  static void Describe(platform::Type<StaticPool>& type);
  // The pool of the open race; null when none is open.
  static StaticPool* Instance();

  // The text assets of the tables; "part" and "level" are read, others ignored (the name test is exact).
  std::vector<platform::Handle<platform::TextAsset>> configAssets;

  // Parses the table and keeps it under its type name; a second table of one type raises DuplicateKey.
  template <typename T>
  void Register(std::unique_ptr<T> table) {
    RegisterAs(std::string(T::kTypeName), std::move(table));
  }
  // The table of that type; raises MissingKey when it was not registered.
  template <typename T>
  T& Get() const {
    return dynamic_cast<T&>(GetByName(T::kTypeName));
  }
  bool Has(std::string_view typeName) const { return m_mapInstance.count(std::string(typeName)) != 0; }

  // The rows the race looks up, through the pool of the open race; null without a pool, a table or a row.
  static const PartStaticItem* Part(std::int32_t id);
  static const LevelStaticItem* LevelRow(std::int32_t id);
  static const PartStatic* Parts();

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void RegisterAs(std::string name, std::unique_ptr<MiniGameCommon::IStatic> table);
  MiniGameCommon::IStatic& GetByName(std::string_view name) const;

  std::map<std::string, std::unique_ptr<MiniGameCommon::IStatic>, std::less<>> m_mapInstance;
};

}  // namespace mq::VuvozIvarIrezovo
