// The saw-cutting game's level data: the level table (a level's map and its boards in order), the registry of tables
// on the game root, the fog of each map, and the reading of a board's step name: "template_index" or
// "template_index_angle", compared in lower case, where the angle (90, 180 or 270) turns the board about z.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/common/csv_util.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace mq::VezevAziririve {

// The number of map scenes a level can name ("scenes_01" to "scenes_03").
inline constexpr std::int32_t kMapCount = 3;
// The number of boards a level row can hold.
inline constexpr std::size_t kMaxSteps = 5;

// A row of the level table.
struct LevelStaticItem {
  HRX_DESCRIBED(LevelStaticItem, "mq::VezevAziririve::LevelStaticItem")

 public:
  static void Describe(platform::Type<LevelStaticItem>& type);

  std::int32_t m_selfIndex = 0;
  std::int32_t m_id = 0;  // the level number the host opens
  std::string m_mapId;    // decimal map number, 1 to kMapCount
  std::string m_step1;
  std::string m_step2;
  std::string m_step3;
  std::string m_step4;
  std::string m_step5;

  std::int32_t Id() const { return m_id; }
  const std::string& MapId() const { return m_mapId; }
  const std::string& Step1() const { return m_step1; }
  const std::string& Step2() const { return m_step2; }
  const std::string& Step3() const { return m_step3; }
  const std::string& Step4() const { return m_step4; }
  const std::string& Step5() const { return m_step5; }

  // Step 1, then each later step that is not empty, in order: an empty step in the middle leaves no gap.
  std::vector<std::string> StepNames() const;
};

class LevelStatic : public MiniGameCommon::StaticTable<LevelStaticItem> {
 public:
  static constexpr std::string_view kTypeName = "LevelStatic";
  using StaticTable::StaticTable;
};

// A step name read apart, in lower case.
struct StepName {
  std::string full;                   // the whole name
  std::string key;                    // the first two parts joined by "_": the board template's object name
  std::optional<std::int32_t> angle;  // the third part, when there is one and it is a decimal number

  bool Rotated() const { return angle.has_value(); }
};

// Reads a step name; nullopt for a name of fewer than two parts or more than three, or an empty part.
std::optional<StepName> ParseStepName(std::string_view name);
// Where a board turned by `angle` degrees about z sits under its anchor, so that it covers the square it covered
// unturned (boards span 14 units from the anchor towards -x and +y).
platform::Vector3 RotatedBoardOffset(std::int32_t angle);
// The map number of the row; nullopt when it is not a decimal number from 1 to kMapCount.
std::optional<std::int32_t> ParseMapId(std::string_view mapId);
// What keeps the row from building, as one line naming the level; nullopt for a row that builds. `row` null means
// the table has no row for the level.
std::optional<std::string> CheckLevelRow(std::int32_t levelId, const LevelStaticItem* row);

// The fog of one map scene.
struct FogInfo {
  HRX_DESCRIBED(FogInfo, "mq::VezevAziririve::FogInfo")

 public:
  static void Describe(platform::Type<FogInfo>& type);

  std::string sceneFogColor = "#F69A6E";  // an HTML colour
  std::int32_t sceneFogMode = 1;          // a fog mode: 1 linear, 2 exponential, 3 exponential squared
  float sceneFogStartDistance = 250;
  float sceneFogEndDistance = 300;
};

// The registry of the game's tables by class name, on the game root.
class StaticPool : public platform::Behaviour {
  HRX_OBJECT(StaticPool, platform::Behaviour, "mq::VezevAziririve::StaticPool")

 public:
  static void Describe(platform::Type<StaticPool>& type) {}

  std::map<std::string, std::unique_ptr<MiniGameCommon::IStatic>, std::less<>> m_mapInstance;

  // The live registry, or null.
  static StaticPool* Instance();

  // Parses the table and files it under its class name; a second table of the name raises DuplicateKey.
  void Register(std::string typeName, std::unique_ptr<MiniGameCommon::IStatic> table);
  template <typename T>
  void Register(std::unique_ptr<T> table) {
    Register(std::string(T::kTypeName), std::move(table));
  }
  // The filed table of the class; MissingKey when none was registered.
  template <typename T>
  T& Get() {
    return static_cast<T&>(Find(T::kTypeName));
  }

 private:
  MiniGameCommon::IStatic& Find(std::string_view typeName);
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace mq::VezevAziririve
