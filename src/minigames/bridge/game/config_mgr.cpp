/*
 * Loads the bridge game's settings in a fixed order once the game root calls back: first the asset
 * references, then the player's record, whose key depends on the version read from the first. The
 * level table is parsed in a callback of its own reference and replaces the whole list. Codecs for
 * the two asset types are registered while the program's statics are set up, apart from any
 * ConfigMgr.
 */
#include "minigames/bridge/game/config_mgr.h"

#include "framework/json/json_record.h"
#include "minigames/bridge/game/later.h"
#include "minigames/bridge/game/progress_mgr.h"
#include "minigames/bridge/mirror/mirror_world.h"
#include "minigames/toolkit/bridge/described_asset_codec.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"
#include "platform/core/text_utils.h"
#include "platform/io/preferences.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(GameConfig);
HRX_REGISTER(SupportConfig);
HRX_REGISTER(ConfigMgr);

namespace {
// The archive form of the two settings assets: their described fields, as the toolkit keeps its own assets.
template <class T>
void RegisterCodec() {
  platform::AssetCodecs::Register(
      {std::string(T::kTypeName), ZelG::EncodeDescribedAsset,
       [](platform::BinaryReader& reader, const std::string& path,
          const platform::AssetResolver& resolve) -> platform::Object& {
         // Filled while the unique_ptr still owns it, so an exception during decoding frees the
         // object and the store never gets a half-read one. After Adopt the store owns it, and the
         // last entry of the codec gives it back through Release.
         auto made = std::make_unique<T>();
         ZelG::DecodeDescribedAsset(*made, reader, resolve);
         return platform::AssetStore::Adopt(std::move(made), path);
       },
       [](platform::Object& asset) { platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset)); }});
}
// The lambda is called right in the initializer, so registering is a side effect of setting up
// this constant; nothing reads its value.
[[maybe_unused]] const bool gCodecs = [] {
  RegisterCodec<GameConfig>();
  RegisterCodec<SupportConfig>();
  return true;
}();
}  // namespace

void PolyLevelConfig::Describe(platform::Type<PolyLevelConfig>& type) {
  type.Field("money", &PolyLevelConfig::money)
      .Field("trueLevelIndex", &PolyLevelConfig::trueLevelIndex)
      .Field("baseFov", &PolyLevelConfig::baseFov)
      .Field("bgIndex", &PolyLevelConfig::bgIndex);
}

// The codec above works from this list: a member left out of it is not archived and keeps its
// default after loading. The same holds for SupportConfig.
void GameConfig::Describe(platform::Type<GameConfig>& type) {
  type.Field("gameVersion", &GameConfig::gameVersion)
      .Field("maxLevel", &GameConfig::maxLevel)
      .Field("camTranTime", &GameConfig::camTranTime)
      .Field("popTranTime", &GameConfig::popTranTime)
      .Field("copyOffset", &GameConfig::copyOffset)
      .Field("maxX", &GameConfig::maxX)
      .Field("maxY", &GameConfig::maxY)
      .Field("minY", &GameConfig::minY)
      .Field("camMaxOrthoSize", &GameConfig::camMaxOrthoSize)
      .Field("camMinOrthoSize", &GameConfig::camMinOrthoSize)
      .Field("shadowDistance", &GameConfig::shadowDistance);
}

void SupportConfig::Describe(platform::Type<SupportConfig>& type) {
  type.Field("placeSfx", &SupportConfig::placeSfx)
      .Field("destroySfx", &SupportConfig::destroySfx)
      .Field("massPerMeter", &SupportConfig::massPerMeter)
      .Field("moneyCostPerMeter", &SupportConfig::moneyCostPerMeter)
      .Field("maxLength", &SupportConfig::maxLength)
      .Field("canConnectNearby", &SupportConfig::canConnectNearby)
      .Field("breakForce", &SupportConfig::breakForce)
      .Field("ropePartBreakForce", &SupportConfig::ropePartBreakForce)
      .Field("previewColor", &SupportConfig::previewColor);
}

void PlayerData::Describe(platform::Type<PlayerData>& type) {
  type.Field("isAutoConnectOn", &PlayerData::isAutoConnectOn)
      .Field("isGridOn", &PlayerData::isGridOn)
      .Field("isCompletedTutorialOne", &PlayerData::isCompletedTutorialOne)
      .Field("isCompletedTutorialTwo", &PlayerData::isCompletedTutorialTwo);
}

void ConfigMgr::Describe(platform::Type<ConfigMgr>& type) {
  type.Field("gameVersion", &ConfigMgr::gameVersion)
      .Field("polyLevelConfigs", &ConfigMgr::polyLevelConfigs)
      .Field("polyLevelCfgTextRefer", &ConfigMgr::polyLevelCfgTextRefer)
      .Field("gameConfigRefer", &ConfigMgr::gameConfigRefer);
  type.Method("SavePlayerConfig", [](ConfigMgr& self, std::span<const platform::Value>) {
    self.SavePlayerConfig();
    return platform::Value();
  });
}

int ConfigMgr::curLevelIndex() const {
  auto* root = ZelG::ZelGame::Instance();
  return root ? root->levelIndex : 0;
}

// Nothing is cached; each call asks the reference again, so the answer can change from null to an
// object once the reference has been initialised.
GameConfig* ConfigMgr::gameConfig() const {
  if (!gameConfigRefer) return nullptr;
  return dynamic_cast<GameConfig*>(gameConfigRefer->Refer());
}

void ConfigMgr::OnFirstFrame() { ZelG::ZelGame::RegisterOnAsyncInited(platform::Bind(this, &ConfigMgr::InitStep)); }

// The order matters: LoadPlayerData builds its key from gameVersion, which InitConfigRefer copies
// from the asset. With "v0.0.1" the key is "v0.0.1:poly_playerData". A changed version therefore
// finds no earlier record and starts the player on defaults.
void ConfigMgr::InitStep() {
  InitConfigRefer();
  LoadPlayerData();
}

void ConfigMgr::BuildLevelConfigs(std::string_view text) {
  const platform::DataTable table = ConvertCSVtoDataTable(text);
  polyLevelConfigs.assign(table.RowCount(), PolyLevelConfig{});
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const auto& row = table.rows[i];
    // Column 0 is never read, so four values need five cells. A short row ends the load just as a
    // bad cell does: rows before it are kept, it and the later ones stay zero.
    if (row.size() < 5) {
      platform::Console::Error(platform::Format("level table: row {0} has fewer than 5 columns", i + 1));
      return;
    }
    int values[4] = {};
    for (int c = 0; c < 4; ++c) {
      // Trimmed first, so a cell holding " 60" still reads as 60.
      const std::optional<std::int32_t> v = platform::ParseInt32(platform::TrimWhiteSpace(row[c + 1]));
      if (!v) {
        platform::Console::Error(
            platform::Format("level table: \"{0}\" in row {1} is not an integer", row[c + 1], i + 1));
        return;
      }
      values[c] = *v;
    }
    // Written only after all four cells have parsed, so an entry is never half filled. Cells "7",
    // "900", "12", "60", "2" give money 900, trueLevelIndex 12, baseFov 60 and bgIndex 2. The
    // values go in by position, so the order of members in PolyLevelConfig must match the order of
    // columns.
    polyLevelConfigs[i] = {values[0], values[1], values[2], values[3]};
  }
}

void ConfigMgr::InitConfigRefer() {
  if (polyLevelCfgTextRefer) {
    // The callback captures a handle, not `this`, and drops the text if the manager is gone when
    // it runs. An object that is not a text asset is dropped too, leaving the list as it was.
    platform::Handle<ConfigMgr> self(this);
    polyLevelCfgTextRefer->InitRefer([self](platform::Object* loaded) {
      ConfigMgr* mgr = self.Get();
      auto* text = dynamic_cast<platform::TextAsset*>(loaded);
      if (!mgr || !text) return;
      mgr->BuildLevelConfigs(text->Text());
    });
  }
  if (gameConfigRefer) gameConfigRefer->InitRefer();
  // Read straight after InitRefer, without a callback: if no GameConfig is there at this moment,
  // gameVersion and the copy offset keep their earlier values.
  if (GameConfig* config = gameConfig()) {
    gameVersion = config->gameVersion;
    Copy2D::CopyOffset() = config->copyOffset;
  }
  // Logged whatever the references gave, so it tells that the step ran, not that the table
  // arrived.
  platform::Console::Info("configmgr init refer done");
}

void ConfigMgr::LoadPlayerData() {
  const std::string stored = platform::Preferences::GetString(PlayerDataKey());
  if (!stored.empty()) {
    if (std::optional<PlayerData> read = HRX::JsonRecord::FromJson<PlayerData>(stored)) {
      playerData = *read;
      return;
    }
    // The unreadable text is logged before SavePlayerConfig below overwrites it under the same
    // key.
    platform::Console::Warning("player data unreadable, made anew: " + stored);
  }
  playerData = PlayerData{};
  SavePlayerConfig();
}

void ConfigMgr::SavePlayerConfig() {
  // Empty until LoadPlayerData has run, so a by-name call that comes earlier cannot replace the
  // stored record with defaults.
  if (!playerData) return;
  platform::Preferences::SetString(PlayerDataKey(), HRX::JsonRecord::ToJson(*playerData));
}

// Hands the work to the progress manager; without one nothing happens.
void ConfigMgr::SetConfig() {
  if (auto* progress = ZelG::ZelGame::GetMgr<ProgressMgr>()) progress->ConfigSet();
}

}  // namespace RaruzaDevi::QoVedeRedodu
