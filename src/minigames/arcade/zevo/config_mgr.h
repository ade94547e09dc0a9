// The hole-shot game's configuration: the tuning of the ball and the holes held on the manager, one level
// configuration per level table (comma-separated text, blank lines skipped), and the player record kept as JSON in
// the preference store under "<gameVersion>:<savePath>:playerData". Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/toolkit/arcade/zel.h"
#include "platform/assets/asset.h"
#include "platform/core/data_table.h"

namespace RaruzaDevi::Zevo {

// The fragment list of one level: one fragment index per level part, top part first.
struct ZevoLevelConfig {
  HRX_DESCRIBED(ZevoLevelConfig, "RaruzaDevi::Zevo::ZevoLevelConfig")

 public:
  static void Describe(platform::Type<ZevoLevelConfig>& type);
  ZevoLevelConfig() = default;
  // `partCount` parts, all fragment 0 until the table fills them.
  explicit ZevoLevelConfig(std::size_t partCount) : fragmentIndex(partCount, 0) {}
  std::vector<std::int32_t> fragmentIndex;
};

struct PlayerData {
  HRX_DESCRIBED(PlayerData, "RaruzaDevi::Zevo::PlayerData")

 public:
  static void Describe(platform::Type<PlayerData>& type);
  bool isCompletedTutorialOne = false;
};

class ConfigMgr : public ZelG::ZelBehaviourSingleton<ConfigMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<ConfigMgr>;
  HRX_OBJECT(ConfigMgr, SingletonBase, "RaruzaDevi::Zevo::ConfigMgr")

 public:
  static void Describe(platform::Type<ConfigMgr>& type);

  float ballDrag1 = 0.5f;  // rolling, following or climbing
  float ballDrag2 = 1;     // inside a hole area
  float ballFireForce = 200;
  float balMaxFire = 0.2f;  // longest pull, in screen units
  float ballBounceForce = 10;
  int heartSize = 3;
  float ballGravity = 35;
  float holeAreaGravity = 65;
  float holeEdgeGravity = 400;
  float holeEdgeAcc = 100;
  float levelPartHeight = 10;
  int maxLevel = 48;
  std::optional<PlayerData> playerData;
  std::string gameVersion;
  std::vector<ZevoLevelConfig> levelConfigs;
  std::vector<platform::Handle<platform::TextAsset>> levelCfgTextArr;

  // Line 0 free, line 1 the column names, then a row per line as wide as the names; blank lines are skipped.
  static platform::DataTable ConvertCSVtoDataTable(std::string_view text) {
    return platform::ConvertCSVtoDataTable(text, true);
  }
  // One level's configuration from its table: column 0 of every row as a decimal integer. Raises FormatError for a
  // cell that is not one.
  static ZevoLevelConfig ParseLevelTable(std::string_view text);
  // Rebuilds `levelConfigs` from `levelCfgTextArr`, skipping empty entries; a bad cell stops it with its error.
  void BuildLevelConfigs();
  std::string PlayerDataKey() const;
  // Reads the stored record; an empty or unreadable one leaves `playerData` empty.
  void LoadPlayerData();
  // Writes `playerData` when there is one.
  void SavePlayerConfig();

 protected:
  void OnFirstFrame() override;

 private:
  void TableStep();
};

}  // namespace RaruzaDevi::Zevo
