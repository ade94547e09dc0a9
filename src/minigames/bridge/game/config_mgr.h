// The bridge game's configuration: the game-wide tuning asset, the per-kind member settings, the level table read
// from comma-separated text, and the player's settings kept as JSON in the preference store under the game
// version followed by ":poly_playerData". Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/toolkit/bridge/zel.h"
#include "platform/core/data_table.h"

namespace RaruzaDevi::QoVedeRedodu {

// One row of the level table, for level n at entry n - 1.
struct PolyLevelConfig {
  HRX_DESCRIBED(PolyLevelConfig, "RaruzaDevi::QoVedeRedodu::PolyLevelConfig")

 public:
  static void Describe(platform::Type<PolyLevelConfig>& type);
  int money = 0;  // the construction budget
  int trueLevelIndex = 0;
  int baseFov = 0;
  int bgIndex = 0;
};

class GameConfig : public platform::Asset {
  HRX_OBJECT(GameConfig, platform::Asset, "RaruzaDevi::QoVedeRedodu::GameConfig")

 public:
  GameConfig() = default;
  static void Describe(platform::Type<GameConfig>& type);
  std::string gameVersion = "v0.0.1";
  int maxLevel = 48;
  float camTranTime = 1;
  float popTranTime = 0.35f;  // seconds
  platform::Vector3 copyOffset{0, 0, 3};
  float maxX = 25;
  float maxY = 15;
  float minY = -10;
  float camMaxOrthoSize = 33;  // degrees
  float camMinOrthoSize = 10;  // degrees
  float shadowDistance = 50;
};

// The settings of one kind of member (road, wood, steel, rope).
class SupportConfig : public platform::Asset {
  HRX_OBJECT(SupportConfig, platform::Asset, "RaruzaDevi::QoVedeRedodu::SupportConfig")

 public:
  SupportConfig() = default;
  static void Describe(platform::Type<SupportConfig>& type);
  std::string placeSfx;
  std::string destroySfx;
  float massPerMeter = 0;
  int moneyCostPerMeter = 0;
  float maxLength = 0;
  bool canConnectNearby = false;
  float breakForce = 0;
  float ropePartBreakForce = 0;
  platform::Color previewColor{0, 0, 0, 0};
};

struct PlayerData {
  HRX_DESCRIBED(PlayerData, "RaruzaDevi::QoVedeRedodu::PlayerData")

 public:
  static void Describe(platform::Type<PlayerData>& type);
  bool isAutoConnectOn = true;
  bool isGridOn = true;
  bool isCompletedTutorialOne = false;
  bool isCompletedTutorialTwo = false;
};

class ConfigMgr : public ZelG::ZelBehaviourSingleton<ConfigMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<ConfigMgr>;
  HRX_OBJECT(ConfigMgr, SingletonBase, "RaruzaDevi::QoVedeRedodu::ConfigMgr")

 public:
  static void Describe(platform::Type<ConfigMgr>& type);
  static constexpr std::string_view kPlayerDataSuffix = ":poly_playerData";

  std::string gameVersion;
  std::optional<PlayerData> playerData;
  std::vector<PolyLevelConfig> polyLevelConfigs;
  std::shared_ptr<ZelG::ZelReferObject> polyLevelCfgTextRefer;
  std::shared_ptr<ZelG::ZelReferObject> gameConfigRefer;

  // The level the host chose (1-based); 0 without a game root.
  int curLevelIndex() const;
  // The game configuration behind its reference, or null when it is empty or another kind of object.
  GameConfig* gameConfig() const;
  static platform::DataTable ConvertCSVtoDataTable(std::string_view text) {
    return platform::ConvertCSVtoDataTable(text);
  }
  // Fills the level configurations from the table's text: every row gets an entry; a cell of columns 1 to 4 that
  // is no integer stops the load with an error, later entries staying zero.
  void BuildLevelConfigs(std::string_view text);
  void InitConfigRefer();
  // Reads the stored record; a missing or unreadable one is replaced by a new record, saved at once.
  void LoadPlayerData();
  void SavePlayerConfig();
  void SetConfig();
  std::string PlayerDataKey() const { return gameVersion + std::string(kPlayerDataSuffix); }

 protected:
  void OnFirstFrame() override;

 private:
  void InitStep();
};

}  // namespace RaruzaDevi::QoVedeRedodu
